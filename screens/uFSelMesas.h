#pragma once
// "Selección de Mesas" ("FSelMesas"): assigns restaurant tables to the
// document being edited, handed over in TQorApertura::Objeto. It shows the
// tables of one venue, marks those an open document of the same kind sits
// on, and adds or removes tables in the document's Mesas; nothing is written
// to the database here (the tables are saved with the document). All tables
// of a document belong to one venue: the venue can be changed only while the
// document has none.

#include "QorRutinasNegocio.h"
#include "uFormularioBase.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGMaestroDetalle;

class TFSelMesas : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFSelMesas(TQorParametros *parametro);
    ~TFSelMesas() override;

    TQorGMaestroDetalle *RegistroMD = nullptr;   // borrowed from the caller
    TQorCargaComboBox *CargaComboBox = nullptr;
    QVector<TQorDatosMesas> ListaMesasDisponibles;

    QLabel *lbTitulo = nullptr;
    TQorComboBox *ref_local = nullptr;
    QListWidget *silMesasDisponibles = nullptr, *silMesasAsignadas = nullptr;
    QMenu *PopLocales = nullptr, *PopMesasTPV = nullptr, *PopMesas = nullptr;
    QAction *GestionLocales = nullptr, *GestionMesas = nullptr, *EliminarMesa = nullptr;

    void ref_localChange();
    void CargarMesasDisponiblesLocal(int idLocal);
    void MostrarMesasAsignadas();
    // Double click on an available table.
    void AsignarMesa(QListWidgetItem *tile);
    void EliminarMesaClick();
    void GestionLocalesClick();
    void GestionMesasClick();

protected:
    void InicializaForm() override;

private:
    void CrearControles();
    void CargarLocales();
    void ActualizarLocalHabilitado();
};
