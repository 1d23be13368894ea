/*
 * Builds the import panel and runs its two imports on the GUI thread. Each click picks a file and
 * disables both buttons until the handler returns; a scope guard re-enables them on every exit. It
 * hands a ProgresoEnPantalla to the headless importer so label and bar move as rows go, and
 * reports the outcome through the message manager. Exceptions from either importer become message
 * text instead of leaving the slot.
 */
#include "QorPanelImportaciones.h"

#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorImportaciones.h"
#include "QorLectorAccess.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The label and the bar follow the import; the screen repaints and answers between rows.
class ProgresoEnPantalla : public IQorProgresoImportacion {
public:
    ProgresoEnPantalla(QLabel *etiqueta, QProgressBar *barra) : etiqueta_(etiqueta), barra_(barra) {}
    void Etiqueta(const QString &texto) override
    {
        etiqueta_->setText(texto);
        Refrescar();
    }
    void Maximo(int maximo) override
    {
        // A negative maximum is clamped to 0, and the bar restarts at 0 for each new step.
        barra_->setMaximum(std::max(maximo, 0));
        barra_->setValue(0);
        Refrescar();
    }
    void Avanzar() override
    {
        // The value stops at the maximum, so more Avanzar calls than announced rows leave the bar
        // full rather than past its end.
        barra_->setValue(std::min(barra_->value() + 1, barra_->maximum()));
        Refrescar();
    }

private:
    // Only non-input events are processed: the screen repaints, but clicks and keys wait until the
    // import ends.
    static void Refrescar() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    QLabel *etiqueta_;
    QProgressBar *barra_;
};

QCheckBox *Casilla(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *casilla = new QCheckBox(texto, padre);
    casilla->setObjectName(QString::fromLatin1(nombre));
    // The Tag property (kTagParametro, 100) marks the box as one of the parameter switches.
    casilla->setProperty("Tag", TQorPanelImportaciones::kTagParametro);
    casilla->setChecked(true);
    return casilla;
}

} // namespace

TQorPanelImportaciones::TQorPanelImportaciones(TQorParametros *parametros, QWidget *padre)
    : QWidget(padre), parametros_(parametros), mensajes_(new TQorGestorMensajes(this, parametros))
{
    setObjectName(QStringLiteral("pnlImportaciones"));
    auto *capa = new QVBoxLayout(this);
    auto *botones = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Importar Clientes"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Importar Datos ESTPV"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    botones->addStretch();
    capa->addLayout(botones);

    gbEsTPV = new QGroupBox(QStringLiteral(" Datos a Importar ESTPV "), this);
    gbEsTPV->setObjectName(QStringLiteral("gbEsTPV"));
    auto *casillas = new QHBoxLayout(gbEsTPV);
    EsTPVClientes = Casilla(gbEsTPV, "EsTPVClientes", QStringLiteral(" Clientes"));
    EsTPVProveedores = Casilla(gbEsTPV, "EsTPVProveedores", QStringLiteral(" Proveedores"));
    EsTPVArticulos = Casilla(gbEsTPV, "EsTPVArticulos", QStringLiteral(" Articulos"));
    for (QCheckBox *c : {EsTPVClientes, EsTPVProveedores, EsTPVArticulos})
        casillas->addWidget(c);
    capa->addWidget(gbEsTPV);

    lbEsTPV = new QLabel(QStringLiteral("Progreso"), this);
    lbEsTPV->setObjectName(QStringLiteral("lbEsTPV"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    capa->addWidget(lbEsTPV);
    capa->addWidget(ProgressBar1);
    capa->addStretch();

    connect(Button1, &QPushButton::clicked, this, &TQorPanelImportaciones::ImportarClientesClick);
    connect(Button2, &QPushButton::clicked, this, &TQorPanelImportaciones::ImportarESTPVClick);
}

QString TQorPanelImportaciones::ElegirFichero()
{
    TQorDialogoFicheros OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog gives an empty string, which both click handlers take as nothing to do.
    if (EjecutarDialogoModal(OpenDialog1) != QDialog::Accepted)
        return {};
    // value(0) gives an empty string rather than failing when the list is empty.
    return OpenDialog1.selectedFiles().value(0);
}

void TQorPanelImportaciones::ImportarClientesClick()
{
    const QString fichero = ElegirFichero();
    if (fichero.isEmpty())
        return;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    // The guard re-enables the buttons on every way out, after the message has been shown.
    const auto reactivar = qScopeGuard([this] {
        Button1->setEnabled(true);
        Button2->setEnabled(true);
    });
    // The progress object is a local passed by address, so it lives only until this handler
    // returns.
    ProgresoEnPantalla progreso(lbEsTPV, ProgressBar1);
    QString mensaje;
    try {
        // The importer's message is shown whether the import worked or not. Only an exception
        // replaces it, with the error prefix and the exception's text.
        mensaje = TQorImportacionClientesCSV(parametros_, &progreso).ImportarFichero(fichero).Mensaje();
    } catch (...) {
        mensaje = kTextoOcurrioError + MensajeDeExcepcionActual();
    }
    mensajes_->ShowMensaje(mensaje);
}

void TQorPanelImportaciones::ImportarESTPVClick()
{
    const QString fichero = ElegirFichero();
    if (fichero.isEmpty())
        return;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    const auto reactivar = qScopeGuard([this] {
        Button1->setEnabled(true);
        Button2->setEnabled(true);
    });
    // The Access header is checked before any import work, so a file of another kind gets its own
    // message and the three ticks are not read.
    if (!TQorLectorAccess::LeerCabecera(fichero).Valida) {
        mensajes_->ShowMensaje(kTextoOcurrioError +
                               QStringLiteral("El fichero %1 no es una base de datos de Access").arg(fichero));
        return;
    }
    TQorOpcionesESTPV opciones;
    opciones.Clientes = EsTPVClientes->isChecked();
    opciones.Proveedores = EsTPVProveedores->isChecked();
    opciones.Articulos = EsTPVArticulos->isChecked();
    ProgresoEnPantalla progreso(lbEsTPV, ProgressBar1);
    // The reader is only opened once the header has passed the check.
    TQorLectorAccess lector(fichero);
    TQorResultadoImportacion resultado;
    try {
        resultado = TQorImportacionESTPV(parametros_, &progreso).Importar(lector, opciones);
    } catch (...) {
        // Importar never returned here, so the result holds just this error; Correcta then fails
        // and the message carries the exception's text.
        resultado.Errores << MensajeDeExcepcionActual();
    }
    // A clean import ends quietly, the label on its last step; failures are told.
    if (!resultado.Correcta())
        mensajes_->ShowMensaje(resultado.Mensaje());
}
