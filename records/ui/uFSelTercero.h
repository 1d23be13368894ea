#pragma once
// The modal picker of a party (a customer, a supplier): opens with the focus
// in "Nombre"; filters by name, town and N.I.F. as the user types (300 ms
// after the last key), a grid, "Quitar filtros", "Insertar registro" and the
// row count. Hands back (RegistroDevuelto) the chosen id and name; 0 and no
// name when the user asks for a new one; -1 when the user leaves. A kind
// gives its list and may add filters of its own to the row of buttons.

#include "uFormularioBase.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TQorBarraFiltros;
class TQorControlListado;
class TQorHRegistros;
class TQorModeloListado;

class TFSelTercero : public TFormularioBase {
    Q_OBJECT
public:
    ~TFSelTercero() override;

    TQorControlListado *Control = nullptr;
    QLabel *lbTitulo = nullptr;
    TQorBarraFiltros *BarraFiltros = nullptr;
    QLineEdit *nombre = nullptr, *poblacion = nullptr, *nif = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnInsertarRegistro = nullptr;
    QTableView *dbgRegistros = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr;   // the rows the filters let through

    void tbAceptarClick();   // "Seleccionar" and a double click on a row
    void tbSalirClick() override;
    void InsertarRegistroClick();
    void QuitarFiltrosClick();
    void tmrConsultaTimer();

protected:
    TFSelTercero(TQorParametros *parametro, const QString &nombreObjeto, const QString &titulo,
                 const QString &tituloTotal);

    // The kind's list, made when the form starts (the form is its parent).
    virtual TQorHRegistros *CrearLista() = 0;
    // Runs after the grid is set and before the first query.
    virtual void AntesDeConsultar() {}
    void InicializaForm() override;

    QHBoxLayout *FilaBotones = nullptr;   // a kind's own filters go first in it

private:
    void CrearControles(const QString &titulo, const QString &tituloTotal);

    TQorHRegistros *lista_ = nullptr;
};
