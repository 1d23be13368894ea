#pragma once
// "Gestión de usuarios": the page on which one user is created or changed
// ("FGUsuarios", the user's id to open with, none or -1 for a new
// one): login name, password (typed twice), state, till, the companies it
// works for and, on "Permisos ", one check box per screen (ticked = allowed;
// named as the screen is opened). An unticked box becomes a row of
// usuarios_permisos, which the launchers read.

#include "QorPaginaFicha.h"

#include <QVector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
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

class TFGUsuarios : public TQorPaginaFicha {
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
    QMenu *pmEmpresasDisponibles = nullptr, *pmEmpresasVinculadas = nullptr, *pmTPVCajas = nullptr;
    QAction *acInsertar = nullptr, *acInsertarTodas = nullptr, *acEliminar = nullptr, *acEliminarTodas = nullptr,
            *acEmpresaPredefinida = nullptr, *acGestionTPVCajas = nullptr;

    // The permission boxes of the page (Tag 100).
    QList<QCheckBox *> CasillasDePermiso() const;

    void InsertarClick();
    void InsertarTodasClick();
    void EliminarClick();
    void EliminarTodasClick();
    void EmpresaPredefinidaClick();
    void GestionTPVCajasClick();

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
    TPSBaseRegistros *Gestor() const override;
    // A linked company, a name, the password confirmed; the permission
    // boxes go into the record.
    bool ComprobarAntesDeGuardar() override;
    QString DescripcionGuardada() const override;

private:
    void CrearControles();
    QWidget *CrearPestanyaEmpresas();
    QWidget *CrearPestanyaPermisos();
    void CargarCajas();
    void CargarPermisosEnFrame();
};
