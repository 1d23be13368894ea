#pragma once
// "Histórico de clientes": the customer list page ("FHClientes"). Filters by
// N.I.F., name, address and e-mail as the user types (500 ms after the last
// key, over the rows loaded) and by validation state (a new query); marks
// rows for mailing; prints the list; opens the customer page to insert or
// change one; deletes the current customer.

#include "uFrmBase.h"

#include <QTimer>

#include <memory>

class IQorGestorMailing;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TQorComboBox;
class TQorHClientes;
class TQorModeloListado;

class TFrHClientes : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFrHClientes(TQorParametros *parametro);
    ~TFrHClientes() override;

    TQorHClientes *GHistorico = nullptr;
    std::unique_ptr<IQorGestorMailing> GMailing;   // none while mass mailing is not available
    bool BEjecutaConsulta = false;                 // the timer runs the query, not only the filters
    QTimer tmrConsulta;

    QLabel *lbTitulo = nullptr;
    QLineEdit *nif = nullptr, *nombre = nullptr, *direccion = nullptr, *email = nullptr;
    QWidget *pnlValidado = nullptr;
    TQorComboBox *validado = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnImprimirListado = nullptr, *btnInsertarRegistro = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acEliminar = nullptr, *acMarcarTodos = nullptr,
            *acDesmarcarTodos = nullptr, *acMailing = nullptr, *acImprimir = nullptr, *acActualizar = nullptr;

    void tmrConsultaTimer();
    void QuitarFiltrosClick();
    void ImprimirListadoClick();
    void InsertarClick();
    void ModificarClick();
    void EliminarClick();
    void MarcarTodosClick();
    void DesmarcarTodosClick();
    void MailingClick();
    void ActualizarClick();
    // A click on a cell: the "Sel." column toggles the row's mark.
    void dbgRegistrosCellClick(int fila, int columna);
    void OrdenarPorColumna(int columna);

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    void CrearControles();
    void FiltroTextoCambiado();
    void FiltroValidadoCambiado();
};
