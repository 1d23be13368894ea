#pragma once
// "Gestión de usuarios": the page on which one user is created or changed
// ("FGUsuarios", the user's id to open with, none or -1 for a new
// one): login name, password (typed twice), state, till, the companies it
// works for and, on "Permisos ", one check box per screen (ticked = allowed;
// named as the screen is opened). An unticked box becomes a row of
// usuarios_permisos, which the launchers read.

#include "uFrmBase.h"

#include <QVector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGUsuarios;
class TQorModeloListado;

// One permission box: the screen's name, its tab and caption.
struct TQorCasillaPermiso {
    const char *Nombre;
    const char *Pestanya;
    const char *Texto;
};
const QVector<TQorCasillaPermiso> &CasillasPermisos();

class TFGUsuarios : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFGUsuarios(TQorParametros *parametro);

    static constexpr int kTagPermiso = 100;   // a check box with this Tag stands for a screen

    TQorGUsuarios *GUsuario = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    QLineEdit *usuario = nullptr, *calc_password = nullptr, *confirmarcion_password = nullptr;
    TQorComboBox *inactivo = nullptr, *ref_tpv_caja = nullptr;
    QTabWidget *avdpcBase = nullptr, *tbsPremisos = nullptr;
    QTableView *dbgEmpresasDisponibles = nullptr, *dbgEmpresasVinculadas = nullptr;
    TQorModeloListado *dsEmpresasDisponibles = nullptr, *dsEmpresasVinculadas = nullptr;
    QToolButton *tbAceptar = nullptr;
    QMenu *pmEmpresasDisponibles = nullptr, *pmEmpresasVinculadas = nullptr, *pmTPVCajas = nullptr;
    QAction *acInsertar = nullptr, *acInsertarTodas = nullptr, *acEliminar = nullptr, *acEliminarTodas = nullptr,
            *acEmpresaPredefinida = nullptr, *acGestionTPVCajas = nullptr;

    // The permission boxes of the page (Tag 100).
    QList<QCheckBox *> CasillasDePermiso() const;

    void tbAceptarClick();
    void tbSalirClick() { CancelarCambios(); }
    void InsertarClick();
    void InsertarTodasClick();
    void EliminarClick();
    void EliminarTodasClick();
    void EmpresaPredefinidaClick();
    void GestionTPVCajasClick();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override {}
    void DestruyeFrame() override;

private:
    void CrearControles();
    QWidget *CrearPestanyaEmpresas();
    QWidget *CrearPestanyaPermisos();
    void CargarCajas();
    void CargarPermisosEnFrame();
};
