#pragma once
// "Configuración" ("FConfiguracion"): the page on which the system is set up.
//
// "Sistema " holds the system folders (rutas_sistema), the tax's name and
// currency symbol with the rates valid today, this station's printers
// (config.ini), the web-server record with its restart button, and on its
// inner "Parametros " tab the feature switches. "Parametros " of the page
// itself is protected by the access code of config.ini
// (TQorConfiguracionSistema) and holds two more switches, the import choices
// and the import controls (placed in ContenedorImportaciones()).
//
// A switch is a check box whose objectName is its parametros row and whose
// property "Tag" is kTagSwitch (movil 0) or kTagSwitchMovil (movil 1).
// "Aceptar" stores the tax, the web-server record and the switches in one
// transaction, then the printers, and closes; a failure is shown and the
// page stays open.

#include "QorConfiguracionSistema.h"
#include "uFrmBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGApache;
class TQorGImpuestos;
class TQorGRegistrosBasicos;

class TFrConfiguracion : public TFrFrmBase {
    Q_OBJECT
public:
    static constexpr int kTagSwitch = 100;
    static constexpr int kTagSwitchMovil = 101;

    explicit TFrConfiguracion(TQorParametros *parametro);
    ~TFrConfiguracion() override;

    // The printers the page offers; the scheduler's queues unless a test sets another source.
    static std::function<QStringList()> ImpresorasInstaladas;

    TQorGImpuestos *GImpuestos = nullptr;
    TQorGRegistrosBasicos *GRutasSistema = nullptr;
    TQorGApache *GApache = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    QTabWidget *avdpcBase = nullptr, *avdpcSistema = nullptr, *avdpcParametros = nullptr;
    QTableView *dbgRutasSistema = nullptr;
    QLineEdit *descripcion_impuesto = nullptr, *simbolo_moneda = nullptr;
    TQorComboBox *ref_tipoporcen = nullptr, *cbImpresora = nullptr, *ref_impresoras_tickets = nullptr,
                 *cbMesas_TPV = nullptr, *cbImpresorasComandas = nullptr;
    QLabel *lbImpresorasComandas = nullptr;
    QCheckBox *cbDatosApache = nullptr, *activar_mesas_en_tpv = nullptr;
    QWidget *pnApache = nullptr;
    QLineEdit *servidor_apache = nullptr, *servicio_apache = nullptr, *usuario_apache = nullptr,
              *calc_password_apache = nullptr;
    QToolButton *tbAceptar = nullptr, *tbPortapapeles = nullptr;
    QMenu *pmRutasSistema = nullptr, *pmImpuestos = nullptr, *pmImpresorasTickets = nullptr, *pmMesas = nullptr,
          *pmImpresorasComandas = nullptr;

    // Every switch check box of the page, in the order they are shown.
    QList<QCheckBox *> Interruptores() const;
    // Where the import controls go: the protected tab's " General " page.
    QWidget *ContenedorImportaciones() const { return pnImportaciones_; }

    void tbAceptarClick();
    void tbSalirClick() { CancelarCambios(); }
    void ReiniciarServicioClick();
    void GestionImpuestosClick();
    void GestionRutasSistemaClick();
    void GestionImpresorasTicketsClick();
    void GestionMesasClick();
    void GestionImpresorasComandasClick();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override {}
    void DestruyeFrame() override;

private:
    void CrearControles();
    QWidget *CrearPestanyaConfiguracion();
    QWidget *CrearPestanyaInterruptores();
    QWidget *CrearPestanyaProtegida();
    QCheckBox *Interruptor(QWidget *padre, const char *nombre, const QString &texto, int tag);
    QMenu *MenuGestion(QWidget *control, const char *nombre, const QString &texto, void (TFrConfiguracion::*accion)());

    void CargarImpuestos();
    void CargarApache();
    void CargarParametros();
    void CargarImpresoras();
    void CargarMesasYComandas();
    void MostrarMesas();
    void PasarApacheAlRegistro();
    // Whether `pestanyas` may stay on its tab `indice`. For the protected
    // one it puts the previous tab back at once, asks for the access code and
    // only with the right one changes to it again (reentering with true).
    bool PermitirPestanya(QTabWidget *pestanyas, int indice, int protegida);

    std::unique_ptr<TQorConfiguracionSistema> configuracion_;
    QWidget *pnImportaciones_ = nullptr;
    int pestanyaBase_ = 0, pestanyaParametros_ = 0;
    bool abriendoProtegida_ = false;   // the code was right: the change to the protected tab goes through
};
