// The imports: comma-separated text as RFC 4180 reads it, the customer file
// (header, quotes, accents, fields by position, a bad line reported and
// passed), the Access reader on a real Access file, and the ESTPV mapping of
// customers, suppliers and articles fed through the reader's interface.
#include "ClientesDePrueba.h"
#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorGProveedores.h"
#include "QorImportaciones.h"
#include "QorLectorAccess.h"
#include "QorTextoCSV.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>

namespace {

// ------------------------------------------------------------- CSV --------

struct CasoCSV {
    // One row of the table below: nombre labels failures through SCOPED_TRACE, campos holds the
    // expected fields of each parsed row, and lineas holds the line on which each of those rows
    // starts, index for index.
    const char *nombre;
    QString texto;
    QList<QStringList> campos;
    QList<int> lineas;
};

TEST(TextoCSV, LeeComoRFC4180)
{
    const QList<CasoCSV> casos = {
        {"simple", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
        {"sin fin de línea", "a,b", {{"a", "b"}}, {1}},
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"coma entre comillas", "1,\"Pérez, Juan\",x", {{"1", "Pérez, Juan", "x"}}, {1}},
        {"comillas dobladas", "\"di \"\"hola\"\"\",b", {{"di \"hola\"", "b"}}, {1}},
        {"blancos son parte del campo", "Juan Pérez , b", {{"Juan Pérez ", " b"}}, {1}},
        {"campos vacíos", ",,\n\"\",x", {{"", "", ""}, {"", "x"}}, {1, 2}},
        {"salto dentro de comillas", "\"l1\nl2\",a\nb,c", {{"l1\nl2", "a"}, {"b", "c"}}, {1, 3}},
        {"líneas en blanco fuera", "a\n\n\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"comilla sin cerrar", "a,\"bc", {{"a", "bc"}}, {1}},
    };
    for (const CasoCSV &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QList<TQorFilaCSV> filas = LeerCSV(caso.texto);
        // ASSERT rather than EXPECT, so a case with the wrong row count stops before the loop
        // indexes past the end of caso.campos or caso.lineas.
        ASSERT_EQ(filas.size(), caso.campos.size());
        for (int i = 0; i < filas.size(); ++i) {
            EXPECT_EQ(filas.at(i).Campos, caso.campos.at(i));
            EXPECT_EQ(filas.at(i).Linea, caso.lineas.at(i));
        }
    }
}

TEST(TextoCSV, LaMarcaDeOrdenDiceLaCodificacionYSinEllaWindows1252SiNoEsUTF8)
{
    const QString texto = QStringLiteral("Muñoz,Ávila");
    // WriteBom puts the UTF-16LE mark in front of the bytes, so the decoder has to go by the mark
    // rather than by guessing.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(DecodificarTextoFichero(QByteArray(utf16.encode(texto))), texto);
    // With a UTF-8 mark in front, the expected result has no mark, so the decoder must strip it as
    // well as decode.
    EXPECT_EQ(DecodificarTextoFichero("\xEF\xBB\xBF" + texto.toUtf8()), texto);
    EXPECT_EQ(DecodificarTextoFichero(texto.toUtf8()), texto);
    // The lone high bytes are not valid UTF-8, so this input takes the Windows-1252 path. The
    // expectation shows the last byte becoming the euro sign.
    EXPECT_EQ(DecodificarTextoFichero(QByteArray("Mu\xF1oz,\xC1vila \x80")), texto + QStringLiteral(" €"));
}

TEST(TextoCSV, UnaCabeceraSeReconoceYUnClienteNo)
{
    // value(0) yields an empty row when LeerCSV returns none, so the lambda never indexes an empty
    // list.
    const auto campos = [](const QString &linea) { return LeerCSV(linea).value(0).Campos; };
    EXPECT_TRUE(TQorImportacionClientesCSV::EsCabecera(
        campos("Código,Nombre,NIF,Dirección,C.P.,Población,Provincia,Teléfono 1,Teléfono 2,Fax,,,,,Observaciones")));
    EXPECT_TRUE(TQorImportacionClientesCSV::EsCabecera(campos("id,NOMBRE,CIF,DOMICILIO")));
    EXPECT_FALSE(TQorImportacionClientesCSV::EsCabecera(
        campos("7,Nombre Apellido,12345678Z,C/ Mayor 1,28001,Madrid,Madrid,910000000,,,,,,,")));
    // An empty field list must not count as a header.
    EXPECT_FALSE(TQorImportacionClientesCSV::EsCabecera({}));
}

// ----------------------------------------------------- customer file ------

class ImportacionClientes : public PruebaClientes {
protected:
    // Writes the bytes to clientes.csv in the test folder and returns its path. EXPECT is used
    // because gtest's ASSERT cannot be used in a function that returns a value. The QFile closes
    // when it leaves scope, before the caller's import opens the path.
    QString Fichero(const QByteArray &bytes)
    {
        const QString ruta = Carpeta() + QStringLiteral("/clientes.csv");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // Returns the ten selected columns of the customer with that exact name. It returns an empty
    // list when the query fails or finds no row, so the comparisons that follow fail instead of
    // reading a missing row.
    QStringList Fila(const QString &nombre)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT nombre, nif, direccion, cp, poblacion, provincia, tel1, tel2, fax, "
                                          "observaciones FROM clientes WHERE nombre = :n"),
                           {{QStringLiteral("n"), nombre}}) ||
            q.IsEmpty())
            return {};
        QStringList valores;
        // Ten is the number of columns in the SELECT above, from nombre to observaciones.
        for (int i = 0; i < 10; ++i)
            valores << q.Campo(i).AsString();
        return valores;
    }
};

TEST_P(ImportacionClientes, CabeceraComillasYAcentosDanLosClientesCorrectos)
{
    // Written by a Windows spreadsheet: code page 1252, CRLF, a header line.
    const QString texto = QStringLiteral(
        "Codigo,Nombre,NIF,Direccion,CP,Poblacion,Provincia,Telefono1,Telefono2,Fax,a,b,c,d,Observaciones\r\n"
        "1,\"Muñoz, Hermanos S.L.\",B1234,\"C/ Álamo 3, 2º\",28001,Alcalá de Henares,Madrid,911,622,933,x,x,x,x,\"Paga \"\"al contado\"\"\"\r\n"
        "2,José Núñez,5555Z,Plaza 1,41001,Sevilla,Sevilla,,,,,,,,\r\n");
    TQorImportacionClientesCSV importacion(&Parametros);
    // The text goes through TextoAAnsi before it is written, so the importer gets the
    // spreadsheet's bytes and must decode them itself.
    const TQorResultadoImportacion r = importacion.ImportarFichero(Fichero(TextoAAnsi(texto)));
    EXPECT_TRUE(r.Correcta()) << r.Mensaje().toStdString();
    // A clean import must give this exact message, with the two dots.
    EXPECT_EQ(r.Mensaje(), QStringLiteral("Lectura Exitosa.."));
    // Two customers: the header line is recognised and skipped, not counted.
    EXPECT_EQ(r.Importados, 2);
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 2); // the header is no customer
    // Fields go by position: name, NIF, address, postcode, town, province, two phones and a fax.
    // The four unused columns are skipped and the fifteenth is the remarks. The quoted comma and
    // the doubled quotes come back as plain text.
    EXPECT_EQ(Fila(QStringLiteral("Muñoz, Hermanos S.L.")),
              (QStringList{"Muñoz, Hermanos S.L.", "B1234", "C/ Álamo 3, 2º", "28001", "Alcalá de Henares", "Madrid", "911",
                           "622", "933", "Paga \"al contado\""}));
    // A name of two words without quotes is one field: nothing shifts.
    EXPECT_EQ(Fila(QStringLiteral("José Núñez")),
              (QStringList{"José Núñez", "5555Z", "Plaza 1", "41001", "Sevilla", "Sevilla", "", "", "", ""}));
}

TEST_P(ImportacionClientes, UnaLineaMalaSeInformaConSuNumeroYLaImportacionSigue)
{
    const QString texto = QStringLiteral("1,Primero,,,,,,,,,,,,,\n"
                                         "2,Corto,B1\n"
                                         "3,Catorce,,,,,,,,,,,,\n"
                                         "4,Último,,,,,,,,,,,,,obs\n");
    TQorImportacionClientesCSV importacion(&Parametros);
    // ImportarTexto takes the text directly, skipping the file and its decoding.
    const TQorResultadoImportacion r = importacion.ImportarTexto(texto);
    EXPECT_EQ(r.Importados, 2);
    ASSERT_EQ(r.Errores.size(), 2);
    // Only the start is checked, since this message may go on after the field count.
    EXPECT_TRUE(r.Errores.at(0).startsWith(QStringLiteral("Línea 2: tiene 3 campos"))) << r.Errores.at(0).toStdString();
    EXPECT_EQ(r.Errores.at(1), QStringLiteral("Línea 3: tiene 14 campos y se necesitan 15"));
    // The summary message begins with the first error, so a caller sees which line failed.
    EXPECT_TRUE(r.Mensaje().startsWith(QStringLiteral("Ocurrio un Error: Línea 2"))) << r.Mensaje().toStdString();
    // value(9) is the remarks column. It is empty if the row is missing, so the check still fails
    // cleanly.
    EXPECT_EQ(Fila(QStringLiteral("Último")).value(9), QStringLiteral("obs"));
    // The good line before the bad ones is kept: one bad line does not roll back or stop the
    // import.
    EXPECT_FALSE(Fila(QStringLiteral("Primero")).isEmpty());
}

TEST_P(ImportacionClientes, UnFicheroQueNoSeAbreSeInforma)
{
    TQorImportacionClientesCSV importacion(&Parametros);
    const TQorResultadoImportacion r = importacion.ImportarFichero(Carpeta() + QStringLiteral("/no_existe.csv"));
    // A file that cannot be opened gives a result message, not an exception, and nothing is
    // written.
    EXPECT_TRUE(r.Mensaje().startsWith(QStringLiteral("Ocurrio un Error: No se puede abrir el fichero")));
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 0);
}

// TEST_P cases run only once the parameterised suite is instantiated here.
INSTANCIAR_CON_AMBOS_DRIVERS(ImportacionClientes);

// ------------------------------------------------------- Access file ------

QString FicheroFruta() { return QStringLiteral(CORVENA_DATOS_PRUEBA "/fruit.mdb"); }

TEST(LectorAccess, LaCabeceraDaVersionYPaginaDeCodigos)
{
    const TQorLectorAccess::TCabecera c = TQorLectorAccess::LeerCabecera(FicheroFruta());
    EXPECT_TRUE(c.Valida);
    EXPECT_EQ(c.Version, 1); // Jet 4
    EXPECT_EQ(c.PaginaCodigos, 1252);
    // The conversion settings come from the header's code page, which is read as 1252 just above.
    EXPECT_EQ(TQorLectorAccess::EntornoConversion(c), (QStringList{"MDBICONV=UTF-8", "MDB_JET3_CHARSET=CP1252"}));
    // A plain text file has no Access header, so Valida is false.
    EXPECT_FALSE(TQorLectorAccess::LeerCabecera(QStringLiteral(CORVENA_DATOS_PRUEBA "/README.md")).Valida);
}

TEST(LectorAccess, ListaLasTablasYLasFilasDeUnFicheroReal)
{
    // Reading tables needs the mdb-export program on the PATH. Without it the test stops here with
    // a hint instead of a confusing reader error.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        << "falta mdbtools (scripts/dependencias.sh)";
    TQorLectorAccess lector(FicheroFruta());
    // Tables come back in the file's order, not sorted.
    EXPECT_EQ(lector.Tablas(), (QStringList{"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));

    const TQorTablaOrigen fruta = lector.LeerTabla(QStringLiteral("Fruit"));
    EXPECT_EQ(fruta.Columnas, (QStringList{"Fruit", "Fiber", "Fat", "Protien", "Sugar", "Vit A", "Vit C", "Vit B1",
                                           "Vit B2", "Vit B6", "Vit E"}));
    ASSERT_EQ(fruta.Filas.size(), 37);
    EXPECT_EQ(fruta.Filas.first().Campos, (QStringList{"Apple", "2", "0", "0", "12", "2", "15", "0", "0", "0", "0"}));
    // Linea numbers data rows from 1, so the column names are not counted as a row.
    EXPECT_EQ(fruta.Filas.first().Linea, 1);
    EXPECT_EQ(fruta.Filas.last().Campos.first(), QStringLiteral("Tomato"));
    EXPECT_EQ(fruta.Filas.last().Linea, 37);
    // Columna finds a column regardless of case. "vit a" matches "Vit A" at zero-based index 5,
    // after Fruit, Fiber, Fat, Protien and Sugar.
    EXPECT_EQ(fruta.Columna(QStringLiteral("vit a")), 5);

    // A name with a blank or a slash is one argument, never split nor read as a path.
    const TQorTablaOrigen pan = lector.LeerTabla(QStringLiteral("Muffin/Bread"));
    EXPECT_EQ(pan.Columnas, QStringList{"fruit"});
    EXPECT_EQ(pan.Filas.size(), 13);
    EXPECT_EQ(lector.LeerTabla(QStringLiteral("Fruit Salad")).Filas.value(0).Campos, QStringList{"Apple"});
}

TEST(LectorAccess, UnaTablaOUnFicheroQueNoSeLeenSonUnError)
{
    TQorLectorAccess lector(FicheroFruta());
    // The try/catch checks the message, not just the type: ADD_FAILURE fires only when no
    // exception came, and the message must name the missing table.
    try {
        lector.LeerTabla(QStringLiteral("Clientes"));
        ADD_FAILURE() << "sin error";
    } catch (const EQorExcepcion &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Clientes"))) << e.Message().toStdString();
    }
    TQorLectorAccess otro(QStringLiteral(CORVENA_DATOS_PRUEBA "/README.md"));
    // A file that is not Access fails as soon as its tables are listed.
    EXPECT_THROW(otro.Tablas(), EQorExcepcion);
}

// --------------------------------------------------------- ESTPV ---------

// Rows given by the test, through the same interface as the Access file.
class LectorEnMemoria : public IQorLectorTablas {
public:
    // Tables keyed by name. Since QMap keeps keys sorted, Tablas() lists them alphabetically,
    // unlike the Access reader.
    QMap<QString, TQorTablaOrigen> Tablas_;
    // Numbers rows from 1, as the Access reader does. QMap::insert replaces a table of the same
    // name, which lets a test swap in a different Clientes table after SetUp.
    void Anadir(const QString &tabla, const QStringList &columnas, const QList<QStringList> &filas)
    {
        TQorTablaOrigen t;
        t.Nombre = tabla;
        t.Columnas = columnas;
        for (int i = 0; i < filas.size(); ++i)
            t.Filas << TQorFilaCSV{i + 1, filas.at(i)};
        Tablas_.insert(tabla, t);
    }
    QStringList Tablas() override { return Tablas_.keys(); }
    TQorTablaOrigen LeerTabla(const QString &tabla) override
    {
        // A missing table throws EQorExcepcion naming it, matching the Access reader's behaviour
        // in the test above.
        if (!Tablas_.contains(tabla))
            throw EQorExcepcion(QStringLiteral("No existe la tabla ") + tabla);
        return Tablas_.value(tabla);
    }
};

class AltaProveedoresDePrueba : public IQorAltaProveedores {
public:
    explicit AltaProveedoresDePrueba(QList<TQorDatosProveedor> *destino) : destino_(destino) {}
    // Refuses a supplier with an empty name and returns the message the import is expected to
    // report. Every other supplier is appended to the caller's list.
    bool GuardarProveedor(const TQorDatosProveedor &datos, QString &error) override
    {
        if (datos.Nombre.isEmpty()) {
            error = QStringLiteral("Debe indicar un nombre");
            return false;
        }
        destino_->append(datos);
        return true;
    }

private:
    // Not owned: it points at the fixture's proveedores list, which outlives each import run
    // inside a test.
    QList<TQorDatosProveedor> *destino_;
};

class ProgresoGrabado : public IQorProgresoImportacion {
public:
    // Each progress call is recorded as one string, so a test can compare the whole sequence of
    // labels, maximums and steps at once.
    QStringList Pasos;
    void Etiqueta(const QString &texto) override { Pasos << texto; }
    void Maximo(int maximo) override { Pasos << QStringLiteral("max %1").arg(maximo); }
    void Avanzar() override { Pasos << QStringLiteral("+"); }
};

// "Otra" is an extra column that the customer mapping must ignore.
const QStringList kColumnasClientes = {"Nombre", "NIF", "Direccion", "CP", "Poblacion", "Provincia",
                                       "Telefono", "Telefono2", "Fax", "Observaciones", "Otra"};
const QStringList kColumnasProveedores = {"Nombre", "NIF",       "Direccion", "CP",       "Poblacion",    "Provincia",
                                          "Telefono", "Telefono2", "Fax",     "Contacto", "Observaciones"};
const QStringList kColumnasArticulos = {"CodBarras", "Descripcion", "Coste", "PVPIVAInc", "Stock"};

class ImportacionESTPV : public PruebaClientes {
protected:
    void SetUp() override
    {
        PruebaClientes::SetUp();
        // If the base set-up skipped or failed fatally, no schema is created and no data is
        // loaded.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"articulos", "articulos_imagenes", "articulos_proveedores", "articulos_stock", "articulos_tarifas",
                      "articulos_categorias", "articulos_composicion", "articulos_estados", "categorias", "almacenes",
                      "tallas", "colores", "proveedores", "tipo_impuestos"});
        // The documents path is pointed inside the test folder, so nothing is written outside it.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        lector.Anadir(QStringLiteral("Clientes"), kColumnasClientes,
                      {{"Bar Pepe", "B1", "C/ Sol 1", "28001", "Madrid", "Madrid", "911", "622", "933", "buen cliente", "z"}});
        lector.Anadir(QStringLiteral("Proveedores"), kColumnasProveedores,
                      {{"Harinas SA", "A1", "Pol. 3", "50001", "Zaragoza", "Zaragoza", "976", "", "", "Ana", "Paga a 30"},
                       {"Aceites", "A2", "", "", "", "", "", "", "", "", "Sin contacto"},
                       {"", "A3", "", "", "", "", "", "", "", "", ""}});
        lector.Anadir(QStringLiteral("Articulos"), kColumnasArticulos,
                      {{"8400001", "Café", "3.456", "12.1", "4"}, {"8400002", "Té", "", "1.5", "0"}});
    }
    void TearDown() override
    {
        // Tests replace the supplier factory with a lambda capturing this fixture, or with an
        // empty one. Restoring it here keeps the next test from using a factory whose captured
        // list is already gone.
        RegistrarAltaProveedores(CrearAltaProveedoresRegistro);   // the program's own maker again
        PruebaClientes::TearDown();
    }
    // Inserts one tax rate row: class 3 and active unless told otherwise, with a date range only
    // when desde is valid. The tests compare its return value with the article's ref_impuesto.
    int ImpuestoGeneral(const QString &cantidad, int inactivo = 0, int clase = 3, const QDate &desde = {},
                        const QDate &hasta = {})
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), clase);
        q.Campos.AddInteger(QStringLiteral("inactivo"), inactivo);
        q.Campos.AddString(QStringLiteral("cantidad"), cantidad);
        if (desde.isValid()) {
            q.Campos.AddDate(QStringLiteral("desdefecha"), desde);
            q.Campos.AddDate(QStringLiteral("hastafecha"), hasta);
        }
        return q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
    }
    // The first eight columns come as the query formats them, such as "3,46". The two _dec columns
    // are read as numbers and printed with two decimals and a dot, so each check covers both
    // forms.
    QStringList Articulo(const QString &codigo)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT descripcion, impcoste, ref_tipoporcen, impuesto, ref_impuesto, impneto, "
                                          "impbruto, impiva, impneto_dec, impbruto_dec FROM articulos WHERE codigo = :c"),
                           {{QStringLiteral("c"), codigo}}) ||
            q.IsEmpty())
            return {};
        QStringList v;
        for (int i = 0; i < 8; ++i)
            v << q.Campo(i).AsString();
        v << QString::number(q.Campo(8).AsFloat(), 'f', 2) << QString::number(q.Campo(9).AsFloat(), 'f', 2);
        return v;
    }

    LectorEnMemoria lector;
    QList<TQorDatosProveedor> proveedores;
};

TEST_P(ImportacionESTPV, ArticulosConElTipoGeneralVigente)
{
    // Only the active class-3 rate counts: the inactive 10,00 and the class-1 4,00 must both be
    // passed over.
    ImpuestoGeneral(QStringLiteral("10,00"), 1); // inactive: not used
    ImpuestoGeneral(QStringLiteral("4,00"), 0, 1); // another class
    const int general = ImpuestoGeneral(QStringLiteral("21,00"));
    TQorOpcionesESTPV solo;
    solo.Clientes = solo.Proveedores = false;
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(lector, solo);
    EXPECT_TRUE(r.Correcta()) << r.Mensaje().toStdString();
    EXPECT_EQ(r.Importados, 2);
    // base = net / (21 / 100 + 1), tax = net - base; cost with two decimals.
    EXPECT_EQ(Articulo(QStringLiteral("8400001")), (QStringList{"Café", "3,46", "3", "21,00", QString::number(general),
                                                                 "12,10", "10,00", "2,10", "12.10", "10.00"}));
    EXPECT_EQ(Articulo(QStringLiteral("8400002")),
              (QStringList{"Té", "0,00", "3", "21,00", QString::number(general), "1,50", "1,24", "0,26", "1.50", "1.24"}));
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 0);
}

// Prices of 13 whole digits are read on the file's own digits and the base
// worked exactly (a double takes 9999999999999.985 for ...999,98); a net
// past the article's column is refused naming it, and the import goes on.
TEST_P(ImportacionESTPV, LosPreciosGrandesSeLeenExactamenteYUnoQueNoCabeSeNombra)
{
    ImpuestoGeneral(QStringLiteral("21,00"));
    LectorEnMemoria grandes;
    // Horno: cost ...999.985 rounds up to ,99, and net ...000.005 to ,01. Barco's net of 10^13 is
    // past the column's limit, so it is refused.
    grandes.Anadir(QStringLiteral("Articulos"), kColumnasArticulos,
                   {{"8400003", "Horno", "9999999999999.985", "8000000000000.005", "1"},
                    {"8400004", "Barco", "1", "10000000000000.00", "1"}});
    TQorOpcionesESTPV solo;
    solo.Clientes = solo.Proveedores = false;
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(grandes, solo);
    EXPECT_EQ(r.Importados, 1);
    const QStringList horno = Articulo(QStringLiteral("8400003"));
    ASSERT_EQ(horno.size(), 10);
    // cost, net, base (net / 1,21) and tax (net - base)
    EXPECT_EQ(horno.at(1), QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(horno.at(5), QStringLiteral("8.000.000.000.000,01"));
    // 8.000.000.000.000,01 / 1,21 = 6.611.570.247.933,8925..., which gives ,89 for the base. The
    // tax is net minus base: 1.388.429.752.066,12.
    EXPECT_EQ(horno.at(6), QStringLiteral("6.611.570.247.933,89"));
    EXPECT_EQ(horno.at(7), QStringLiteral("1.388.429.752.066,12"));
    ASSERT_EQ(r.Errores.size(), 1);
    EXPECT_TRUE(r.Errores.first().contains(QStringLiteral("el campo «impneto» admite como máximo 9.999.999.999.999,99 y "
                                                          "vale 10.000.000.000.000,00")))
        << r.Errores.first().toStdString();
}

TEST_P(ImportacionESTPV, ConUnCambioDeTipoProgramadoTomaElGeneralDeHoy)
{
    const QDate hoy = QDate::currentDate();
    // The 22,00 rate starts tomorrow, so it must not be taken today.
    ImpuestoGeneral(QStringLiteral("22,00"), 0, 3, hoy.addDays(1), hoy.addYears(10));   // from tomorrow
    // This range ends today, so a range including its last day counts as valid.
    const int general = ImpuestoGeneral(QStringLiteral("21,00"), 0, 3, hoy.addYears(-1), hoy);
    TQorOpcionesESTPV solo;
    solo.Clientes = solo.Proveedores = false;
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(lector, solo);
    EXPECT_TRUE(r.Correcta()) << r.Mensaje().toStdString();
    EXPECT_EQ(Articulo(QStringLiteral("8400001")), (QStringList{"Café", "3,46", "3", "21,00", QString::number(general),
                                                                 "12,10", "10,00", "2,10", "12.10", "10.00"}));
}

TEST_P(ImportacionESTPV, SinTipoGeneralLaBaseEsElNetoYElImpuestoCero)
{
    TQorOpcionesESTPV solo;
    solo.Clientes = solo.Proveedores = false;
    // With no tax rate at all, class 3 is still stored, the rate is empty and ref_impuesto is 0.
    // The base equals the net 12,10 and the tax is 0,00.
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(lector, solo);
    EXPECT_TRUE(r.Correcta()) << r.Mensaje().toStdString();
    EXPECT_EQ(Articulo(QStringLiteral("8400001")),
              (QStringList{"Café", "3,46", "3", "", "0", "12,10", "12,10", "0,00", "12.10", "12.10"}));
}

TEST_P(ImportacionESTPV, ClientesYProveedoresConSuContacto)
{
    // Suppliers go to the in-memory saver instead of the database, so the test reads them from
    // proveedores.
    RegistrarAltaProveedores([this](TQorParametros *) { return std::make_unique<AltaProveedoresDePrueba>(&proveedores); });
    TQorOpcionesESTPV sinArticulos;
    sinArticulos.Articulos = false;
    ProgresoGrabado progreso;
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros, &progreso).Importar(lector, sinArticulos);
    // One customer plus two suppliers. The nameless third supplier is refused by the saver.
    EXPECT_EQ(r.Importados, 3);
    // The supplier without a name is reported with its row and the rest go on.
    EXPECT_EQ(r.Errores, QStringList{"Proveedores, fila 3: Debe indicar un nombre"});
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 0);
    EXPECT_EQ(Columna(1, QStringLiteral("nombre")), QStringLiteral("Bar Pepe"));
    EXPECT_EQ(Columna(1, QStringLiteral("tel1")), QStringLiteral("911"));
    EXPECT_EQ(Columna(1, QStringLiteral("tel2")), QStringLiteral("622"));
    EXPECT_EQ(Columna(1, QStringLiteral("fax")), QStringLiteral("933"));
    EXPECT_EQ(Columna(1, QStringLiteral("observaciones")), QStringLiteral("buen cliente"));
    ASSERT_EQ(proveedores.size(), 2);
    EXPECT_EQ(proveedores.at(0).Nombre, QStringLiteral("Harinas SA"));
    EXPECT_EQ(proveedores.at(0).Telefono1, QStringLiteral("976"));
    EXPECT_EQ(proveedores.at(0).Poblacion, QStringLiteral("Zaragoza"));
    // The contact comes first, "Contacto: " and a carriage return before the remarks. With no
    // contact, only the remarks remain.
    EXPECT_EQ(proveedores.at(0).Observaciones, QStringLiteral("Contacto: Ana\rPaga a 30"));
    EXPECT_EQ(proveedores.at(1).Observaciones, QStringLiteral("Sin contacto"));
    // For each table: its label, "max 0", then the row count, then one "+" per row. The refused
    // supplier still advances the bar, so there are three "+".
    EXPECT_EQ(progreso.Pasos, (QStringList{"Importando Clientes", "max 0", "max 1", "+", "Importando Proveedores", "max 0",
                                           "max 3", "+", "+", "+"}));
}

TEST_P(ImportacionESTPV, SinGestionDeProveedoresOColumnasSeInformaYSigue)
{
    // An empty factory means suppliers cannot be saved. The import reports this and moves on to
    // the articles.
    RegistrarAltaProveedores({});
    // Replaces the Clientes table with a single column, so the missing columns are reported and no
    // customer is inserted.
    lector.Anadir(QStringLiteral("Clientes"), {"Nombre"}, {{"Solo nombre"}});
    // Default options import all three tables.
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(lector, TQorOpcionesESTPV());
    ASSERT_EQ(r.Errores.size(), 2);
    EXPECT_TRUE(r.Errores.at(0).startsWith(QStringLiteral("Clientes: faltan las columnas NIF, Direccion")))
        << r.Errores.at(0).toStdString();
    EXPECT_TRUE(r.Errores.at(1).startsWith(QStringLiteral("Proveedores: la gestión de proveedores no está disponible")));
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 0);
    EXPECT_EQ(r.Importados, 2); // the articles
    EXPECT_TRUE(r.Mensaje().startsWith(QStringLiteral("Ocurrio un Error: ")));
}

TEST_P(ImportacionESTPV, LosProveedoresSeGuardanConLaGestionDeProveedores)
{
    TQorOpcionesESTPV solo;
    solo.Clientes = solo.Articulos = false;
    const TQorResultadoImportacion r = TQorImportacionESTPV(&Parametros).Importar(lector, solo);
    EXPECT_TRUE(r.Correcta()) << r.Mensaje().toStdString();
    // The row without a name too: the records take what they are given, like the customers.
    EXPECT_EQ(r.Importados, 3);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre, nif, tel1, poblacion, observaciones FROM proveedores ORDER BY id")));
    QStringList filas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList v;
        for (int i = 0; i < 5; ++i)
            v << q.Campo(i).AsString();
        filas << v.join(QLatin1Char('|'));
    }
    // The remarks keep the carriage return between contact and text, and the nameless row is
    // stored with an empty name.
    EXPECT_EQ(filas, (QStringList{"Harinas SA|A1|976|Zaragoza|Contacto: Ana\rPaga a 30", "Aceites|A2|||Sin contacto",
                                  "|A3|||"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ImportacionESTPV);

} // namespace
