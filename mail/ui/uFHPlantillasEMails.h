#pragma once
// "Histórico de plantillas de correos electrónicos" ("FHPlantillasEMails"):
// the template list with a read-only preview of the current template's
// subject and body. The list itself (query, filters, preview loading) is
// TQorHPlantillasEMails; this page only binds it to its controls.

#include "uFrmBase.h"

#include <QTimer>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTextEdit;
class TQorCargaComboBox;
class TQorComboBox;
class TQorControlListado;
class TQorHPlantillasEMails;
class TQorModeloHistoricos;

class TFHPlantillasEMails : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFHPlantillasEMails(TQorParametros *parametro);

    TQorHPlantillasEMails *GHistorico = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    TQorControlListado *Control = nullptr;   // timer, refresh and "Quitar filtros" of the list
    bool EjecutaConsulta = false; // the next timer runs the query, not only the filters
    QTimer tmrConsulta;

    QLabel *lbTitulo = nullptr;
    TQorComboBox *tipo_plantilla = nullptr;
    QLineEdit *descripcion = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnInsertarRegistro = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloHistoricos *dsRegistros = nullptr;
    QLineEdit *campo_asunto = nullptr;
    QTextEdit *advREEmail = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acEliminar = nullptr, *acImprimir = nullptr,
            *acActualizar = nullptr;

    void tmrConsultaTimer();
    void QuitarFiltrosClick();
    void InsertarClick();
    void ModificarClick();
    void EliminarClick();
    void ActualizarClick();
    void MostrarVistaPrevia();

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    void CrearControles();
    int IdActual() const;
    // The template page over the list; the list is queried again when it closes.
    void AbrirPlantilla(const TQorApertura &apertura);
    bool paginaEncima_ = false;
};
