#pragma once
// "Soporte" ("FEnvioIncidencias"): a support request written by the user
// and queued as an ordinary e-mail from one of the support accounts
// (cuentas_correo.soporte 1) to the support address of config.ini
// (QorCorreoSoporte.h). It carries no attachments. Only "Enviar Incidencia"
// and Ctrl+Enter send: Enter in "Asunto" goes on to the body.

#include "uFormularioBase.h"

class QAction;
class QLineEdit;
class QMenu;
class QTableView;
class QTextEdit;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGEMail;

class TFEnvioIncidencias : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFEnvioIncidencias(TQorParametros *parametro);
    ~TFEnvioIncidencias() override;

    TQorGEMail *EMail = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    TQorComboBox *ref_cuenta_correo = nullptr;
    QLineEdit *asunto = nullptr;
    QTextEdit *advREEmail = nullptr;
    QWidget *pnlAdjuntos = nullptr;
    QTableView *dbgAdjuntos = nullptr;
    QMenu *pmCuentasCorreo = nullptr;
    QAction *acGestionCuentasCorreo = nullptr;

    void tbAceptarClick();
    void tbSalirClick() override;
    void GestionCuentasCorreoClick();

protected:
    void InicializaForm() override;
    void showEvent(QShowEvent *evento) override;

private:
    void CargarCuentas(int idActual);
};
