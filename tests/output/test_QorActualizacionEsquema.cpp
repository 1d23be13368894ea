// The schema and file update against a stand-in of the update service over
// https, on both databases: widened and new columns, new tables, names the
// service should never send, the SQLite rebuild that keeps every row (and
// the columns only this database has), a table left as it was when its
// change fails, and the release files with their sizes checked.
#include "PruebaBaseDatos.h"
#include "QorActualizador.h"
#include "QorEsquema.h"
#include "QorQuery.h"
#include "ServicioActualizacionPrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One column as GetListaCampos describes it; RespuestaCampos writes each field into its item, with
// AutoIncrementar and Actualizar always false.
struct Columna {
    QString Nombre;
    QString Tipo; // wv_VarChar ...
    int Tamanyo = 0;
    QString Predefinido;
    // kId sets it; a second key column on an existing table is the change
    // UnFalloAMitadDejaLaTablaComoEstaba makes fail.
    bool Clave = false;
    bool Crear = false; // the service's flag (used as sent for a table to create)
};

// Progress sink given to the updater: bars and label are ignored and only log lines are kept, so
// the tests can look for the updater's messages in Log.
class ProgresoPrueba : public IQorProgresoActualizacion {
public:
    void AsignarPosicionBarraProgreso(Barra, int) override {}
    void AsignarTamayoBarraProgreso(Barra, int) override {}
    void AsignarTextoALabel(const QString &) override {}
    void InsertarTextoMemoLogs(const QString &t) override { Log << t; }
    // Log holds only what was written since the updater last cleared it.
    void LimpiarMemoLogs() override { Log.clear(); }
    QStringList Log;
};

// Fixture run for each driver: a prueba_act table with known rows, an updater pointed at this
// fixture's service, and SOAP answers for tables, columns and files built from what each test sets
// with AsignarTablas and AsignarFicheros.
class ActualizacionEsquema : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped base SetUp leaves no database, so nothing below may run.
        if (IsSkipped())
            return;
        // Without certificates or a listening server, every update would fail for reasons
        // unrelated to the test.
        ASSERT_TRUE(servicio.Iniciado());
        CrearEsquema({"almacenes"});
        TQorQuery q(Conexion());
        // solo_local is never listed by the service, so the tests can check that a change keeps a
        // local-only column and its values. The two statements differ only in each engine's syntax
        // for the auto-increment key and integer column.
        q.EjecutarConsulta(EsMySQL() ? QStringLiteral("CREATE TABLE prueba_act (id INT AUTO_INCREMENT PRIMARY KEY, "
                                                      "nombre VARCHAR(50) DEFAULT '', cantidad INT(11), solo_local VARCHAR(10))")
                                     : QStringLiteral("CREATE TABLE prueba_act (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                      "nombre VARCHAR(50) DEFAULT '', cantidad INTEGER, solo_local VARCHAR(10))"));
        // 25 rows with distinct values in every column, one with a non-ASCII letter, so a row
        // copied wrongly during a rebuild shows up in Filas.
        for (int i = 1; i <= 25; ++i)
            q.EjecutarConsulta(QStringLiteral("INSERT INTO prueba_act (nombre, cantidad, solo_local) VALUES (:n, :c, :s)"),
                               {{QStringLiteral("n"), QStringLiteral("Fila %1 ñ").arg(i)},
                                {QStringLiteral("c"), i * 3},
                                {QStringLiteral("s"), QStringLiteral("L%1").arg(i)}});
        // Leaves 24 rows with ids 1 to 6 and 8 to 25; a rebuild that renumbered ids would no
        // longer match the list taken before it.
        q.EjecutarConsulta(QStringLiteral("DELETE FROM prueba_act WHERE id = 7")); // ids with a gap keep their values

        // The updater connects with the test's own parameters, one per line, so its changes land
        // in the database the test then reads.
        actualizador.CadenaConexion = Parametros().join(QLatin1Char('\n'));
        actualizador.NombreApp = QStringLiteral("CORVENA");
        actualizador.VersionApp = QStringLiteral("1.170217");
        actualizador.NuevaVersion = QStringLiteral("1.180101");
        // The updater reaches the service through its WSDL and checks the server's certificate
        // against the authority the service made.
        actualizador.URLwsQtsoft = servicio.DireccionWSDL();
        actualizador.OpcionesTransporte.ArchivoCertificadosCA = servicio.Autoridad();
        // Both folders live under the test's folder and are made beforehand; release files go to
        // the first, files flagged Impreso to the second.
        actualizador.RutaArchivosACT = Carpeta() + QStringLiteral("/actualizaciones/");
        actualizador.RutaArchivosImpresos = Carpeta() + QStringLiteral("/listados/");
        QDir().mkpath(actualizador.RutaArchivosACT);
        QDir().mkpath(actualizador.RutaArchivosImpresos);
        actualizador.AsignarProgreso(&progreso);

        // Called by the service's handler for every operation other than ActualizacionDisponible.
        // It locks mutex_ because tablas_ and ficheros_ are set from the test thread. It returns
        // an empty body for any other name, so the service answers with a fault.
        servicio.OtrasOperaciones = [this](const QByteArray &operacion, const TPeticionPrueba &p) -> QByteArray {
            std::lock_guard<std::mutex> bloqueo(mutex_);
            if (operacion == "GetListaTablas")
                return RespuestaTablas();
            if (operacion == "GetListaCampos") {
                // GetListaCampos names its table in GNombreTabla. The captured text is still
                // XML-escaped, so it is unescaped before the lookup in tablas_. A table never set
                // gives an empty column list.
                const QRegularExpression re(QStringLiteral("<GNombreTabla[^>]*>([^<]*)</GNombreTabla>"));
                return RespuestaCampos(QTextDocumentFragmentTexto(re.match(QString::fromUtf8(p.Cuerpo)).captured(1)));
            }
            if (operacion == "GetListaFicheros")
                return ficheros_;
            return {};
        };
    }

    // Undoes the four escapes toHtmlEscaped produces, &amp; last: "a&amp;lt;b" becomes "a&lt;b"
    // and not "a<b", since no &lt; exists before &amp; is replaced.
    static QString QTextDocumentFragmentTexto(QString t)
    {
        return t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }

    // Lists every table of tablas_ in QMap's key order, with Crear and Actualizar false. It reads
    // tablas_ without locking and relies on the caller holding mutex_.
    QByteArray RespuestaTablas()
    {
        QByteArray items;
        for (const QString &t : tablas_.keys())
            items += "<item xsi:type=\"NS2:TQorDatosTabla\"><Nombre xsi:type=\"xsd:string\">" +
                     TServicioActualizacionPrueba::Texto(t) +
                     "</Nombre><Crear xsi:type=\"xsd:boolean\">false</Crear><Actualizar xsi:type=\"xsd:boolean\">false</Actualizar></item>";
        return TServicioActualizacionPrueba::Sobre(
            "<NS1:GetListaTablasResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
            "<return xsi:type=\"NS2:TQorResultadoListaDatosTabla\" xmlns:NS2=\"urn:uTipos\">"
            "<ListaTablas xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosTabla[" +
            QByteArray::number(tablas_.size()) + "]\">" + items +
            "</ListaTablas><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
            "</NS1:GetListaTablasResponse>");
    }

    // The columns of one table, in the order the test gave them. The arrayType count is the number
    // of columns, 0 for an unknown table. Called with mutex_ held.
    QByteArray RespuestaCampos(const QString &tabla)
    {
        QByteArray items;
        const QList<Columna> columnas = tablas_.value(tabla);
        for (const Columna &c : columnas)
            items += "<item xsi:type=\"NS2:TQorDatosCampoTabla\"><Nombre xsi:type=\"xsd:string\">" +
                     TServicioActualizacionPrueba::Texto(c.Nombre) + "</Nombre><TipoCampo xsi:type=\"NS2:QorTipoCampoBD\">" +
                     c.Tipo.toUtf8() + "</TipoCampo><Tamanyo xsi:type=\"xsd:int\">" + QByteArray::number(c.Tamanyo) +
                     "</Tamanyo><Predefinido xsi:type=\"xsd:string\">" + TServicioActualizacionPrueba::Texto(c.Predefinido) +
                     "</Predefinido><Clave xsi:type=\"xsd:boolean\">" + TServicioActualizacionPrueba::Logico(c.Clave) +
                     "</Clave><AutoIncrementar xsi:type=\"xsd:boolean\">false</AutoIncrementar>"
                     "<Crear xsi:type=\"xsd:boolean\">" + TServicioActualizacionPrueba::Logico(c.Crear) +
                     "</Crear><Actualizar xsi:type=\"xsd:boolean\">false</Actualizar></item>";
        return TServicioActualizacionPrueba::Sobre(
            "<NS1:GetListaCamposResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
            "<return xsi:type=\"NS2:TQorResultadoListaDatosCampoTabla\" xmlns:NS2=\"urn:uTipos\">"
            "<ListaCampos xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosCampoTabla[" +
            QByteArray::number(columnas.size()) + "]\">" + items +
            "</ListaCampos><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
            "</NS1:GetListaCamposResponse>");
    }

    // One GetListaFicheros entry. Ruta is the URL folder the file is fetched from, and Tamanyo is
    // the size the list claims. Impreso sends the file to RutaArchivosImpresos instead of
    // RutaArchivosACT.
    struct Fichero {
        QString Nombre, Ruta;
        qint64 Tamanyo;
        QDateTime Fecha;
        bool Impreso;
    };
    // Builds the whole GetListaFicheros answer at once. The handler returns it unchanged for every
    // request until it is set again. Dates go out in UTC, ISO form.
    void AsignarFicheros(const QList<Fichero> &ficheros)
    {
        QByteArray items;
        for (const Fichero &f : ficheros)
            items += "<item xsi:type=\"NS2:TQorDatosFichero\"><Nombre xsi:type=\"xsd:string\">" +
                     TServicioActualizacionPrueba::Texto(f.Nombre) + "</Nombre><Ruta xsi:type=\"xsd:string\">" +
                     TServicioActualizacionPrueba::Texto(f.Ruta) + "</Ruta><Tamanyo xsi:type=\"xsd:int\">" +
                     QByteArray::number(f.Tamanyo) + "</Tamanyo><Fecha xsi:type=\"xsd:dateTime\">" +
                     f.Fecha.toUTC().toString(Qt::ISODate).toUtf8() + "</Fecha><Impreso xsi:type=\"xsd:boolean\">" +
                     TServicioActualizacionPrueba::Logico(f.Impreso) + "</Impreso></item>";
        // Only the store is locked, since building the text above touches no shared state.
        std::lock_guard<std::mutex> bloqueo(mutex_);
        ficheros_ = TServicioActualizacionPrueba::Sobre(
            "<NS1:GetListaFicherosResponse xmlns:NS1=\"urn:ws_qtsoftIntf-Iws_qtsoft\">"
            "<return xsi:type=\"NS2:TQorResultadoListaDatosFichero\" xmlns:NS2=\"urn:uTipos\">"
            "<ListaFicheros xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:TQorDatosFichero[" +
            QByteArray::number(ficheros.size()) + "]\">" + items +
            "</ListaFicheros><Procesado xsi:type=\"xsd:boolean\">true</Procesado><Mensaje xsi:type=\"xsd:string\"/></return>"
            "</NS1:GetListaFicherosResponse>");
    }

    // Replaces the whole schema the service reports; each test sets it before calling Actualizar.
    void AsignarTablas(const QMap<QString, QList<Columna>> &tablas)
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        tablas_ = tablas;
    }

    // Every row of prueba_act in id order, its columns joined with '|': the first row reads
    // "1|Fila 1 ñ|3|L1". Comparing two such lists checks ids, values and the local-only column at
    // once.
    QStringList Filas(const QString &columnas = QStringLiteral("id, nombre, cantidad, solo_local"))
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM prueba_act ORDER BY id"));
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (int i = 0; i < q.NombresCampos().size(); ++i)
                valores << q.Campo(i).AsString();
            filas << valores.join(QLatin1Char('|'));
        }
        return filas;
    }

    // The local type of a column, upper-cased.
    QString TipoColumna(const QString &tabla, const QString &columna)
    {
        TQorQuery q(Conexion());
        if (EsMySQL()) {
            q.EjecutaOpen(QStringLiteral("SHOW COLUMNS FROM ") + tabla);
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("Field")).AsString() == columna)
                    return q.FieldByName(QStringLiteral("Type")).AsString().toUpper();
        } else {
            q.EjecutaOpen(QStringLiteral("PRAGMA table_info(") + tabla + QLatin1Char(')'));
            for (q.First(); !q.Eof(); q.Next())
                if (q.FieldByName(QStringLiteral("name")).AsString() == columna)
                    return q.FieldByName(QStringLiteral("type")).AsString().toUpper();
        }
        return {};
    }

    // Chooses which parts run, schema, files or both, then runs the update and returns what
    // ComenzarActualizacion returns.
    bool Actualizar(bool bd, bool ficheros)
    {
        actualizador.ActualizarBD = bd;
        actualizador.ActualizarFicheros = ficheros;
        return actualizador.ComenzarActualizacion();
    }

    // The statements the latest run planned, in order; the tests expect an empty list from a run
    // with nothing to change.
    QStringList Scripts() const
    {
        QStringList s;
        for (const TQorDatosScript &d : actualizador.Esquema.ListaDatosScript)
            s << d.Script;
        return s;
    }

    TServicioActualizacionPrueba servicio;
    TQorActualizadorApp actualizador;
    ProgresoPrueba progreso;
    // Guards tablas_ and ficheros_ between the test thread and the service's handler.
    std::mutex mutex_;
    QMap<QString, QList<Columna>> tablas_;
    QByteArray ficheros_;
};

// Positional initializers follow Columna's order: name, type, size, default, key. Nombre varies
// only the width and always sends default 'x', which is why the expected statements end in DEFAULT
// 'x'.
const Columna kId{QStringLiteral("id"), QStringLiteral("wv_Integer"), 11, QString(), true};
Columna Nombre(int tamanyo) { return {QStringLiteral("nombre"), QStringLiteral("wv_VarChar"), tamanyo, QStringLiteral("x")}; }
const Columna kCantidad{QStringLiteral("cantidad"), QStringLiteral("wv_Integer"), 11, QString()};

// Locally nombre is VARCHAR(50): a narrower 30 from the service plans nothing, a wider 100 widens
// the column.
TEST_P(ActualizacionEsquema, UnaColumnaMasAnchaSeCambiaYUnaMasEstrechaNo)
{
    const QStringList antes = Filas();
    ASSERT_EQ(antes.size(), 24);

    AsignarTablas({{QStringLiteral("prueba_act"), {kId, Nombre(30), kCantidad}}});
    EXPECT_TRUE(Actualizar(true, false)) << actualizador.STLErrores.join('\n').toStdString();
    EXPECT_EQ(Scripts(), QStringList());
    EXPECT_TRUE(progreso.Log.contains(QStringLiteral("NO SE HAN ENCONTRADO CAMBIOS A APLICAR")));
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("nombre")), QStringLiteral("VARCHAR(50)"));

    AsignarTablas({{QStringLiteral("prueba_act"), {kId, Nombre(100), kCantidad}}});
    EXPECT_TRUE(Actualizar(true, false)) << actualizador.STLErrores.join('\n').toStdString();
    // MySQL widens the column in place. SQLite copies the table out and recreates it with the key
    // and the local-only column. It then adds the service's columns and copies the rows back with
    // their ids.
    if (EsMySQL()) {
        EXPECT_EQ(Scripts(), QStringList{QStringLiteral("ALTER TABLE `prueba_act` MODIFY COLUMN `nombre` VARCHAR(100) DEFAULT 'x' ")});
    } else {
        // The table is rebuilt: every row and the column only this database has are kept.
        const QStringList esperados{
            QStringLiteral("PRAGMA foreign_keys = 0"),
            QStringLiteral("CREATE TABLE \"prueba_act_temp_table\" AS SELECT * FROM \"prueba_act\""),
            QStringLiteral("DROP TABLE \"prueba_act\""),
            QStringLiteral("CREATE TABLE \"prueba_act\" (id INTEGER PRIMARY KEY AUTOINCREMENT, \"solo_local\" VARCHAR(10))"),
            QStringLiteral("ALTER TABLE \"prueba_act\" ADD COLUMN \"nombre\" VARCHAR(100) DEFAULT 'x' "),
            QStringLiteral("ALTER TABLE \"prueba_act\" ADD COLUMN \"cantidad\" INTEGER"),
            QStringLiteral("INSERT INTO \"prueba_act\" (id,\"nombre\",\"cantidad\",\"solo_local\") SELECT id,\"nombre\",\"cantidad\","
                           "\"solo_local\" FROM \"prueba_act_temp_table\""),
            QStringLiteral("DROP TABLE \"prueba_act_temp_table\""),
            QStringLiteral("PRAGMA foreign_keys = 1")};
        EXPECT_EQ(Scripts(), esperados);
    }
    // Every planned statement is marked as run.
    for (const TQorDatosScript &s : actualizador.Esquema.ListaDatosScript)
        EXPECT_TRUE(s.Ejecutado) << s.Script.toStdString();
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("nombre")), QStringLiteral("VARCHAR(100)"));
    // The same rows, gap at id 7 included, because the copy back names id explicitly.
    EXPECT_EQ(Filas(), antes);
    // A second run finds nothing more to do.
    EXPECT_TRUE(Actualizar(true, false));
    EXPECT_EQ(Scripts(), QStringList());
    // No version.txt from a schema-only job.
    EXPECT_FALSE(QFile::exists(actualizador.RutaArchivosACT + QStringLiteral("version.txt")));
}

TEST_P(ActualizacionEsquema, TablaYColumnaNuevas)
{
    // precio is a new column on an existing table with default "0"; nueva_tabla is a table to
    // create, and its column's default holds a quote and a backslash.
    AsignarTablas({{QStringLiteral("prueba_act"),
                    {kId, Nombre(50), kCantidad, {QStringLiteral("precio"), QStringLiteral("wv_Decimal"), 0, QStringLiteral("0")}}},
                   {QStringLiteral("nueva_tabla"),
                    {kId, {QStringLiteral("descripcion"), QStringLiteral("wv_VarChar"), 40, QStringLiteral("d'e\\"), false, true}}}});
    EXPECT_TRUE(Actualizar(true, false)) << actualizador.STLErrores.join('\n').toStdString();
    EXPECT_EQ(Scripts().size(), 3) << Scripts().join('\n').toStdString();
    // wv_Decimal sent with size 0 is created as DOUBLE on both engines.
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("precio")), QStringLiteral("DOUBLE"));
    EXPECT_EQ(TipoColumna(QStringLiteral("nueva_tabla"), QStringLiteral("descripcion")), QStringLiteral("VARCHAR(40)"));
    EXPECT_EQ(Filas().size(), 24);
    // The default kept only its text.
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("INSERT INTO nueva_tabla (id) VALUES (1)"));
    q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM nueva_tabla"));
    // Sent as d, quote, e, backslash; stored as d, e, backslash: the quote is dropped and the
    // backslash kept.
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("de\\"));
}

TEST_P(ActualizacionEsquema, UnNombreHostilSeRechazaYNadaSeEjecuta)
{
    // One table name carries a second statement after a semicolon, the other closes the backtick
    // quoting; each is sent beside a valid widening of prueba_act.
    for (const char *hostil : {"x; DROP TABLE almacenes", "prueba_act` ADD x INT; --"}) {
        SCOPED_TRACE(hostil);
        AsignarTablas({{QStringLiteral("prueba_act"), {kId, Nombre(100), kCantidad}},
                       {QString::fromUtf8(hostil), {kId}}});
        // The update is refused with a "no válido" error before anything is planned, so even the
        // valid widening is not applied and nombre stays VARCHAR(50).
        EXPECT_FALSE(Actualizar(true, false));
        EXPECT_TRUE(actualizador.STLErrores.join('\n').contains(QStringLiteral("no válido"))) << actualizador.STLErrores.join('\n').toStdString();
        EXPECT_EQ(Scripts(), QStringList());
        EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("nombre")), QStringLiteral("VARCHAR(50)"));
        TQorQuery q(Conexion());
        EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT * FROM almacenes"))); // still there, empty
    }
    // A hostile column name is refused the same way.
    AsignarTablas({{QStringLiteral("prueba_act"), {kId, Nombre(100), {QStringLiteral("a b"), QStringLiteral("wv_Integer"), 1, QString()}}}});
    // A column name with a space is refused the same way, again with no statement planned.
    EXPECT_FALSE(Actualizar(true, false));
    EXPECT_EQ(Scripts(), QStringList());
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("nombre")), QStringLiteral("VARCHAR(50)"));
}

// otra_clave asks for a second primary key, which the engine refuses; zz_despues sorts after
// prueba_act in the QMap, so it comes only after the failing change.
TEST_P(ActualizacionEsquema, UnFalloAMitadDejaLaTablaComoEstaba)
{
    const QStringList antes = Filas();
    // The second change of the table cannot be made (a second primary key).
    AsignarTablas({{QStringLiteral("prueba_act"),
                    {kId, Nombre(100), kCantidad, {QStringLiteral("otra_clave"), QStringLiteral("wv_Integer"), 11, QString(), true}}},
                   {QStringLiteral("zz_despues"), {kId}}});
    EXPECT_FALSE(Actualizar(true, false));
    // The error starts with "ERROR - ", and nombre is still VARCHAR(50) with every row, so no part
    // of the table's change stayed.
    EXPECT_TRUE(actualizador.STLErrores.join('\n').startsWith(QStringLiteral("ERROR - "))) << actualizador.STLErrores.join('\n').toStdString();
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("nombre")), QStringLiteral("VARCHAR(50)"));
    EXPECT_EQ(TipoColumna(QStringLiteral("prueba_act"), QStringLiteral("otra_clave")), QString());
    EXPECT_EQ(Filas(), antes);
    // The update stopped: the next table was not made.
    TQorQuery q(Conexion());
    EXPECT_THROW(q.EjecutaOpen(QStringLiteral("SELECT * FROM zz_despues")), EQorExcepcion);
    // The test also expects a line of 64 '/' in the log after the failure.
    EXPECT_TRUE(progreso.Log.contains(QString(64, QLatin1Char('/'))));
}

TEST_P(ActualizacionEsquema, FicherosDeLaVersionConSusFechasYTamanyos)
{
    const QDateTime fecha(QDate(2018, 1, 1), QTime(10, 20, 30));
    const QByteArray programa(300000, 'p');
    const QByteArray biblioteca = "biblioteca nueva";
    const QByteArray plantilla = "<informe/>";
    servicio.AsignarArchivo("/descargas/corvena", programa);
    servicio.AsignarArchivo("/descargas/libcorvena.so", biblioteca);
    servicio.AsignarArchivo("/listados/factura.xml", plantilla);
    const QString base = servicio.Url();
    // Each size in the list equals the bytes served; only factura.xml is flagged Impreso. Every
    // file is fetched from its Ruta plus its Nombre.
    AsignarFicheros({{QStringLiteral("corvena"), base + QStringLiteral("/descargas/"), programa.size(), fecha, false},
                     {QStringLiteral("libcorvena.so"), base + QStringLiteral("/descargas/"), biblioteca.size(), fecha, false},
                     {QStringLiteral("factura.xml"), base + QStringLiteral("/listados/"), plantilla.size(), fecha, true}});
    ASSERT_TRUE(Actualizar(false, true)) << actualizador.STLErrores.join('\n').toStdString();
    const auto leer = [](const QString &ruta) {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Each file lands byte for byte in its folder, the program gets the list's date as its
    // modification time, and version.txt holds the NuevaVersion set in SetUp.
    EXPECT_EQ(leer(actualizador.RutaArchivosACT + QStringLiteral("corvena")), programa);
    EXPECT_EQ(leer(actualizador.RutaArchivosACT + QStringLiteral("libcorvena.so")), biblioteca);
    EXPECT_EQ(leer(actualizador.RutaArchivosImpresos + QStringLiteral("factura.xml")), plantilla);
    EXPECT_EQ(QFileInfo(actualizador.RutaArchivosACT + QStringLiteral("corvena")).lastModified(), fecha);
    EXPECT_EQ(leer(actualizador.RutaArchivosACT + QStringLiteral("version.txt")).trimmed(), QByteArray("1.180101"));

    // Nothing new the second time.
    const int peticiones = servicio.Peticiones().size();
    // A second run fetches nothing: no request made after the count reaches /descargas/.
    ASSERT_TRUE(Actualizar(false, true));
    EXPECT_TRUE(progreso.Log.contains(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR")));
    for (const TPeticionPrueba &p : servicio.Peticiones().mid(peticiones))
        EXPECT_FALSE(p.Ruta.startsWith("/descargas/")) << p.Ruta.toStdString();
}

TEST_P(ActualizacionEsquema, UnaDescargaCortadaOAjenaDejaElFicheroAnterior)
{
    // A local program file exists before the update, and a failed download must leave it as it is.
    const QString anterior = actualizador.RutaArchivosACT + QStringLiteral("corvena");
    QFile f(anterior);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("version anterior");
    f.close();
    const QDateTime fecha(QDate(2018, 1, 1), QTime(10, 20, 30));
    // The list claims 2000 bytes for this file, but the server sends 1000.
    servicio.AsignarArchivo("/descargas/corvena", QByteArray(1000, 'n')); // half of what the list says
    const QString base = servicio.Url();
    // Besides the short download, the list has a name that leaves the folder, a host other than
    // this service and a plain http address; each of the three is rejected without a download.
    AsignarFicheros({{QStringLiteral("corvena"), base + QStringLiteral("/descargas/"), 2000, fecha, false},
                     {QStringLiteral("../fuera"), base + QStringLiteral("/descargas/"), 10, fecha, false},
                     {QStringLiteral("otro"), QStringLiteral("https://otro.example/"), 10, fecha, false},
                     {QStringLiteral("plano"), QStringLiteral("http://127.0.0.1/"), 10, fecha, false}});
    EXPECT_FALSE(Actualizar(false, true));
    const QString errores = actualizador.STLErrores.join('\n');
    EXPECT_TRUE(errores.contains(QStringLiteral("Se ha producido un error al intentar descargar el archivo corvena"))) << errores.toStdString();
    EXPECT_EQ(errores.count(QStringLiteral("Se ha rechazado el fichero")), 3) << errores.toStdString();
    QFile leido(anterior);
    leido.open(QIODevice::ReadOnly);
    EXPECT_EQ(leido.readAll(), QByteArray("version anterior"));
    // Only the old file is left: no partial download and no rejected file was written, and nothing
    // appeared beside the folder through "../".
    EXPECT_EQ(QDir(actualizador.RutaArchivosACT).entryList(QDir::Files), QStringList{QStringLiteral("corvena")});
    EXPECT_FALSE(QFile::exists(Carpeta() + QStringLiteral("/fuera")));
}

TEST_P(ActualizacionEsquema, UnaTablaDelProgramaConservaIndicesYDisparadores)
{
    // logs comes from the program's own schema, with its indexes and triggers, and gets five rows.
    CrearEsquema({"logs"});
    TQorQuery q(Conexion());
    for (int i = 0; i < 5; ++i)
        q.EjecutarConsulta(QStringLiteral("INSERT INTO logs (tabla, accion, descripcion) VALUES ('t', :a, 'd')"),
                           {{QStringLiteral("a"), QStringLiteral("accion %1").arg(i)}});
    // Lists the indexes as key and column on MySQL, or SQLite's named indexes and triggers,
    // sorted. SQLite's automatic indexes are left out because the engine names them itself.
    const auto objetos = [&] {
        QStringList lista;
        if (EsMySQL()) {
            q.EjecutaOpen(QStringLiteral("SHOW INDEX FROM logs"));
            for (q.First(); !q.Eof(); q.Next())
                lista << q.FieldByName(QStringLiteral("Key_name")).AsString() + QLatin1Char('.') +
                             q.FieldByName(QStringLiteral("Column_name")).AsString();
        } else {
            q.EjecutaOpen(QStringLiteral("SELECT type, name FROM sqlite_master WHERE tbl_name = 'logs' AND type <> 'table' "
                                         "AND name NOT LIKE 'sqlite_autoindex%'"));
            for (q.First(); !q.Eof(); q.Next())
                lista << q.Campo(0).AsString() + QLatin1Char(' ') + q.Campo(1).AsString();
        }
        lista.sort();
        return lista;
    };
    const QStringList antes = objetos();
    ASSERT_FALSE(antes.isEmpty());
    q.EjecutaOpen(QStringLiteral("SELECT id, accion, descripcion, fecha_actualizacion FROM logs ORDER BY id"));
    // The row count before the change, compared after it.
    const int filas = q.RecordCount();

    // The service lists only id and a wider accion, so every other column of logs is local-only
    // and must survive.
    AsignarTablas({{QStringLiteral("logs"), {kId, {QStringLiteral("accion"), QStringLiteral("wv_VarChar"), 100, QString()}}}});
    ASSERT_TRUE(Actualizar(true, false)) << actualizador.STLErrores.join('\n').toStdString();
    EXPECT_EQ(TipoColumna(QStringLiteral("logs"), QStringLiteral("accion")), QStringLiteral("VARCHAR(100)"));
    // The same indexes and triggers after the change, so on SQLite the rebuild recreated them.
    EXPECT_EQ(objetos(), antes);
    q.EjecutaOpen(QStringLiteral("SELECT id, accion, descripcion FROM logs ORDER BY id"));
    EXPECT_EQ(q.RecordCount(), filas);
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("d")); // a column only we have
}

// Runs every TEST_P of the fixture with each of the two drivers the EsMySQL branches above handle.
INSTANCIAR_CON_AMBOS_DRIVERS(ActualizacionEsquema);

} // namespace
