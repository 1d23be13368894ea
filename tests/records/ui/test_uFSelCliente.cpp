// The customer picker's own: the validation state. What it shares with the
// supplier picker is in test_uFSelTercero.cpp.
#include "PantallasClientesDePrueba.h"
#include "FilasDePrueba.h"
#include "QorComboBox.h"
#include "QorHClientes.h"
#include "QorMemTable.h"
#include "uFSelCliente.h"
#include "uMuestraFrame.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Abrir creates the picker owned by a unique_ptr, so it is destroyed when the test ends, and
// records what it hands back in Devuelto.
class SelectorCliente : public PruebaPantallasClientes {
protected:
    std::unique_ptr<TFSelCliente> Abrir()
    {
        Devuelto = {99, QStringLiteral("anterior")};   // what a caller had before
        auto selector = TFormularioBase::CrearFormulario<TFSelCliente>(&Parametros);
        EscucharDevuelto(selector.get());
        return selector;
    }

    static QStringList Nombres(TFSelCliente &selector)
    {
        return ValoresColumna(selector.GHistorico->Registros, QStringLiteral("nombre"));
    }
};

} // namespace

TEST_P(SelectorCliente, SinValidacionElEstadoNoSeVe)
{
    auto selector = Abrir();
    // The form is ready as soon as it is created, without being shown.
    EXPECT_TRUE(selector->FormInicializado);
    EXPECT_TRUE(selector->pnlValidado->isHidden());
}

TEST_P(SelectorCliente, ConValidacionMuestraLosValidadosYElEstadoVuelveAConsultar)
{
    ActivarInterruptor(QStringLiteral("validar_clientes"));
    // One customer with validado 1 and one with -1.
    InsertarCliente(QStringLiteral("Validado"), QString(), 1);
    InsertarCliente(QStringLiteral("Nuevo del servicio web"), QString(), -1);
    auto selector = Abrir();
    EXPECT_FALSE(selector->pnlValidado->isHidden());
    EXPECT_EQ(selector->validado->currentText(), QStringLiteral("SI"));
    // The picker opens on "SI" and lists only the validated customer.
    EXPECT_EQ(Nombres(*selector), QStringList{"Validado"});
    selector->validado->PosicionaEnRegistro(-1);
    // Changing the state marks a query as pending; the timer slot then lists both customers,
    // ordered by name.
    EXPECT_TRUE(selector->EjecutaConsulta);
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), (QStringList{"Nuevo del servicio web", "Validado"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(SelectorCliente);
