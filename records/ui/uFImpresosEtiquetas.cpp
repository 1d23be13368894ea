/*
 * A label-printing dialog. It shows the articles of a label manager handed over by the opener. The
 * user can edit each article's amount and label count, pick a label format and a number of blank
 * labels, and choose what to print. InicializaForm takes the handed-over manager and builds the
 * grid; with no manager the grid stays empty and printing refuses. ImprimirClick copies the
 * options into the manager and runs the print engine. It closes the dialog with accept only when
 * printing succeeds.
 */
#include "uFImpresosEtiquetas.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorGestorEtiquetas.h"
#include "QorGestorMensajes.h"
#include "QorImpresoEtiquetas.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "ObjetoTraspasado.h"
#include "QorModeloEditable.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFImpresosEtiquetas::TFImpresosEtiquetas(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FImpresosEtiquetas"));
    setWindowTitle(QStringLiteral("Impresos de Etiquetas"));
    // The accept button becomes the print button, and its click runs ImprimirClick.
    tbAceptar->setText(QStringLiteral("Imprimir etiquetas"));
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFImpresosEtiquetas::ImprimirClick);
    tbSalir->setText(QStringLiteral("Cancelar"));

    auto *capa = new QVBoxLayout(pnlBase);
    dbgRegistros = new QTableView(pnlBase);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    capa->addWidget(dbgRegistros, 1);

    auto *opciones = new QWidget(pnlBase);
    auto *rejilla = new QGridLayout(opciones);
    rejilla->addWidget(new QLabel(QStringLiteral("Formato Etiqueta"), opciones), 0, 0);
    ref_formato_etiqueta = new TQorComboBox(opciones);
    ref_formato_etiqueta->setObjectName(QStringLiteral("ref_formato_etiqueta"));
    rejilla->addWidget(ref_formato_etiqueta, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Etiquetas Vacias"), opciones), 1, 0);
    // Starts at "0" and takes integer keys only. The text is read with toInt when printing.
    edEtiquetasVacias = new QLineEdit(QStringLiteral("0"), opciones);
    edEtiquetasVacias->setObjectName(QStringLiteral("edEtiquetasVacias"));
    AsignarFiltroTeclas(edEtiquetasVacias, TQorFiltroTecla::Entero);
    rejilla->addWidget(edEtiquetasVacias, 1, 1);

    auto *grupo = new QGroupBox(QStringLiteral("Opciones de impresión"), opciones);
    grupo->setObjectName(QStringLiteral("gbOpciones"));
    auto *capaGrupo = new QVBoxLayout(grupo);
    cbImprimirDescripcion = new QCheckBox(QStringLiteral("Imprimir descripción"), grupo);
    cbImprimirDescripcion->setObjectName(QStringLiteral("cbImprimirDescripcion"));
    cbImprimirDescripcion->setChecked(true);
    cbImprimirImporte = new QCheckBox(QStringLiteral("Imprimir Importe"), grupo);
    cbImprimirImporte->setObjectName(QStringLiteral("cbImprimirImporte"));
    cbImprimirImporte->setChecked(true);
    rbSinCodigo = new QRadioButton(QStringLiteral("NO IMPRIMIR CÓDIGO"), grupo);
    rbSinCodigo->setObjectName(QStringLiteral("rbSinCodigo"));
    rbCodigoBarras = new QRadioButton(QStringLiteral("CÓDIGO DE BARRAS"), grupo);
    rbCodigoBarras->setObjectName(QStringLiteral("rbCodigoBarras"));
    rbCodigoNumerico = new QRadioButton(QStringLiteral("CÓDIGO NUMERICO"), grupo);
    rbCodigoNumerico->setObjectName(QStringLiteral("rbCodigoNumerico"));
    // The button ids are the manager's code kinds, so checkedId() gives the kind directly. Barcode
    // is the default kind.
    rgTipoCodigo = new QButtonGroup(this);
    rgTipoCodigo->addButton(rbSinCodigo, TQorGestorEtiquetas::SinCodigo);
    rgTipoCodigo->addButton(rbCodigoBarras, TQorGestorEtiquetas::CodigoDeBarras);
    rgTipoCodigo->addButton(rbCodigoNumerico, TQorGestorEtiquetas::CodigoNumerico);
    rbCodigoBarras->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{cbImprimirDescripcion, cbImprimirImporte, rbSinCodigo,
                                                       rbCodigoBarras, rbCodigoNumerico})
        capaGrupo->addWidget(w);
    // The options group spans rows 0 to 2 in column 2, beside the format and blank-label fields.
    rejilla->addWidget(grupo, 0, 2, 3, 1);
    capa->addWidget(opciones);

    pmFormatos = new QMenu(this);
    acGestionFormatos = pmFormatos->addAction(QStringLiteral("Gestión de formatos de etiquetas"));
    acGestionFormatos->setObjectName(QStringLiteral("acGestionFormatos"));
    connect(acGestionFormatos, &QAction::triggered, this, &TFImpresosEtiquetas::GestionFormatosClick);
    MenuContextual(ref_formato_etiqueta, pmFormatos);
}

// Detaches the model from the grid when the dialog is destroyed.
TFImpresosEtiquetas::~TFImpresosEtiquetas() { dbgRegistros->setModel(nullptr); }

void TFImpresosEtiquetas::InicializaForm()
{
    // Without a handed-over manager the form stops here, FormInicializado stays false, and
    // ImprimirClick refuses to print.
    GEtiquetas = ObjetoTraspasado<TQorGestorEtiquetas>(this);
    if (!GEtiquetas)
        return;
    dsTablaArticulos = new TQorModeloEditable(GEtiquetas->TablaArticulos, this);
    // importe takes decimal keys and cantidad integer keys; the delegate set below applies these
    // settings when editing.
    dsTablaArticulos->Editable(QStringLiteral("importe"), TQorFiltroTecla::Decimal);
    dsTablaArticulos->Editable(QStringLiteral("cantidad"), TQorFiltroTecla::Entero);
    MostrarColumnas(dbgRegistros, dsTablaArticulos,
                    {{QStringLiteral("codigo"), QStringLiteral("Código")},
                     {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
                     {QStringLiteral("importe"), QStringLiteral("Importe")},
                     {QStringLiteral("cantidad"), QStringLiteral("Nº Etiquetas")}});
    dbgRegistros->setItemDelegate(new TQorDelegadoEditable(dsTablaArticulos, dbgRegistros));
    CargarFormatos();
    ref_formato_etiqueta->setFocus();
    FormInicializado = true;
}

void TFImpresosEtiquetas::CargarFormatos()
{
    // Keeps the current format when loading again. On the first load the combo is empty, so -1,
    // the leading entry's id, is asked for.
    const int actual = ref_formato_etiqueta->count() > 0 ? ref_formato_etiqueta->GetId() : -1;
    // A local loader, made for each load and freed when the method returns.
    TQorCargaComboBox carga(nullptr, Parametros);
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("--SELECCIONE--");
    carga.IidPrimero = -1;
    carga.CargarComboBox(wvCBB_Formato_Impreso_Etiquetas, ref_formato_etiqueta, actual);
}

void TFImpresosEtiquetas::ImprimirClick()
{
    // No manager and an empty article table both give the same notice.
    if (!GEtiquetas || GEtiquetas->TablaArticulos->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("No ha indicado ninguna etiqueta a imprimir"));
        return;
    }
    // Ids below 1 include the leading "--SELECCIONE--" entry, which is -1.
    if (ref_formato_etiqueta->GetId() < 1) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar un formato de etiqueta"));
        ref_formato_etiqueta->setFocus();
        return;
    }
    GEtiquetas->IRef_Formato_Etiqueta = ref_formato_etiqueta->GetId();
    // The text is trimmed and converted with toInt; blank or non-numeric text gives 0 blank
    // labels.
    GEtiquetas->INumero_De_Etiquetas_En_Blanco = edEtiquetasVacias->text().trimmed().toInt();
    GEtiquetas->BImprimir_Descripcion = cbImprimirDescripcion->isChecked();
    GEtiquetas->BImprimir_Importe = cbImprimirImporte->isChecked();
    GEtiquetas->ITipo_De_Codigo = rgTipoCodigo->checkedId();
    TQorImpresos motor(nullptr, Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_Etiquetas;
    motor.DatosImpreso->STitulo = QStringLiteral("Etiquetas");
    motor.AsociarObjeto(GEtiquetas);
    // When the print services offer MostrarMenu the engine shows its menu; otherwise it goes
    // straight to a preview.
    const bool hayMenu = static_cast<bool>(ServiciosImpresos().MostrarMenu);
    const bool impreso =
        motor.Ejecutar(hayMenu ? TQorAccionImpreso::wvAI_MostrarMenu : TQorAccionImpreso::wvAI_Previsualizar);
    // Messages and errors are taken from the engine before Liberar frees it.
    const QStringList mensajes = motor.Mensajes, errores = motor.Errores;
    motor.Liberar();
    if (impreso) {
        // After a successful print, any warning about labels without barcodes is shown; an empty
        // result means there is nothing to warn about.
        const QString aviso = AvisoEtiquetasSinCodigoDeBarras(*GEtiquetas);
        if (!aviso.isEmpty())
            GMensajes->ShowMensaje(aviso);
        accept();
        return;
    }
    // On failure the messages are shown as a notice. The errors are shown only if they hold
    // non-blank text. The dialog stays open so the user can try again.
    MostrarNotificacion(mensajes.join(QLatin1Char('\n')));
    if (!errores.join(QString()).trimmed().isEmpty())
        GMensajes->ShowError(errores.join(QLatin1Char('\n')));
}

void TFImpresosEtiquetas::CancelarClick()
{
    // The dialog closes as rejected only after the user confirms.
    if (GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar la impresión de etiquetas?")))
        done(QDialog::Rejected);
}

void TFImpresosEtiquetas::GestionFormatosClick()
{
    // The formats are loaded again only when the dialog reports true, and CargarFormatos keeps the
    // chosen format.
    if (MuestraForm(Parametros, QStringLiteral("FGFormatoEtiquetas")))
        CargarFormatos();
}
