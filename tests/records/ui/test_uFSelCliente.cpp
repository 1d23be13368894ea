// The customer picker: what it answers (a customer, 0 for a new one, -1 on
// leaving), its notice without a row, its filters and the validation state.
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

TEST_P(SelectorCliente, SeleccionarDevuelveElClienteActualYSuNombre)
{
    InsertarCliente(QStringLiteral("Ana"), QStringLiteral("1A"), -1, QStringLiteral("Huesca"));
    const int pedro = InsertarCliente(QStringLiteral("Pedro"), QStringLiteral("2B"), -1, QStringLiteral("Teruel"));
    auto selector = Abrir();
    EXPECT_TRUE(selector->FormInicializado);
    EXPECT_EQ(selector->tbAceptar->text(), QStringLiteral("Seleccionar"));
    EXPECT_EQ(TextosCortados(selector.get(), selector->size()), QStringList());
    EXPECT_TRUE(selector->pnlValidado->isHidden());
    // The id column is there but hidden; then N.I.F., name, town and telephone.
    QTableView *grid = selector->dbgRegistros;
    QHeaderView *cabecera = grid->horizontalHeader();
    QStringList visibles;
    for (int visual = 0; visual < cabecera->count(); ++visual)
        if (!grid->isColumnHidden(cabecera->logicalIndex(visual)))
            visibles << grid->model()->headerData(cabecera->logicalIndex(visual), Qt::Horizontal).toString();
    EXPECT_EQ(visibles, (QStringList{"N.I.F.", "Nombre", "Población", "Teléfono"}));
    EXPECT_EQ(cabecera->logicalIndex(0), 0);
    EXPECT_TRUE(grid->isColumnHidden(0));
    QTRY_COMPARE(selector->edTotalRegistros->text(), QStringLiteral("2"));

    // A click on a row makes it the current one.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    EXPECT_EQ(selector->GHistorico->IdRegistroActual(), pedro);
    selector->tbAceptar->click();
    EXPECT_EQ(selector->result(), int(QDialog::Accepted));
    EXPECT_EQ(Devuelto.IdRegistro, pedro);
    EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Pedro"));
}

TEST_P(SelectorCliente, SinFilasAvisaYNoCierra)
{
    auto selector = Abrir();
    selector->tbAceptarClick();
    EXPECT_EQ(Notificacion(selector.get()), QStringLiteral("Debe de seleccionar un registro"));
    EXPECT_EQ(selector->result(), 0);
    EXPECT_EQ(Devuelto.IdRegistro, 99);
}

TEST_P(SelectorCliente, InsertarDevuelveCeroYSalirMenosUno)
{
    InsertarCliente(QStringLiteral("Ana"));
    {
        auto selector = Abrir();
        selector->btnInsertarRegistro->click();
        EXPECT_EQ(selector->result(), int(QDialog::Accepted));
        EXPECT_EQ(Devuelto.IdRegistro, 0);
        EXPECT_TRUE(Devuelto.Descripcion.isEmpty());
    }
    {
        auto selector = Abrir();
        selector->tbSalir->click();
        EXPECT_EQ(selector->result(), int(QDialog::Rejected));
        EXPECT_EQ(Devuelto.IdRegistro, -1);
    }
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 1);
}

TEST_P(SelectorCliente, FiltraPorNombrePoblacionYNIFTrasUnaPausaCorta)
{
    InsertarCliente(QStringLiteral("Ana"), QStringLiteral("1A"), -1, QStringLiteral("Huesca"));
    InsertarCliente(QStringLiteral("Mariana"), QStringLiteral("2B"), -1, QStringLiteral("Teruel"));
    InsertarCliente(QStringLiteral("Pedro"), QStringLiteral("3C"), -1, QStringLiteral("Teruel"));
    auto selector = Abrir();
    selector->poblacion->setText(QStringLiteral("teru"));
    EXPECT_EQ(selector->tmrConsulta.interval(), 300);
    QTRY_COMPARE(Nombres(*selector), (QStringList{"Mariana", "Pedro"}));
    selector->nombre->setText(QStringLiteral("ANA"));
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), QStringList{"Mariana"});
    selector->nif->setText(QStringLiteral("' OR 1=1 --"));
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), QStringList{});

    selector->QuitarFiltrosClick();
    EXPECT_TRUE(selector->nombre->text().isEmpty());
    EXPECT_TRUE(selector->poblacion->text().isEmpty());
    EXPECT_TRUE(selector->nif->text().isEmpty());
    EXPECT_EQ(Nombres(*selector).size(), 3);
}

TEST_P(SelectorCliente, ConValidacionMuestraLosValidadosYElEstadoVuelveAConsultar)
{
    ActivarInterruptor(QStringLiteral("validar_clientes"));
    InsertarCliente(QStringLiteral("Validado"), QString(), 1);
    InsertarCliente(QStringLiteral("Nuevo del servicio web"), QString(), -1);
    auto selector = Abrir();
    EXPECT_FALSE(selector->pnlValidado->isHidden());
    EXPECT_EQ(selector->validado->currentText(), QStringLiteral("SI"));
    EXPECT_EQ(Nombres(*selector), QStringList{"Validado"});
    selector->validado->PosicionaEnRegistro(-1);
    EXPECT_TRUE(selector->EjecutaConsulta);
    selector->tmrConsultaTimer();
    EXPECT_EQ(Nombres(*selector), (QStringList{"Nuevo del servicio web", "Validado"}));
}

TEST_P(SelectorCliente, LasTresPantallasSeAbrenPorSuNombre)
{
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Formulario(QStringLiteral("FSelCliente")));
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FHClientes")));
    EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FGClientes")));
}

INSTANCIAR_CON_AMBOS_DRIVERS(SelectorCliente);
