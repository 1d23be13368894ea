#pragma once
// "Gestión de Impuestos" ("FGImpuestos"): the tax's rates with their classes
// and validity dates (TQorGImpuestos). Browse mode enters a new rate
// ("Insertar registro"); "Visualizar" or a double click shows one to change
// its percentage and dates ("Aplicar Cambios"; the class never changes).
// The popup menu marks the default rate and makes a rate inactive or active
// again. Every accepted change is stored at once, so the settings page that
// opened the dialog reads it when the dialog closes. Refusals go to the
// notification strip; a failed save to the error dialog.

#include "uFormularioBase.h"

#include <memory>

class QAction;
class TQorCajaFecha;
class QIdentityProxyModel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TQorComboBox;
class TQorGImpuestos;

class TFGImpuestos : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGImpuestos(TQorParametros *parametros);
    ~TFGImpuestos() override;

    static const QString kPreguntaCancelar;
    static const QString kPreguntaInactivo;

    TQorGImpuestos *GImpuestos = nullptr;
    TQorComboBox *ref_tipoimpueto = nullptr;
    QLineEdit *cantidad = nullptr;
    TQorCajaFecha *desdefecha = nullptr, *hastafecha = nullptr;
    QTableView *dbgRegistros = nullptr;
    QPushButton *tbInsertarRegistro = nullptr, *tbAplicarCambios = nullptr, *tbCancelar = nullptr;
    QMenu *PopRegistros = nullptr;
    QAction *acVisualizar = nullptr, *acPredeterminado = nullptr, *acInactivo = nullptr, *acActivo = nullptr;

    bool EnEdicion() const { return edicion_; }

    void Visualizar();
    void Insertar();
    void AplicarCambios();
    void Cancelar();
    void MarcarPredeterminado();
    void MarcarInactivo();
    void MarcarActivo();

protected:
    void InicializaForm() override;

private:
    void CrearControles();
    void CrearRejilla();
    void CambiarModo(bool edicion);
    void SeguirFilaActual();
    // Stores the tax after an accepted change; a failure goes to the error dialog.
    void Guardar();
    void MostrarErrores();
    // Both dates read as shown, or the notice and false.
    bool FechasLeidas();

    std::unique_ptr<TQorGImpuestos> gImpuestos_;
    QIdentityProxyModel *modelo_ = nullptr;
    bool edicion_ = false;
    bool siguiendoFila_ = false;
};
