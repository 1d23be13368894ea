#pragma once
// "Selección de Proveedor": the modal picker ("FSelProveedor") the expense
// screens open to choose a supplier. Filters by name, town and N.I.F. as
// the user types (300 ms after the last key). Answers in the context's
// DatosDevueltos: the supplier's id and name; 0 and no name when the user
// asks for a new supplier; -1 when the user leaves.

#include "uFormularioBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQorBarraFiltros;
class TQorControlListado;
class TQorHProveedores;
class TQorModeloListado;

class TFSelProveedor : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFSelProveedor(TQorParametros *parametro);
    ~TFSelProveedor() override;

    TQorHProveedores *GHistorico = nullptr;
    TQorControlListado *Control = nullptr;
    QLabel *lbTitulo = nullptr;
    TQorBarraFiltros *BarraFiltros = nullptr;
    QLineEdit *nombre = nullptr, *poblacion = nullptr, *nif = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnInsertarRegistro = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr;   // "Total Proveedores": the rows the filters let through

    void tbAceptarClick();   // "Seleccionar" and a double click on a row
    void tbSalirClick();
    void InsertarRegistroClick();
    void QuitarFiltrosClick();
    void tmrConsultaTimer();

protected:
    void InicializaForm() override;

private:
    void CrearControles();
};
