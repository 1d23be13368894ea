#pragma once
// "Gestión de empresas": the page on which one company is created or changed
// ("FGEmpresas", the company's id to open with): identity, the
// users linked to it (and whose default company it is), and on "Ventas "
// the registry text, the logo, the decimals and, per document kind, the code
// format and the default footer.

#include "QorPaginaFicha.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class TQorComboBox;
class TQorGEmpresa;
class TQorModeloListado;

class TFGEmpresas : public TQorPaginaFicha {
    Q_OBJECT
public:
    explicit TFGEmpresas(TQorParametros *parametro);

    TQorGEmpresa *GEmpresa = nullptr;
    bool RecargarUsuarios = false;

    QLineEdit *nombre = nullptr, *nombrefiscal = nullptr, *dni = nullptr, *direccion = nullptr, *poblacion = nullptr,
              *provincia = nullptr, *cp = nullptr, *email = nullptr, *web = nullptr, *telefono = nullptr,
              *registro_mercantil = nullptr, *tiene_logo = nullptr;
    QLineEdit *formato_codigo_servicios = nullptr, *formato_codigo_partes = nullptr,
              *formato_codigo_presupuestos = nullptr, *formato_codigo_albaranes = nullptr,
              *formato_codigo_facturas = nullptr;
    QPlainTextEdit *pie_servicios = nullptr, *pie_partes = nullptr, *pie_presupuestos = nullptr,
                   *pie_albaranes = nullptr, *pie_facturas = nullptr;
    TQorComboBox *inactivo = nullptr, *tipo = nullptr, *residencia = nullptr, *decimales_cantidad = nullptr,
                 *decimales_precio = nullptr;
    QTabWidget *avdpcBase = nullptr, *avpcVentas = nullptr;
    QTableView *dbgUsuariosDisponibles = nullptr, *dbgUsuariosVinculados = nullptr;
    TQorModeloListado *dsUsuariosDisponibles = nullptr, *dsUsuariosVinculados = nullptr;
    QLabel *imgLogotipo = nullptr;
    QToolButton *tbSeleccionarLogo = nullptr, *tbEliminarLogo = nullptr;
    QMenu *pmUsuariosDisponibles = nullptr, *pmUsuariosVinculados = nullptr;
    QAction *acInsertar = nullptr, *acInsertarTodos = nullptr, *acNuevoUsuario = nullptr,
            *acVisualizarDisponible = nullptr, *acEliminar = nullptr, *acEliminarTodos = nullptr,
            *acEmpresaPredefinida = nullptr, *acVisualizarVinculado = nullptr;

    // Shows the picture and takes it as the logo to save; a file that cannot
    // be the logo (TQorGEmpresa::RechazoLogo) is refused with a notice and
    // nothing changes.
    void AsignarLogo(const QString &ruta);
    void SeleccionarLogoClick();
    void EliminarLogoClick();
    void InsertarClick();
    void InsertarTodosClick();
    void EliminarClick();
    void EliminarTodosClick();
    void EmpresaPredefinidaClick();
    // Saves the company (without the checks of "Aceptar") and opens the user
    // page with that user (-1: a new one); the links are read again on return.
    void AbrirUsuario(int idUsuario);

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;
    TPSBaseRegistros *Gestor() const override;
    // A name, a linked user and the taxes read again.
    bool ComprobarAntesDeGuardar() override;
    QString DescripcionGuardada() const override;

private:
    void CrearControles();
    QWidget *CrearPestanyaUsuarios();
    QWidget *CrearPestanyaVentas();
    void MostrarLogo(const QString &ruta);
};
