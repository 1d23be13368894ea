// What the customer record and the supplier record do alike, each test run
// for both kinds from one table: every column there and back with the log
// of both steps, an id that does not exist, and writes that fail. What only
// one kind has is in test_QorGClientes.cpp and test_QorGProveedores.cpp.
#include "ClientesDePrueba.h"
#include "TercerosDePrueba.h"
#include "QorGClientes.h"
#include "QorGProveedores.h"

#include <functional>
#include <memory>

namespace {

// One column of the record paired with the text expected both in the stored row and in the field
// read back. Integer columns are written as plain digits with no leading zeros, so the toInt and
// QString::number round trip in Asignar and Leer gives back the same text.
struct ValorColumnaGTerceros {
    const char *Columna;
    QString Texto;   // texts; integers as digits
};

// One entry of the table that drives every test below. Crear builds a new record bound to the
// given parameters, so a test that calls it twice gets two independent objects, one to write and
// one to read.
struct TipoGestor {
    const char *Nombre;
    const char *Tabla;
    std::function<std::unique_ptr<TPSBaseRegistros>(TQorParametros *)> Crear;
    QVector<ValorColumnaGTerceros> Valores;   // every column the record writes
    const char *NoEncontrado;        // the loader's reason
    const char *MarcaDeLista;        // a column the record never writes (null: none)
};

// Built once, on the first call, and then shared by all tests. The client values use accents,
// ordinal signs, a slash and an embedded line break, so a save or load that mangled encoding or
// newlines would show up as a mismatch. The supplier keeps its bank account in five separate
// columns.
const QVector<TipoGestor> &Tipos()
{
    static const QVector<TipoGestor> tipos = {
        {"clientes", "clientes", [](TQorParametros *p) { return std::make_unique<TQorGClientes>(nullptr, p); },
         {
             {"validado", QStringLiteral("1")},
             {"ref_tipo_pago", QStringLiteral("4")},
             {"ref_tarifa", QStringLiteral("2")},
             {"nombre", QStringLiteral("Panadería Núñez")},
             {"nombre_fiscal", QStringLiteral("Núñez e Hijos S.L.")},
             {"direccion", QStringLiteral("C/ Mayor 1, 2º B")},
             {"poblacion", QStringLiteral("Alcalá de Henares")},
             {"provincia", QStringLiteral("Madrid")},
             {"cp", QStringLiteral("28801")},
             {"email", QStringLiteral("pedidos@nunez.es")},
             {"web", QStringLiteral("www.nunez.es")},
             {"nif", QStringLiteral("B12345678")},
             {"tel1", QStringLiteral("918 000 001")},
             {"tel2", QStringLiteral("600 000 002")},
             {"tel3", QStringLiteral("918 000 003")},
             {"fax", QStringLiteral("918 000 004")},
             {"observaciones", QStringLiteral("Reparto martes.\nNo antes de las 9.")},
             {"tipo", QStringLiteral("E")},
             {"residencia", QStringLiteral("R")},
             {"iban", QStringLiteral("ES9121000418450200051332")},
         },
         "El identificador no corresponde con el de ningun cliente", "seleccionado"},
        {"proveedores", "proveedores", [](TQorParametros *p) { return std::make_unique<TQorGProveedores>(nullptr, p); },
         {
             {"nombre", QStringLiteral("Harinas Núñez S.L.")},
             {"direccion", QStringLiteral("Pol. Malpica, calle B 7")},
             {"poblacion", QStringLiteral("Zaragoza")},
             {"provincia", QStringLiteral("Zaragoza")},
             {"cp", QStringLiteral("50016")},
             {"email", QStringLiteral("pedidos@harinas.es")},
             {"web", QStringLiteral("www.harinas.es")},
             {"nif", QStringLiteral("B50000001")},
             {"tel1", QStringLiteral("976 000 001")},
             {"tel2", QStringLiteral("600 000 002")},
             {"tel3", QStringLiteral("976 000 003")},
             {"fax", QStringLiteral("976 000 004")},
             {"observaciones", QStringLiteral("Sirve los lunes.\nPago a 30 días.")},
             {"tipo", QStringLiteral("E")},
             {"residencia", QStringLiteral("R")},
             {"ref_tipo_pago", QStringLiteral("4")},
             {"tipo_proveedor", QStringLiteral("1")},
             {"iban_pais", QStringLiteral("ES")},
             {"iban_dc", QStringLiteral("91")},
             {"entidad", QStringLiteral("2100")},
             {"oficina", QStringLiteral("0418")},
             {"dc", QStringLiteral("45")},
             {"cuenta", QStringLiteral("0200051332")},
         },
         "El identificador no corresponde con el de ningun proveedor", nullptr},
    };
    return tipos;
}

// The field of the record for that column.
TQorCampo &Campo(TPSBaseRegistros &gestor, const QString &columna)
{
    // Linear search of ListaCampos by column name; the first field whose SCampo matches is
    // returned.
    for (TQorCampo *campo : gestor.ListaCampos)
        if (campo->SCampo == columna)
            return *campo;
    // A missing column fails the test without stopping it. The shared static field lets the caller
    // still assign and read. Because it is shared, a later read of any missing column returns
    // whatever was last assigned to one.
    ADD_FAILURE() << "sin campo " << columna.toStdString();
    static TQorCampo ninguno;
    return ninguno;
}

void Asignar(TPSBaseRegistros &gestor, const QString &columna, const QString &texto)
{
    TQorCampo &campo = Campo(gestor, columna);
    // Integer fields take texto.toInt(), so "4" becomes 4; text that is not a number becomes 0.
    // Every other field type gets the text unchanged.
    if (campo.TTipoCampo == TQorTipoCampo::wvInteger)
        campo.IValor = texto.toInt();
    else
        campo.SValor = texto;
}

QString Leer(TPSBaseRegistros &gestor, const QString &columna)
{
    const TQorCampo &campo = Campo(gestor, columna);
    // The inverse of Asignar. For example, IValor 2 prints as "2", which matches the "2" in the
    // table.
    return campo.TTipoCampo == TQorTipoCampo::wvInteger ? QString::number(campo.IValor) : campo.SValor;
}

class GestorTercero : public PruebaTerceros<PruebaClientes> {
protected:
    // Runs the lambda once for each entry of Tipos(), through the base fixture's ParaCadaTipo.
    template <class Prueba> void ParaCadaTipo(Prueba prueba) { PruebaTerceros::ParaCadaTipo(Tipos(), prueba); }

    // Inserts a row holding only nombre directly in the table, without going through the record,
    // and returns its id.
    int Insertar(const TipoGestor &tipo, const QString &nombre)
    {
        return InsertarFila(QString::fromLatin1(tipo.Tabla), QStringLiteral("nombre"), nombre);
    }

    // Reads the stored column straight from the database, so the checks see what was written
    // rather than what the object holds in memory.
    QString ColumnaDe(const TipoGestor &tipo, int id, const QString &columna)
    {
        return Columna(id, columna, QString::fromLatin1(tipo.Tabla));
    }

    int ContarDe(const TipoGestor &tipo) { return Contar(QString::fromLatin1(tipo.Tabla)); }
};

} // namespace

TEST_P(GestorTercero, CadaColumnaSeGuardaYSeLeeIgual)
{
    ParaCadaTipo([&](const TipoGestor &tipo) {
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        // Every column in Valores is assigned before the first save, so the insert writes all of
        // them at once.
        const std::unique_ptr<TPSBaseRegistros> nuevo = tipo.Crear(&Parametros);
        for (const ValorColumnaGTerceros &v : tipo.Valores)
            Asignar(*nuevo, QString::fromLatin1(v.Columna), v.Texto);
        // On failure, the record's Errores are printed one per line.
        ASSERT_TRUE(nuevo->GuardarRegistro()) << nuevo->Errores.join(QLatin1Char('\n')).toStdString();
        // The save fills IId with the new row's id; a positive value shows that an insert
        // happened.
        const int id = nuevo->IId.IValor;
        ASSERT_GT(id, 0);
        for (const ValorColumnaGTerceros &v : tipo.Valores)
            EXPECT_EQ(ColumnaDe(tipo, id, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;

        // A second object loads the row, so its values come from the database and not from the
        // object that wrote them.
        const std::unique_ptr<TPSBaseRegistros> leido = tipo.Crear(&Parametros);
        leido->CargarRegistro(id);
        EXPECT_EQ(leido->IId.IValor, id);
        EXPECT_TRUE(leido->Errores.isEmpty());
        for (const ValorColumnaGTerceros &v : tipo.Valores)
            EXPECT_EQ(Leer(*leido, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;

        // A change is written to the same row, the others kept, and the log
        // tells the insert from the change.
        Asignar(*leido, QStringLiteral("tel1"), QStringLiteral("911 111 111"));
        // Saving a loaded record updates its row. An unchanged IId and a row count of 1 show that
        // no second row was inserted.
        ASSERT_TRUE(leido->GuardarRegistro());
        EXPECT_EQ(leido->IId.IValor, id);
        EXPECT_EQ(ContarDe(tipo), 1);
        for (const ValorColumnaGTerceros &v : tipo.Valores)
            if (QLatin1String(v.Columna) != QLatin1String("tel1"))
                EXPECT_EQ(ColumnaDe(tipo, id, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;
        EXPECT_EQ(ColumnaDe(tipo, id, QStringLiteral("tel1")), QStringLiteral("911 111 111"));
        // One save inserted and one modified, so the log holds exactly one entry of each for this
        // table and id.
        for (const char *accion : {"Inserta", "Modifica"})
            EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = '%1' AND accion = '%2' AND id_registro = %3")
                                 .arg(tabla, QLatin1String(accion))
                                 .arg(id)),
                      1)
                << accion;
        // The mark of the list is never written by the record.
        if (tipo.MarcaDeLista)
            EXPECT_EQ(ColumnaDe(tipo, id, QString::fromLatin1(tipo.MarcaDeLista)), QStringLiteral("0"));
    });
}

TEST_P(GestorTercero, UnIdQueNoExisteVaciaLosCamposYElGuardadoCreaOtro)
{
    ParaCadaTipo([&](const TipoGestor &tipo) {
        // Gives the table a real row, so the missing id, existente + 100, is tested next to
        // existing data.
        const int existente = Insertar(tipo, QStringLiteral("Existente"));
        const std::unique_ptr<TPSBaseRegistros> gestor = tipo.Crear(&Parametros);
        // Loading an id with no row leaves IId at 0 and clears the fields, instead of keeping
        // leftovers from the record's defaults.
        gestor->CargarRegistro(existente + 100);
        EXPECT_EQ(gestor->IId.IValor, 0);
        // Every field emptied: integers 0, texts empty.
        for (const TQorCampo *campo : gestor->ListaCampos) {
            if (campo->TTipoCampo == TQorTipoCampo::wvInteger)
                EXPECT_EQ(campo->IValor, 0) << campo->SCampo.toStdString();
            else if (campo->TTipoCampo == TQorTipoCampo::wvString)
                EXPECT_TRUE(campo->SValor.isEmpty()) << campo->SCampo.toStdString();
        }
        // QStringList::contains matches whole entries, so Errores must hold the type's reason
        // exactly, as one element.
        EXPECT_TRUE(gestor->Errores.contains(QString::fromLatin1(tipo.NoEncontrado)));

        // After the failed load, the save inserts a new row with a larger id and leaves the
        // existing row's nombre as it was.
        Asignar(*gestor, QStringLiteral("nombre"), QStringLiteral("Nuevo"));
        ASSERT_TRUE(gestor->GuardarRegistro());
        EXPECT_GT(gestor->IId.IValor, existente);
        EXPECT_EQ(ColumnaDe(tipo, existente, QStringLiteral("nombre")), QStringLiteral("Existente"));
    });
}

TEST_P(GestorTercero, UnFalloAlEscribirSeInformaYNoCuentaComoGuardado)
{
    ParaCadaTipo([&](const TipoGestor &tipo) {
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        // Deleted by another station while it was on screen.
        const int id = Insertar(tipo, QStringLiteral("Borrado fuera"));
        const std::unique_ptr<TPSBaseRegistros> gestor = tipo.Crear(&Parametros);
        gestor->CargarRegistro(id);
        // Removes every row of the table behind the back of the record that loaded one of them.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM ") + tabla);
        Asignar(*gestor, QStringLiteral("nombre"), QStringLiteral("Cambiado"));
        // The update finds no row, so the save reports false and says the row no longer exists.
        EXPECT_FALSE(gestor->GuardarRegistro());
        EXPECT_TRUE(gestor->Errores.join(QString()).contains(QStringLiteral("ya no existe en la base de datos")));
        EXPECT_EQ(ContarDe(tipo), 0);
        // Neither the direct InsertarFila nor the failed update leaves a log entry.
        EXPECT_EQ(Contar(QStringLiteral("logs")), 0);

        // A text longer than its column is refused, naming it, and nothing is stored.
        const std::unique_ptr<TPSBaseRegistros> largo = tipo.Crear(&Parametros);
        Asignar(*largo, QStringLiteral("nombre"), QStringLiteral("Largo"));
        // "500011" has six characters. The test expects this to exceed the cp column, and the
        // refusal to name the column between « and ».
        Asignar(*largo, QStringLiteral("cp"), QStringLiteral("500011"));
        EXPECT_FALSE(largo->GuardarRegistro());
        EXPECT_TRUE(largo->Errores.join(QLatin1Char(' ')).contains(QStringLiteral("«cp»")))
            << largo->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ContarDe(tipo), 0);

        // The database refuses the statement: the reason is kept, the new id is not.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE ") + tabla);
        // With the table dropped, the database itself refuses the insert.
        const std::unique_ptr<TPSBaseRegistros> nuevo = tipo.Crear(&Parametros);
        Asignar(*nuevo, QStringLiteral("nombre"), QStringLiteral("Sin tabla"));
        EXPECT_FALSE(nuevo->GuardarRegistro());
        // After the refused insert, IId is -1: not a new id, and not the 0 that a failed load
        // leaves.
        EXPECT_EQ(nuevo->IId.IValor, -1);
        EXPECT_TRUE(nuevo->Errores.join(QString()).contains(QStringLiteral("Error al ejecutar la consulta")));
        EXPECT_EQ(Contar(QStringLiteral("logs")), 0);
    });
}

// Instantiates the parameterised suite; each TEST_P above runs once for each parameter the macro
// supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(GestorTercero);
