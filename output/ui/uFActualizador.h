#pragma once
// "ACTUALIZACIONES": the new version and its changes; on "Descargar" a
// backup of the database, then the schema and file update on a worker
// thread with its progress and log. Leaving may skip the version.

#include "uFormularioBase.h"

#include <QThread>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class TQorActualizadorApp;
class TQorProgresoActualizacionWidgets;

class TFActualizador : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFActualizador(TQorParametros *parametro);
    ~TFActualizador() override;

    QStackedWidget *tbActualizador = nullptr;
    QLabel *lbNuevaVersion = nullptr;
    QPlainTextEdit *moNovedades = nullptr;
    QCheckBox *cbSaltarVersion = nullptr;
    QToolButton *tbDescargarActualizacion = nullptr;
    QToolButton *tbCancelarRegistro = nullptr;
    QToolButton *tbNoAceptaActualizar = nullptr;
    QLabel *lbDescripcionSubProgreso = nullptr;
    QProgressBar *BarraProgreso = nullptr;
    QProgressBar *BarraSubProgreso = nullptr;
    QPlainTextEdit *moLogActualizacion = nullptr;
    QToolButton *tbCancelarProcesoActualizacion = nullptr;

    TQorActualizadorApp *Actualizador() const { return actualizador_; }

    void tbDescargarActualizacionClick();
    void ComenzarProcesoDeActualizacion();
    void tbCancelarProcesoActualizacionClick();
    void tbSalirClick() override;

protected:
    void InicializaForm() override;

private:
    void CambiarPagina(int pagina);

    TQorActualizadorApp *actualizador_ = nullptr;
    std::unique_ptr<TQorActualizadorApp> propio_; // when the program made none
    TQorProgresoActualizacionWidgets *progreso_ = nullptr;
    QThread *trabajo_ = nullptr;
};
