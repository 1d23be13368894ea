// The customer record's own, without a screen: sizes, defaults of a new
// customer, a blank name. What it shares with the supplier record is in
// test_QorGTerceros.cpp.
#include "ClientesDePrueba.h"
#include "QorGClientes.h"

namespace {

// Every test here builds the record with a null first argument and the fixture's Parametros, which
// is how the record is used without a screen.
class GestorClientes : public PruebaClientes {};

const QString kIBAN = QStringLiteral("ES9121000418450200051332");

} // namespace

// A customer given only a name reads IId as -1 until GuardarRegistro assigns the new row's id. The
// columns validado, ref_tipo_pago and ref_tarifa are then read back as the text "-1".
TEST_P(GestorClientes, UnClienteNuevoSinPantallaEmpiezaSinValidarNiFormaDePagoNiTarifa)
{
    TQorGClientes cliente(nullptr, &Parametros);
    EXPECT_EQ(cliente.IId.IValor, -1);
    cliente.SNombre.SValor = QStringLiteral("Bar Paco");
    ASSERT_TRUE(cliente.GuardarRegistro());
    // The first id is kept so the second save can be shown to insert a new row instead of
    // overwriting this one.
    const int id = cliente.IId.IValor;
    EXPECT_EQ(Columna(id, QStringLiteral("validado")), QStringLiteral("-1"));
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tipo_pago")), QStringLiteral("-1"));
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tarifa")), QStringLiteral("-1"));

    // InicializarValores makes the same manager ready for the next new customer.
    cliente.InicializarValores();
    EXPECT_EQ(cliente.IId.IValor, -1);
    EXPECT_TRUE(cliente.SNombre.SValor.isEmpty());
    cliente.SNombre.SValor = QStringLiteral("Bar Manolo");
    ASSERT_TRUE(cliente.GuardarRegistro());
    // A different id together with a count of 2 proves the reset manager inserted a second
    // customer rather than updating the first.
    EXPECT_NE(cliente.IId.IValor, id);
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);
}

// Texts are stored trimmed; one longer than its column is refused, naming
// the column, and nothing is stored (never cut).
TEST_P(GestorClientes, LosTextosSeGuardanSinBlancosYLosQueNoCabenSeRechazan)
{
    // A pointer to a member lets one loop drive any text field of TQorGClientes. Guardado is
    // tested with isNull, so an empty but non-null expected text would still mean "stored, empty".
    struct Caso {
        TQorCampo TQorGClientes::*Campo;
        const char *Columna;
        QString Tecleado;
        QString Guardado;   // null: refused
    };
    // This is 22 + 20 = 42 characters, too long for the iban column.
    const QString ibanLargo = QStringLiteral("GB82WEST12345698765432") + QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // Most columns get one case on each side of their limit. " 28001 " trims to 5 characters and
    // is kept, while "280011" is 6 and refused, so trimming happens before the length check. The
    // observaciones case stores 1500 'o' once its 3 blanks are removed.
    const QVector<Caso> casos = {
        {&TQorGClientes::SCP, "cp", QStringLiteral("280011"), QString()},
        {&TQorGClientes::SCP, "cp", QStringLiteral(" 28001 "), QStringLiteral("28001")},
        {&TQorGClientes::SNIF, "nif", QStringLiteral("  X1234567L  "), QStringLiteral("X1234567L")},
        {&TQorGClientes::SNIF, "nif", QStringLiteral("123456789012345678901234"), QString()},
        {&TQorGClientes::SIBAN, "iban", kIBAN, kIBAN},   // a Spanish IBAN, 24 characters, whole
        {&TQorGClientes::SIBAN, "iban", ibanLargo, QString()},
        {&TQorGClientes::SNombre, "nombre", QString(100, QLatin1Char('N')), QString(100, QLatin1Char('N'))},
        {&TQorGClientes::SNombre, "nombre", QString(120, QLatin1Char('N')), QString()},
        {&TQorGClientes::STipo, "tipo", QStringLiteral("XY"), QString()},
        {&TQorGClientes::SObservaciones, "observaciones", QStringLiteral("  ") + QString(1500, QLatin1Char('o')) + QStringLiteral(" "),
         QString(1500, QLatin1Char('o'))},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Columna);
        // A fresh manager per case keeps Errores and IId from one case out of the next. The fixed
        // name makes the field under test the only difference between cases.
        TQorGClientes cliente(nullptr, &Parametros);
        cliente.SNombre.SValor = QStringLiteral("Cliente");
        (cliente.*(caso.Campo)).SValor = caso.Tecleado;
        if (caso.Guardado.isNull()) {
            // The row count is taken first so a refused save can be shown to have inserted
            // nothing.
            const int antes = Contar(QStringLiteral("clientes"));
            EXPECT_FALSE(cliente.GuardarRegistro());
            // Only the fragment naming the column between « » is matched, not the whole message.
            // The full error list is printed on failure.
            EXPECT_TRUE(cliente.Errores.join(QLatin1Char(' ')).contains(QStringLiteral("«%1» admite como máximo").arg(QLatin1String(caso.Columna))))
                << cliente.Errores.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Contar(QStringLiteral("clientes")), antes);
            continue;
        }
        ASSERT_TRUE(cliente.GuardarRegistro()) << cliente.Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Columna(cliente.IId.IValor, QString::fromLatin1(caso.Columna)), caso.Guardado);
    }
}

// Both a null name and three blanks save and get a positive id. Each reads back from the nombre
// column as an empty text.
TEST_P(GestorClientes, UnNombreEnBlancoSeGuardaRecortado)
{
    // Imports and the till rely on the record taking what it is given.
    for (const QString &nombre : {QString(), QStringLiteral("   ")}) {
        TQorGClientes cliente(nullptr, &Parametros);
        cliente.SNombre.SValor = nombre;
        cliente.SNIF.SValor = QStringLiteral("B1");
        ASSERT_TRUE(cliente.GuardarRegistro()) << cliente.Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(cliente.IId.IValor, 0);
        EXPECT_EQ(Columna(cliente.IId.IValor, QStringLiteral("nombre")), QString());
    }
    // Two names were tried and neither was refused, so exactly two rows exist.
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);
}

// Every TEST_P of this fixture runs once for each parameter the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(GestorClientes);
