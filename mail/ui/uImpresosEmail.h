#pragma once
// "Envío por Correo": the dialog in which the user e-mails what the printing
// engine produced. One e-mail (a single document, or several in one
// message): recipients and attachments are shown, the document's customer is
// the "Para:" recipient and "Enviar" queues the e-mail. One e-mail per
// document: only account, subject and a body with merge fields are asked,
// and "Enviar" hands them to the multi-document job. Only "Enviar" and
// Ctrl+Enter send: Enter in "Asunto" goes on to the body. Closing deletes the
// generated files (a queued e-mail keeps its own copies). The work behind
// the controls is TQorImpresosEmail (mail).

#include "uFormularioBase.h"

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTextEdit;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGEMail;
class TQorImpresos;
class TQorImpresosEmail;

class TFImpresosEmail : public TFormularioBase {
    Q_OBJECT
public:
    TFImpresosEmail(TQorParametros *parametro, TQorImpresos *gestorImpresos);
    ~TFImpresosEmail() override;
    // Made and set up for the engine, ready to be shown.
    static std::unique_ptr<TFImpresosEmail> Crear(TQorParametros *parametro, TQorImpresos *gestorImpresos);

    TQorImpresos *GestorImpresos = nullptr;   // not owned
    TQorGEMail *EMail = nullptr;              // one-e-mail mode only
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool UnSoloCorreo = true;

    TQorComboBox *ref_cuenta_correo = nullptr, *cbTipoDestino = nullptr, *cbPlantillaEMail = nullptr,
                 *cbTextosParametrizados = nullptr;
    QLineEdit *asunto = nullptr, *edDireccionCorreo = nullptr;
    QWidget *pnlDestinatarios = nullptr, *pnlAdjuntos = nullptr, *pnlTextosParametrizados = nullptr;
    QTableView *dbgDireccionesDestino = nullptr, *dbgAdjuntos = nullptr;
    QTextEdit *advREEmail = nullptr;
    QPushButton *btnCargarPlantilla = nullptr, *btnInsertarTextoParametrizado = nullptr;
    QMenu *pmDirecciones = nullptr, *pmAdjuntos = nullptr, *pmCuentasCorreo = nullptr;
    QAction *acEliminarDireccion = nullptr, *acAdjuntar = nullptr, *acVisualizar = nullptr, *acEliminarAdjunto = nullptr,
            *acGestionCuentasCorreo = nullptr;

    bool AnyadirDireccionClick();
    void EliminarDireccionClick();
    void AdjuntarFicheros(const QStringList &ficheros);
    void AdjuntarClick();
    void VisualizarAdjuntoClick();
    void EliminarAdjuntoClick();
    void CargarPlantillaClick();
    void InsertarTextoParametrizadoClick();
    void GestionCuentasCorreoClick();
    void tbAceptarClick();
    void tbSalirClick() override;

protected:
    void InicializaForm() override;
    void showEvent(QShowEvent *evento) override;

private:
    void CrearControles();
    void CargarCuentas(int idActual);
    std::unique_ptr<TQorImpresosEmail> composicion_;
};

// Makes the engine show this dialog to compose its e-mails (RegistrarPantallasCorreo).
void RegistrarComposicionImpresosEmail();
