/*
 * Builds the about dialog on the base form's panel: a large caption that InicializaForm fills in,
 * two lines of text, and three labels that act as links. One event filter, owned by the dialog,
 * serves all three links. It reads each label's "direccion" property when the mouse button is
 * released and opens that address with QDesktopServices. The Aceptar button is hidden, so the
 * dialog is closed with the base form's own controls.
 */
#include "uFAcercaDe.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

const QString TFAcercaDe::kWebProducto = QStringLiteral("https://www.corvena.es");
const QString TFAcercaDe::kWebFabricante = QStringLiteral("https://www.quintarasoftware.es");
const QString TFAcercaDe::kWebIconos = QStringLiteral("https://www.iconarchive.com");

namespace {

// Makes a centred label whose parent, padre, owns it. The object name lets other code find the
// label by name.
QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(QString::fromLatin1(nombre));
    etiqueta->setAlignment(Qt::AlignCenter);
    return etiqueta;
}

class TFiltroEnlaces : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // Only labels that carry the "direccion" property react. Their release is consumed, and
        // every other event passes through to the label untouched.
        if (evento->type() == QEvent::MouseButtonRelease && objeto->property("direccion").isValid()) {
            QDesktopServices::openUrl(QUrl(objeto->property("direccion").toString()));
            return true;
        }
        return false;
    }
};

// A label that shows a web address and opens it in the browser.
QLabel *Enlace(QWidget *padre, const char *nombre, const QString &direccion, QObject *filtro)
{
    QLabel *etiqueta = Etiqueta(padre, nombre, direccion);
    etiqueta->setCursor(Qt::PointingHandCursor);
    // Plain text with no text interaction keeps the address from being read as rich text or
    // selected. A click then reaches the filter as a simple button release.
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setTextInteractionFlags(Qt::NoTextInteraction);
    etiqueta->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    etiqueta->setProperty("direccion", direccion);
    etiqueta->installEventFilter(filtro);
    return etiqueta;
}


} // namespace

TFAcercaDe::TFAcercaDe(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FAcercaDe"));
    AdvSmoothLabel4->setText(QStringLiteral("Acerca De..."));
    tbAceptar->hide();
    resize(520, 360);

    // The filter is parented to the dialog, so this one filter lives exactly as long as the labels
    // it serves.
    auto *filtro = new TFiltroEnlaces(this);
    auto *capa = new QVBoxLayout(pnlBase);
    lbNombreVersion = Etiqueta(pnlBase, "lbNombreVersion", QString());
    QFont grande = lbNombreVersion->font();
    // The caption is ten points above the label's default size; for example, 9 points becomes 19.
    grande.setPointSize(grande.pointSize() + 10);
    grande.setBold(true);
    lbNombreVersion->setFont(grande);
    Label1 = Etiqueta(pnlBase, "Label1", QStringLiteral("CORVENA es un programa de gestión destinado a PYMES, autonomos"));
    Label2 = Etiqueta(pnlBase, "Label2", QStringLiteral("y emprendedores desarrollado por Quintara Software."));
    Label5 = Etiqueta(pnlBase, "Label5", QStringLiteral("Iconos obtenidos desde:"));
    Label3 = Enlace(pnlBase, "Label3", kWebProducto, filtro);
    Label4 = Enlace(pnlBase, "Label4", kWebFabricante, filtro);
    Label6 = Enlace(pnlBase, "Label6", kWebIconos, filtro);
    // A stretch before and after the block centres it vertically in the panel.
    capa->addStretch(1);
    capa->addWidget(lbNombreVersion);
    capa->addSpacing(16);
    capa->addWidget(Label1);
    capa->addWidget(Label2);
    capa->addSpacing(10);
    capa->addWidget(Label3);
    capa->addWidget(Label4);
    capa->addSpacing(10);
    capa->addWidget(Label5);
    capa->addWidget(Label6);
    capa->addStretch(1);
}

void TFAcercaDe::InicializaForm()
{
    // Without parameters the caption stays empty, but the form is still marked as initialized.
    if (Parametros)
        lbNombreVersion->setText(Parametros->NombreAplicacion.toUpper() + QStringLiteral(" - ") +
                                 Parametros->VersionAplicacion);
    FormInicializado = true;
}
