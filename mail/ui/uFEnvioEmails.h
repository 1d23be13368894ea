#pragma once
// "Enviar Correo" ("FEnvioEmails"): the page on which a user writes a free
// e-mail, or the common message of a mass mailing, and queues it. Opened
// from the menu for one e-mail, or by the customer list with its mailing job
// (TQorGestorMailing) in TQorApertura::Objeto2; the job stays the list's. A
// customer saved from the mailing grid's page is handed back to the page
// that opened this one (RegistroDevuelto).
// The e-mail record takes the account and subject from the controls named
// after its columns; the body is the editor's document.

#include "uFrmBase.h"

#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGEMail;
class TQorGestorMailing;

class TFEnvioEMails : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFEnvioEMails(TQorParametros *parametro);

    TQorGEMail *EMail = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    QPointer<TQorGestorMailing> GMailing; // the customer list's job; not owned
    bool EsMailing = false;
    bool ActualizaRegistroDestino = false;

    TQorComboBox *ref_cuenta_correo = nullptr, *cbTipoDestino = nullptr, *cbPlantillaEMail = nullptr;
    QLineEdit *asunto = nullptr, *edDireccionCorreo = nullptr;
    QTabWidget *pcDestinos = nullptr;
    QWidget *tsDirecciones = nullptr, *tsMailing = nullptr;
    QTableView *dbgDireccionesDestino = nullptr, *dbgDestinosMailing = nullptr, *dbgAdjuntos = nullptr;
    QTextEdit *advREEmail = nullptr;
    QPushButton *btnCargarPlantilla = nullptr;
    QToolButton *tbEnviarCorreo = nullptr;
    QMenu *pmDirecciones = nullptr, *pmAdjuntos = nullptr, *pmCuentasCorreo = nullptr;
    QAction *acEliminarDireccion = nullptr, *acAdjuntar = nullptr, *acVisualizar = nullptr, *acEliminarAdjunto = nullptr,
            *acGestionCuentasCorreo = nullptr;

    // Enter in the address edit: adds it with the chosen kind; false when refused.
    bool AnyadirDireccionClick();
    void EliminarDireccionClick();
    // "Adjuntar" with the files the dialog gave.
    void AdjuntarFicheros(const QStringList &ficheros);
    void AdjuntarClick();
    void VisualizarAdjuntoClick();
    void EliminarAdjuntoClick();
    void CargarPlantillaClick();
    void GestionCuentasCorreoClick();
    // The mailing grid: a click on the state cell tells the error; a double
    // click opens the customer.
    void DestinoMailingClick(int fila, int columna);
    void DestinoMailingDobleClick(int fila);
    void tbEnviarCorreoClick();
    void tbSalirClick();

    int ColumnaEstadoMailing() const;

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void CrearControles();
    void CargarCuentas(int idActual);
};
