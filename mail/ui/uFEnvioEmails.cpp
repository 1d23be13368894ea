/*
 * Lays out the page for composing a single e-mail or a mailing's common message. InicializaFrame
 * chooses the mode from Apertura.Objeto2 and creates the e-mail record bound to the controls, then
 * the combo loader. DestruyeFrame unplugs the grids and frees both. Sending checks the account,
 * any pending address, the recipients and the subject. It then either saves the record or hands it
 * to the mailing job, starts the background sender and closes the page. The job is held through a
 * QPointer, so the page notices if the opener destroys it.
 */
#include "uFEnvioEmails.h"

#include "QorCabecera.h"
#include "QorCargaComboBox.h"
#include "ComposicionCorreoPantalla.h"
#include "QorComboBox.h"
#include "QorDialogoFicheros.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"
#include "QorGEMail.h"
#include "QorGPlantillasEMails.h"
#include "QorGestorMailing.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorTituloPagina.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The question Salir asks before the message is thrown away.
const QString kPreguntaSalir = QStringLiteral("¿Desea cancelar el envío del correo?");

// The state cell of a mailing destination: an error or an OK picture.
class TDelegadoEstadoDestino : public QStyledItemDelegate {
public:
    // Holds the table rather than the model, so it can read the "error" field of the row being
    // drawn even though no grid column shows that field.
    TDelegadoEstadoDestino(TQorMemTable *tabla, QObject *padre) : QStyledItemDelegate(padre), tabla_(tabla) {}
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        // Draws the usual cell background and selection with the text cleared, then paints an icon
        // centred on top.
        QStyleOptionViewItem base = opcion;
        initStyleOption(&base, indice);
        base.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &base, pintor);
        const int error = tabla_->IndiceColumna(QStringLiteral("error"));
        // A table without an "error" column shows every row as OK.
        const bool conError = error >= 0 && tabla_->ValorEnFila(indice.row(), error).toBool();
        const QIcon icono = QApplication::style()->standardIcon(conError ? QStyle::SP_MessageBoxCritical
                                                                         : QStyle::SP_DialogApplyButton);
        // The icon is at most 16 pixels square and two pixels less than the row height on short
        // rows; for example, a 14-pixel row gives a 12-pixel icon.
        const int lado = qMin(opcion.rect.height() - 2, 16);
        icono.paint(pintor, QRect(opcion.rect.center().x() - lado / 2, opcion.rect.center().y() - lado / 2, lado, lado));
    }

private:
    TQorMemTable *tabla_;
};

// Splits the viewport width evenly among the visible columns. For example, 600 pixels and 3
// visible columns give 200 each; any remainder of the integer division is left unused. With no
// model or no visible column it returns early, so it never divides by zero.
void AjustarColumnas(QTableView *rejilla)
{
    if (!rejilla || !rejilla->model())
        return;
    int visibles = 0;
    for (int c = 0; c < rejilla->model()->columnCount(); ++c)
        visibles += rejilla->isColumnHidden(c) ? 0 : 1;
    if (visibles == 0)
        return;
    const int ancho = rejilla->viewport()->width() / visibles;
    for (int c = 0; c < rejilla->model()->columnCount(); ++c)
        if (!rejilla->isColumnHidden(c))
            rejilla->setColumnWidth(c, ancho);
}

} // namespace

TFEnvioEMails::TFEnvioEMails(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FEnvioEmails"));
    CrearControles();
}

void TFEnvioEMails::CrearControles()
{
    // When the top panel uses a horizontal box, the header helper creates the Enviar button and it
    // is then moved to sit just before Salir.
    if (auto *capa = qobject_cast<QHBoxLayout *>(pnSuperior->layout())) {
        TQorCabecera cabecera{pnSuperior, AdvSmoothLabel4, capa};
        tbEnviarCorreo = cabecera.AgregarBoton("tbEnviarCorreo", QStringLiteral("Enviar"));
        capa->removeWidget(tbEnviarCorreo);
        capa->insertWidget(capa->indexOf(tbSalir), tbEnviarCorreo);
    }
    connect(tbEnviarCorreo, &QToolButton::clicked, this, &TFEnvioEMails::tbEnviarCorreoClick);
    // Removes whatever the base class connected to Salir, so only tbSalirClick runs, and it asks
    // before closing.
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFEnvioEMails::tbSalirClick);

    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(20, 10, 20, 10);
    AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Enviar Correo"));

    auto *datos = new QWidget(pnCentral);
    capa->addWidget(datos);
    CrearCuentaYAsunto(this, datos, new QGridLayout(datos));

    // Recipients, or the mailing's destinations; attachments beside them.
    auto *medio = new QHBoxLayout;
    // Both tabs sit in one place, and InicializaFrame shows only the tab that fits the mode.
    pcDestinos = new QTabWidget(pnCentral);
    pcDestinos->setObjectName(QStringLiteral("pcDestinos"));
    tsDirecciones = new QWidget(pcDestinos);
    tsDirecciones->setObjectName(QStringLiteral("tsDirecciones"));
    CrearDestinatarios(this, tsDirecciones);
    tsMailing = new QWidget(pcDestinos);
    tsMailing->setObjectName(QStringLiteral("tsMailing"));
    auto *capaMailing = new QVBoxLayout(tsMailing);
    dbgDestinosMailing = RejillaDeFilas(tsMailing, "dbgDestinosMailing");
    capaMailing->addWidget(dbgDestinosMailing);
    pcDestinos->addTab(tsDirecciones, QStringLiteral("Direcciones de envío"));
    pcDestinos->addTab(tsMailing, QStringLiteral("Destinos del mailing"));
    medio->addWidget(pcDestinos, 1);

    auto *adjuntos = new QVBoxLayout;
    adjuntos->addWidget(new QLabel(QStringLiteral("Documentos Adjuntos"), pnCentral));
    dbgAdjuntos = RejillaDeFilas(pnCentral, "dbgAdjuntos");
    adjuntos->addWidget(dbgAdjuntos);
    medio->addLayout(adjuntos, 1);
    capa->addLayout(medio, 1);

    // The stretch after the template row keeps its controls packed to the left.
    QHBoxLayout *plantillas = CrearFilaPlantillas(this, pnCentral);
    plantillas->addStretch(1);
    capa->addLayout(plantillas);
    AnyadirCuerpoCorreo(this, pnCentral, capa);

    CrearMenusComposicionCorreo(this);
    TeclasComposicionCorreo(this, tbEnviarCorreo);
    // The view's row and column are passed on as they are; the handlers map the row onto the
    // mailing table's records.
    connect(dbgDestinosMailing, &QTableView::clicked, this,
            [this](const QModelIndex &i) { DestinoMailingClick(i.row(), i.column()); });
    connect(dbgDestinosMailing, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { DestinoMailingDobleClick(i.row()); });
}

void TFEnvioEMails::CargarCuentas(int idActual)
{
    CargarCuentasCorreo(*CargaComboBox, ref_cuenta_correo, idActual);
}

void TFEnvioEMails::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("Enviar Correo");
    // qobject_cast returns null for anything that is not a mailing job, and a null job means a
    // single e-mail.
    GMailing = qobject_cast<TQorGestorMailing *>(Apertura.Objeto2);
    EsMailing = !GMailing.isNull();
    pcDestinos->setTabVisible(pcDestinos->indexOf(tsMailing), EsMailing);
    pcDestinos->setTabVisible(pcDestinos->indexOf(tsDirecciones), !EsMailing);
    pcDestinos->setCurrentWidget(EsMailing ? tsMailing : tsDirecciones);

    // The record reads the account and subject from the controls named after its columns. The
    // editor's document supplies the body.
    EMail = new TQorGEMail(this, Parametro, EnlaceControles());
    EMail->AsignarRichEditor(advREEmail->document());
    MostrarDestinatariosYAdjuntos(dbgDireccionesDestino, dbgAdjuntos, *EMail);
    if (EsMailing) {
        // The state column gets no caption because the delegate paints it as an icon.
        MostrarColumnas(dbgDestinosMailing, GMailing->dsTablaDestinos,
                        {{QStringLiteral("nombre"), QStringLiteral("Nombre")},
                         {QStringLiteral("direccion_destino"), QStringLiteral("Dirección")},
                         {QStringLiteral("calc_error"), QString()}});
        // The delegate is parented to the grid, so it is destroyed along with it.
        dbgDestinosMailing->setItemDelegateForColumn(ColumnaEstadoMailing(),
                                                     new TDelegadoEstadoDestino(GMailing->TablaDestinos, dbgDestinosMailing));
    }

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    // An id of -1 means there is no account to keep selected.
    CargarCuentas(-1);
    CargarTiposDestino(cbTipoDestino);
    CargarPlantillasCorreo(*CargaComboBox, cbPlantillaEMail);
    FrameInicializado = true;
}

void TFEnvioEMails::OnActivateFrame()
{
    // The flag is set by the double click when the customer page reported a change. The job's
    // refresh then runs once, on the next activation, and the flag is cleared first.
    if (ActualizaRegistroDestino && GMailing) {
        ActualizaRegistroDestino = false;
        GMailing->ActualizarRegistroDestino();
    }
    ref_cuenta_correo->setFocus();
}

void TFEnvioEMails::DestruyeFrame()
{
    // The grids drop their models before the e-mail record is freed, so no view is left pointing
    // at released data.
    for (QTableView *rejilla : {dbgDireccionesDestino, dbgAdjuntos, dbgDestinosMailing})
        rejilla->setModel(nullptr);
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
    if (EMail) {
        // The editor is detached first, so the record no longer refers to the page's document when
        // it is released.
        EMail->AsignarRichEditor(nullptr);
        EMail->Liberar();
        EMail = nullptr;
    }
}

void TFEnvioEMails::resizeEvent(QResizeEvent *evento)
{
    TFrFrmBase::resizeEvent(evento);
    // Column widths follow the grid width on every resize. The attachments grid keeps its own
    // widths.
    for (QTableView *rejilla : {dbgDireccionesDestino, dbgDestinosMailing})
        AjustarColumnas(rejilla);
}

int TFEnvioEMails::ColumnaEstadoMailing() const
{
    // Returns -1 when there is no job. That never matches a real column, so clicks on the grid are
    // ignored.
    return GMailing ? GMailing->TablaDestinos->IndiceColumna(QStringLiteral("calc_error")) : -1;
}

bool TFEnvioEMails::AnyadirDireccionClick()
{
    return AnyadirDireccionDestino(this, EMail);
}

void TFEnvioEMails::EliminarDireccionClick() { EMail->EliminarDireccionEnvio(); }

void TFEnvioEMails::AdjuntarFicheros(const QStringList &ficheros) { AdjuntarAlCorreo(this, EMail, ficheros); }

void TFEnvioEMails::AdjuntarClick()
{
    AdjuntarFicheros(DialogoElegirFicheros(this, QStringLiteral("Adjuntar"), QString(), QStringLiteral("*.*")));
}

void TFEnvioEMails::VisualizarAdjuntoClick() { VisualizarAdjuntoDelCorreo(this, EMail); }

void TFEnvioEMails::EliminarAdjuntoClick() { EMail->EliminarAdjunto(); }

void TFEnvioEMails::CargarPlantillaClick()
{
    if (const std::optional<QString> asuntoPlantilla = CargarPlantillaElegida(this, Parametro))
        asunto->setText(*asuntoPlantilla);
}

void TFEnvioEMails::GestionCuentasCorreoClick()
{
    const int actual = ref_cuenta_correo->GetId();
    // The current id is kept so the list can select it again after it is reloaded, which happens
    // only when the accounts form returns true.
    if (MuestraForm(Parametro, QStringLiteral("FGCuentasCorreo")))
        CargarCuentas(actual);
}

void TFEnvioEMails::DestinoMailingClick(int fila, int columna)
{
    // Only a click on the state cell of an existing row does anything.
    if (!GMailing || columna != ColumnaEstadoMailing() || fila < 0)
        return;
    TQorMemTable *tabla = GMailing->TablaDestinos;
    if (fila >= tabla->RecordCount())
        return;
    // Table records are numbered from 1 and grid rows from 0, so row 0 is record 1.
    tabla->SetRecNo(fila + 1);
    if (tabla->FieldByName(QStringLiteral("error")).AsBoolean())
        GMensajes->ShowMensaje(tabla->FieldByName(QStringLiteral("descripcion_error")).AsString());
}

void TFEnvioEMails::DestinoMailingDobleClick(int fila)
{
    if (!GMailing || fila < 0 || fila >= GMailing->TablaDestinos->RecordCount())
        return;
    GMailing->TablaDestinos->SetRecNo(fila + 1);
    TQorApertura cliente;
    // The destination's "id" field becomes the record that the customer page opens.
    cliente.IdRegistro = GMailing->TablaDestinos->FieldByName(QStringLiteral("id")).AsInteger();
    // A customer saved there goes on to the page that opened this one (the
    // customer list shows it again when it comes back).
    ActualizaRegistroDestino = MuestraFrame(Parametro, QStringLiteral("FGClientes"), this, cliente,
                                            [this](int id, const QString &descripcion) {
                                                // Only a positive id is passed on; a callback with 0
                                                // or less is ignored.
                                                if (id > 0)
                                                    emit RegistroDevuelto(id, descripcion);
                                            });
}

void TFEnvioEMails::tbEnviarCorreoClick()
{
    // The checks run in this order: account, pending address, recipient list (single e-mail only),
    // subject. The first one that fails stops the send.
    if (!CuentaCorreoElegida(this))
        return;
    // Text still left in the address edit is added as a recipient first. If the addition is
    // refused, sending stops.
    if (!edDireccionCorreo->text().trimmed().isEmpty() && !AnyadirDireccionClick())
        return;
    // A mailing takes its addresses from the job's destinations, so only a single e-mail needs its
    // own recipients.
    if (!EsMailing && EMail->DireccionesEnvio->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe de asignar una dirección de envío"));
        ref_cuenta_correo->setFocus();
        return;
    }
    if (!AsuntoAceptado(this))
        return;
    if (EsMailing) {
        if (!GMailing) {
            MostrarNotificacion(QStringLiteral("El mailing ya no está disponible"));
            return;
        }
        // The controls are read into the record, and the record's data is then copied into the job
        // before the job runs.
        EMail->ObtenerDatosDesdeFrame();
        GMailing->CargarDatosEMail(*EMail);
        if (!GMailing->Ejecutar()) {
            const QStringList errores = GMailing->SErrores();
            // The whole error list is compared, so only this error on its own keeps the page open.
            // With any other errors, they are shown and the send still goes ahead.
            if (errores == QStringList{TQorGestorMailing::kNingunDestinoValido}) {
                // Nothing was generated: the user may still mend the addresses.
                GMensajes->ShowMensaje(errores.first());
                return;
            }
            // Errors made up only of blanks are not shown. The rest are joined with one error per
            // line.
            if (!errores.join(QString()).trimmed().isEmpty())
                GMensajes->ShowError(errores.join(QLatin1Char('\n')).trimmed());
        }
    } else if (!EMail->GuardarRegistro()) {
        // A failed save keeps the page open and shows its errors, if there are any.
        const QString errores = EMail->Errores.join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
        return;
    }
    // Starts the background sender for what was just queued, then closes the page.
    IniciarEnvioCorreos(Parametro);
    CerrarFrame();
}

void TFEnvioEMails::tbSalirClick()
{
    // The page closes only if the user confirms.
    if (GMensajes->ShowMensajeDLG(kPreguntaSalir))
        CerrarFrame();
}
