#pragma once
// "Histórico de clientes": the customer list page ("FHClientes"). Filters by
// N.I.F., name, address and e-mail as the user types (500 ms after the last
// key, over the rows loaded) and by validation state (a new query); marks
// rows for mailing (a customer saved from the mailing's page is shown again,
// still marked, when the list comes back); prints the list; opens the
// customer page to insert or change one; deletes the current customer.

#include "QorPaginaListado.h"

#include <memory>

class IQorGestorMailing;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TQorComboBox;
class TQorHClientes;
class TQorModeloListado;

class TFrHClientes : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrHClientes(TQorParametros *parametro);
    ~TFrHClientes() override;

    TQorHClientes *GHistorico = nullptr;
    std::unique_ptr<IQorGestorMailing> GMailing;   // none while mass mailing is not available
    bool &BEjecutaConsulta = EjecutaConsulta;      // the timer runs the query, not only the filters

    QLineEdit *nif = nullptr, *nombre = nullptr, *direccion = nullptr, *email = nullptr;
    QWidget *pnlValidado = nullptr;
    TQorComboBox *validado = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnImprimirListado = nullptr, *btnInsertarRegistro = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acEliminar = nullptr, *acMarcarTodos = nullptr,
            *acDesmarcarTodos = nullptr, *acMailing = nullptr, *acImprimir = nullptr, *acActualizar = nullptr;

    void QuitarFiltrosClick() { tbQuitarFiltrosClick(); }
    void ImprimirListadoClick();
    void EliminarClick();
    void MailingClick();
    void OrdenarPorColumna(int columna) { dbgRegistrosTitleClick(columna); }

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    QList<int> clientesGuardados_;   // by the customer page opened from the mailing
};
