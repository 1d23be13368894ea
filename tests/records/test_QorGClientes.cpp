// The customer record without a screen: every column there and back, sizes,
// defaults of a new customer, refusals and failures that must not pass for a save.
#include "ClientesDePrueba.h"
#include "QorGClientes.h"

namespace {

class GestorClientes : public PruebaClientes {};

struct ValorColumna {
    TQorCampo TQorGClientes::*Campo;
    const char *Columna;
    QString Texto;   // texts; integers as digits
};

const QString kIBAN = QStringLiteral("ES9121000418450200051332");

QVector<ValorColumna> ValoresCompletos()
{
    return {
        {&TQorGClientes::IValidado, "validado", QStringLiteral("1")},
        {&TQorGClientes::IRef_Tipo_Pago, "ref_tipo_pago", QStringLiteral("4")},
        {&TQorGClientes::IRef_Tarifa, "ref_tarifa", QStringLiteral("2")},
        {&TQorGClientes::SNombre, "nombre", QStringLiteral("Panadería Núñez")},
        {&TQorGClientes::SNombre_Fiscal, "nombre_fiscal", QStringLiteral("Núñez e Hijos S.L.")},
        {&TQorGClientes::SDireccion, "direccion", QStringLiteral("C/ Mayor 1, 2º B")},
        {&TQorGClientes::SPoblacion, "poblacion", QStringLiteral("Alcalá de Henares")},
        {&TQorGClientes::SProvincia, "provincia", QStringLiteral("Madrid")},
        {&TQorGClientes::SCP, "cp", QStringLiteral("28801")},
        {&TQorGClientes::SEMail, "email", QStringLiteral("pedidos@nunez.es")},
        {&TQorGClientes::SWeb, "web", QStringLiteral("www.nunez.es")},
        {&TQorGClientes::SNIF, "nif", QStringLiteral("B12345678")},
        {&TQorGClientes::STelefono1, "tel1", QStringLiteral("918 000 001")},
        {&TQorGClientes::STelefono2, "tel2", QStringLiteral("600 000 002")},
        {&TQorGClientes::STelefono3, "tel3", QStringLiteral("918 000 003")},
        {&TQorGClientes::SFax, "fax", QStringLiteral("918 000 004")},
        {&TQorGClientes::SObservaciones, "observaciones", QStringLiteral("Reparto martes.\nNo antes de las 9.")},
        {&TQorGClientes::STipo, "tipo", QStringLiteral("E")},
        {&TQorGClientes::SResidencia, "residencia", QStringLiteral("R")},
        {&TQorGClientes::SIBAN, "iban", kIBAN},
    };
}

void Asignar(TQorGClientes &c, const ValorColumna &v)
{
    TQorCampo &campo = c.*(v.Campo);
    if (campo.TTipoCampo == TQorTipoCampo::wvInteger)
        campo.IValor = v.Texto.toInt();
    else
        campo.SValor = v.Texto;
}

QString Leer(TQorGClientes &c, const ValorColumna &v)
{
    const TQorCampo &campo = c.*(v.Campo);
    return campo.TTipoCampo == TQorTipoCampo::wvInteger ? QString::number(campo.IValor) : campo.SValor;
}

} // namespace

TEST_P(GestorClientes, CadaColumnaSeGuardaYSeLeeIgual)
{
    TQorGClientes nuevo(nullptr, &Parametros);
    for (const ValorColumna &v : ValoresCompletos())
        Asignar(nuevo, v);
    ASSERT_TRUE(nuevo.GuardarRegistro()) << nuevo.Errores.join(QLatin1Char('\n')).toStdString();
    const int id = nuevo.IId.IValor;
    ASSERT_GT(id, 0);
    for (const ValorColumna &v : ValoresCompletos())
        EXPECT_EQ(Columna(id, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;

    TQorGClientes leido(nullptr, &Parametros);
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.IId.IValor, id);
    EXPECT_TRUE(leido.Errores.isEmpty());
    for (const ValorColumna &v : ValoresCompletos())
        EXPECT_EQ(Leer(leido, v), v.Texto) << v.Columna;

    // A change is written to the same row, and the log tells both steps apart.
    leido.STelefono1.SValor = QStringLiteral("911 111 111");
    ASSERT_TRUE(leido.GuardarRegistro());
    EXPECT_EQ(leido.IId.IValor, id);
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 1);
    EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QStringLiteral("911 111 111"));
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'clientes' AND accion = 'Inserta' AND id_registro = ") +
                     QString::number(id)),
              1);
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'clientes' AND accion = 'Modifica' AND id_registro = ") +
                     QString::number(id)),
              1);
    // The mark of the list is never written by the record.
    EXPECT_EQ(Columna(id, QStringLiteral("seleccionado")), QStringLiteral("0"));
}

TEST_P(GestorClientes, UnClienteNuevoSinPantallaEmpiezaSinValidarNiFormaDePagoNiTarifa)
{
    TQorGClientes cliente(nullptr, &Parametros);
    EXPECT_EQ(cliente.IId.IValor, -1);
    cliente.SNombre.SValor = QStringLiteral("Bar Paco");
    ASSERT_TRUE(cliente.GuardarRegistro());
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
    EXPECT_NE(cliente.IId.IValor, id);
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);
}

// Texts are stored trimmed; one longer than its column is refused, naming
// the column, and nothing is stored (never cut).
TEST_P(GestorClientes, LosTextosSeGuardanSinBlancosYLosQueNoCabenSeRechazan)
{
    struct Caso {
        TQorCampo TQorGClientes::*Campo;
        const char *Columna;
        QString Tecleado;
        QString Guardado;   // null: refused
    };
    const QString ibanLargo = QStringLiteral("GB82WEST12345698765432") + QStringLiteral("ABCDEFGHIJKLMNOPQRST");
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
        TQorGClientes cliente(nullptr, &Parametros);
        cliente.SNombre.SValor = QStringLiteral("Cliente");
        (cliente.*(caso.Campo)).SValor = caso.Tecleado;
        if (caso.Guardado.isNull()) {
            const int antes = Contar(QStringLiteral("clientes"));
            EXPECT_FALSE(cliente.GuardarRegistro());
            EXPECT_TRUE(cliente.Errores.join(QLatin1Char(' ')).contains(QStringLiteral("«%1» admite como máximo").arg(QLatin1String(caso.Columna))))
                << cliente.Errores.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Contar(QStringLiteral("clientes")), antes);
            continue;
        }
        ASSERT_TRUE(cliente.GuardarRegistro()) << cliente.Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Columna(cliente.IId.IValor, QString::fromLatin1(caso.Columna)), caso.Guardado);
    }
}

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
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);
}

TEST_P(GestorClientes, UnIdQueNoExisteVaciaLosCamposYElGuardadoCreaOtroCliente)
{
    const int existente = InsertarCliente(QStringLiteral("Existente"));
    TQorGClientes cliente(nullptr, &Parametros);
    cliente.CargarRegistro(existente + 100);
    EXPECT_EQ(cliente.IId.IValor, 0);
    EXPECT_EQ(cliente.IValidado.IValor, 0);
    EXPECT_TRUE(cliente.SNombre.SValor.isEmpty());
    EXPECT_TRUE(cliente.Errores.contains(QStringLiteral("El identificador no corresponde con el de ningun cliente")));

    cliente.SNombre.SValor = QStringLiteral("Nuevo");
    ASSERT_TRUE(cliente.GuardarRegistro());
    EXPECT_GT(cliente.IId.IValor, existente);
    EXPECT_EQ(Columna(existente, QStringLiteral("nombre")), QStringLiteral("Existente"));
}

TEST_P(GestorClientes, UnFalloAlEscribirSeInformaYNoCuentaComoGuardado)
{
    // A customer deleted by another station while it was on screen.
    const int id = InsertarCliente(QStringLiteral("Borrado fuera"));
    TQorGClientes cliente(nullptr, &Parametros);
    cliente.CargarRegistro(id);
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM clientes"));
    cliente.SNombre.SValor = QStringLiteral("Cambiado");
    EXPECT_FALSE(cliente.GuardarRegistro());
    EXPECT_TRUE(cliente.Errores.join(QString()).contains(QStringLiteral("ya no existe en la base de datos")));
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);

    // The database refuses the statement: the reason is kept, the new id is not.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE clientes"));
    TQorGClientes nuevo(nullptr, &Parametros);
    nuevo.SNombre.SValor = QStringLiteral("Sin tabla");
    EXPECT_FALSE(nuevo.GuardarRegistro());
    EXPECT_EQ(nuevo.IId.IValor, -1);
    EXPECT_TRUE(nuevo.Errores.join(QString()).contains(QStringLiteral("Error al ejecutar la consulta")));
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(GestorClientes);
