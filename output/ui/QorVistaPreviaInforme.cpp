#include "QorVistaPreviaInforme.h"

#include "QorEjecucionModal.h"
#include "QorImpresos.h"
#include "QorInformeSalida.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QToolBar>

namespace {

// A zoom as Qt's zoom box writes it ("51.9%", "25%") in the given locale,
// with as many decimals ("51,9 %", "25 %").
QString TextoZoom(const QString &textoQt, const QLocale &locale)
{
    const QString numero = QString(textoQt).remove(QLatin1Char('%')).trimmed();
    bool ok = false;
    const double valor = QLocale::c().toDouble(numero, &ok);
    if (!ok)
        return textoQt;
    const qsizetype punto = numero.indexOf(QLatin1Char('.'));
    return locale.toString(valor, 'f', punto < 0 ? 0 : int(numero.size() - punto - 1)) + QStringLiteral(" %");
}

// Qt's preview writes its zoom box with the C locale ("51.9%") and reads it
// so. That box stays, hidden, as the dialog's own record of the zoom; in its
// place goes a box of ours that shows every zoom Qt writes there in the
// program's locale, and hands what the user types or picks to Qt's box as
// Qt reads it (so zooming by hand leaves the fitting modes as Qt does).
void PonerCuadroZoomEnEspanyol(QPrintPreviewDialog &dialogo)
{
    auto *cuadroQt = dialogo.findChild<QComboBox *>();
    auto *barra = dialogo.findChild<QToolBar *>();
    QLineEdit *editorQt = cuadroQt ? cuadroQt->lineEdit() : nullptr;
    if (!editorQt || !barra)
        return;
    QAction *accionQt = nullptr;
    for (QAction *accion : barra->actions())
        if (barra->widgetForAction(accion) == cuadroQt)
            accionQt = accion;
    if (!accionQt)
        return;

    auto *cuadro = new QComboBox(barra);
    const QLocale locale = cuadro->locale();
    cuadro->setEditable(true);
    cuadro->setInsertPolicy(QComboBox::NoInsert);
    cuadro->setMinimumContentsLength(cuadroQt->minimumContentsLength());
    for (int i = 0; i < cuadroQt->count(); ++i)
        cuadro->addItem(TextoZoom(cuadroQt->itemText(i), locale));
    QLineEdit *editor = cuadro->lineEdit();
    // From 1 to 1000 with one decimal, as Qt's box takes it.
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*\\d{0,4}(%1\\d?)?\\s*%?\\s*")
                               .arg(QRegularExpression::escape(locale.decimalPoint()))),
        editor));
    barra->insertWidget(accionQt, cuadro);
    accionQt->setVisible(false);

    const auto mostrar = [editor, editorQt, locale] { editor->setText(TextoZoom(editorQt->text(), locale)); };
    const auto aplicar = [editorQt, locale, mostrar](QString texto) {
        bool ok = false;
        const double valor = locale.toDouble(texto.remove(QLatin1Char('%')).trimmed(), &ok);
        if (!ok) {
            mostrar();
            return;
        }
        editorQt->setText(QString::number(valor) + QLatin1Char('%'));
        emit editorQt->editingFinished();
        mostrar(); // also when Qt's text stayed the same
    };
    QObject::connect(editorQt, &QLineEdit::textChanged, editor, mostrar);
    QObject::connect(cuadro, &QComboBox::textActivated, editor, aplicar);
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [editor, aplicar] {
        // Leaving the box untouched is no zoom of the user's.
        if (!editor->isModified())
            return;
        editor->setModified(false);
        aplicar(editor->text());
    });
    mostrar();
}

} // namespace

TQorVistaPreviaInforme::TQorVistaPreviaInforme(const TQorInformePreparado &informe, QObject *parent)
    : QObject(parent), informe_(informe)
{
}

void TQorVistaPreviaInforme::Mostrar(const QString &titulo)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(titulo);
    QPrintPreviewDialog dialogo(&impresora);
    dialogo.setWindowTitle(titulo);
    connect(&dialogo, &QPrintPreviewDialog::paintRequested, this, &TQorVistaPreviaInforme::PintarEnImpresora);
    PonerCuadroZoomEnEspanyol(dialogo);
    EjecutarDialogoModal(dialogo);
}

void TQorVistaPreviaInforme::PintarEnImpresora(QPrinter *impresora)
{
    if (informe_.Vacio())
        return;
    auto tamanyo = [](const TQorPaginaPreparada &pagina) {
        // The page size is given upright; the orientation turns it.
        const bool apaisada = pagina.Ancho > pagina.Alto;
        return std::make_pair(QPageSize(QSizeF(std::min(pagina.Ancho, pagina.Alto), std::max(pagina.Ancho, pagina.Alto)),
                                        QPageSize::Millimeter),
                              apaisada ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    impresora->setFullPage(true);
    auto [pagina0, orientacion0] = tamanyo(informe_.Paginas.front());
    impresora->setPageLayout(QPageLayout(pagina0, orientacion0, QMarginsF(0, 0, 0, 0)));
    QPainter pintor;
    if (!pintor.begin(impresora))
        return;
    const double factor = impresora->resolution() / 25.4;
    for (size_t i = 0; i < informe_.Paginas.size(); ++i) {
        if (i > 0) {
            auto [pagina, orientacion] = tamanyo(informe_.Paginas[i]);
            impresora->setPageLayout(QPageLayout(pagina, orientacion, QMarginsF(0, 0, 0, 0)));
            impresora->newPage();
        }
        PintarPaginaInforme(pintor, informe_.Paginas[i], factor);
    }
    pintor.end();
}

void RegistrarVistaPreviaInformes()
{
    ServiciosImpresos().Previsualizar = [](const TQorInformePreparado &informe, const QString &titulo) {
        TQorVistaPreviaInforme vista(informe);
        vista.Mostrar(titulo);
    };
}
