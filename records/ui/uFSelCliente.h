#pragma once
// "Selección de Cliente": the modal picker ("FSelCliente") the document
// screens open to choose a customer. Filters by name, town and N.I.F. as the
// user types (300 ms after the last key) and by validation state. Answers in
// the context's DatosDevueltos: the customer's id and name; 0 and no name
// when the user asks for a new customer; -1 when the user leaves.

#include "uFormularioBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQorBarraFiltros;
class TQorComboBox;
class TQorControlListado;
class TQorHClientes;
class TQorModeloListado;

class TFSelCliente : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFSelCliente(TQorParametros *parametro);
    ~TFSelCliente() override;

    TQorHClientes *GHistorico = nullptr;
    TQorControlListado *Control = nullptr;
    QLabel *lbTitulo = nullptr;
    TQorBarraFiltros *BarraFiltros = nullptr;
    QLineEdit *nombre = nullptr, *poblacion = nullptr, *nif = nullptr;
    QWidget *pnlValidado = nullptr;
    TQorComboBox *validado = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnInsertarRegistro = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr;

    void tbAceptarClick();       // "Seleccionar" and a double click on a row
    void tbSalirClick();
    void InsertarRegistroClick();
    void QuitarFiltrosClick();
    void tmrConsultaTimer();

protected:
    void InicializaForm() override;

private:
    void CrearControles();
};
