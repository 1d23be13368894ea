#pragma once
// "Gestión de Exportaciones" ("FGExportaciones"): converts the origin
// documents a list hands over (a TQorDatosRegistrosAExportar in
// TQorApertura::Objeto) into documents of the chosen kind. The
// job runs on its own thread; this dialog shows its progress, lets the user
// cancel it, and closes when it ends. It never closes while the job still
// works on a document.

#include "uFormularioBase.h"

#include <memory>

class QCheckBox;
class TQorCajaFecha;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TQorComboBox;
class TQorDatosRegistrosAExportar;
class TQorGestorExportaciones;

class TFGExportaciones : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFGExportaciones(TQorParametros *parametro);
    ~TFGExportaciones() override;

    std::unique_ptr<TQorGestorExportaciones> GestorExportaciones;
    TQorDatosRegistrosAExportar *DatosRegistrosAExportar = nullptr;   // the caller's

    QWidget *pnlDatosExportacion = nullptr, *pnlProgresoProceso = nullptr;
    QLineEdit *edNumeroRegistros = nullptr, *edImporteAExportar = nullptr;
    TQorComboBox *cbDestinoExportacion = nullptr, *tipo_fecha = nullptr;
    QCheckBox *cbLineaInformacionOrigen = nullptr, *cbAgruparPorCliente = nullptr,
              *cbUnaLineaPorRegistroDeOrigen = nullptr;
    TQorCajaFecha *fecha_registro_destino = nullptr;
    QPushButton *tbExportar = nullptr, *tbCancelarProcesoExportacion = nullptr;
    QLabel *lbProcesoExportacion = nullptr;
    QProgressBar *spbProgresoExportacion = nullptr;
    // What the last job left unconverted, and why (also shown to the user).
    QStringList ResumenErrores;

    void tbExportarClick();
    void tbCancelarProcesoExportacionClick();
    void tipo_fechaChange();
    void tbSalirClick() override;

public slots:

    // What the user is told when the job ends: how many documents were made
    // and their codes (those left without a number counted as such), and
    // the origins that produced nothing, with why.
    static QString ResumenConversion(const QStringList &codigos, const QStringList &errores);

protected:
    void InicializaForm() override;

private:
    void CrearControles();
    void AlTerminarProceso(bool correcto);
};
