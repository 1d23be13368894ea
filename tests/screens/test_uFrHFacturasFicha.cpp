// The invoice list page with the real invoice page: a duplicate is opened,
// saved as a new invoice and is in the list when the page closes; "Modificar"
// opens the invoice itself.
#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uFrHFacturas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

// Fixture that writes invoices straight into the database and reads back what the invoice list
// holds; INSTANCIAR_CON_AMBOS_DRIVERS at the end runs its test once for each driver.
class ListaYFichaFacturas : public PruebaPantallasDocumentos {
protected:
    // Inserts one finished invoice of the current year for the given customer, with series 1 and
    // number 1, and returns what EjecutaInsert gives back, which the test then uses as the row's
    // id. Company 2 and user 3 are fixed and every call uses the same number, so only codigo tells
    // two invoices apart.
    int Factura(const QString &codigo, int cliente)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), 3);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), cliente);
        q.Campos.AddInteger(QStringLiteral("ref_serie"), 1);
        q.Campos.AddInteger(QStringLiteral("numero"), 1);
        q.Campos.AddInteger(QStringLiteral("anyo"), QDate::currentDate().year());
        q.Campos.AddInteger(QStringLiteral("finalizado"), 1);
        q.Campos.AddDate(QStringLiteral("fecha"), QDate::currentDate());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), QStringLiteral("Bar Pepe"));
        return q.EjecutaInsert(QStringLiteral("facturas"));
    }

    // Walks the list's in-memory table from first to last record and collects each codigo. This
    // moves the table's cursor, so a caller must locate a record again before it relies on the
    // current one.
    static QStringList Codigos(TFrHFacturas *lista)
    {
        QStringList codigos;
        TQorMemTable *t = lista->HFacturas->Registros;
        for (t->First(); !t->Eof(); t->Next())
            codigos << t->FieldByName(QStringLiteral("codigo")).AsString();
        return codigos;
    }
};

} // namespace

TEST_P(ListaYFichaFacturas, DuplicarGuardaUnaFacturaNuevaYModificarAbreLaFactura)
{
    const int cliente = InsertarCliente(QStringLiteral("Bar Pepe"));
    const int original = Factura(QStringLiteral("F000001"), cliente);
    // Opens the list page by its frame name. FrameVisible then fetches the shown frame of that
    // type, and the QPointer reads null once the frame is destroyed.
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
    QPointer<TFrHFacturas> lista = FrameVisible<TFrHFacturas>();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Codigos(lista), QStringList{"F000001"});

    // Duplicar works on the current record, so the original invoice is located first.
    ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), original));
    lista->acDuplicar->trigger();
    QPointer<TFGFacturas> pagina = FrameVisible<TFGFacturas>();
    ASSERT_TRUE(pagina);
    // The invoice page takes the list's place. The list stays alive but hidden, so it can be
    // checked again after the page closes.
    EXPECT_TRUE(lista->isHidden());
    EXPECT_LE(pagina->GMaestroDetalle->IId.IValor, 0);   // a copy, not saved yet
    EXPECT_TRUE(pagina->PestanyaCabecera->cliente_nombre->text().startsWith(QStringLiteral("Bar Pepe")));
    int guardada = -1;
    // RegistroDevuelto carries the id of the record the page saved; keeping it lets the test check
    // that the list ends up on exactly that row.
    QObject::connect(pagina.data(), &TFrFrmBase::RegistroDevuelto, [&guardada](int id, const QString &) { guardada = id; });
    pagina->tbAceptar->click();
    // Procesar lets the pending events run so the page can save and close. If the page still
    // exists, the collected messages are printed with the failure.
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    // Two rows in all, and one for this customer besides the original, show that the save inserted
    // a new invoice and left the copied one as it was.
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas")), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas WHERE ref_cliente = :c AND id <> :o"),
                    {{QStringLiteral("c"), cliente}, {QStringLiteral("o"), original}}),
              QStringLiteral("1"));
    // Back in the list, which shows the new invoice without a click and stands on it.
    ASSERT_FALSE(lista->isHidden());
    // Read with no Locate in between, so these check the record the list moved to by itself after
    // the page closed.
    EXPECT_NE(lista->HFacturas->Registros->FieldByName(QStringLiteral("id")).AsInteger(), original);
    EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("ref_cliente")).AsInteger(), cliente);
    EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("id")).AsInteger(),
              guardada);
    EXPECT_EQ(Codigos(lista).size(), 2);

    // Modificar acts on the current record, so the original is located again. The page must then
    // carry that invoice's id and code, not an empty new invoice.
    ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), original));
    lista->ModificarClick();
    pagina = FrameVisible<TFGFacturas>();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->GMaestroDetalle->IId.IValor, original);
    EXPECT_EQ(pagina->PestanyaCabecera->codigo->text(), QStringLiteral("F000001"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaYFichaFacturas);
