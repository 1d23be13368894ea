#include "RegistroDePrueba.h"

#include "CruceDeBloqueos.h"
#include "QorExcepcion.h"
#include "QorReintentoTransaccion.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <atomic>

namespace {

class BaseRegistros : public PruebaRegistros {
protected:
    QString Valor(const QString &columna, int id)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT * FROM prueba_registros WHERE id = ") + QString::number(id));
        return q.FieldByName(columna).AsString();
    }
    QStringList AccionesLog()
    {
        TQorQuery q(Conexion());
        QStringList acciones;
        q.EjecutaOpen(QStringLiteral("SELECT * FROM logs ORDER BY id"));
        for (q.First(); !q.Eof(); q.Next())
            acciones << QStringLiteral("%1 %2 %3 %4")
                            .arg(q.FieldByName(QStringLiteral("accion")).AsString(),
                                 q.FieldByName(QStringLiteral("tabla")).AsString())
                            .arg(q.FieldByName(QStringLiteral("id_registro")).AsInteger())
                            .arg(q.FieldByName(QStringLiteral("ref_usuario")).AsInteger());
        return acciones;
    }
};

// ---- save: INSERT then UPDATE, each with its log row ------------------------

TEST_P(BaseRegistros, PrimerGuardadoInsertaYElSegundoModifica)
{
    TQorGPrueba r(&Parametros);
    EXPECT_EQ(r.IId.IValor, -1);
    r.SNombre.SValor = QStringLiteral("  ABCDEFGHIJ  ");   // exactly its 10 characters once trimmed
    r.SNotas.SValor = QStringLiteral("  un texto largo que no se corta nunca  ");
    r.DFecha.DValor = QDate(2024, 2, 29);
    r.DTAlta.DTValor = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3));
    r.BActivo.BValor = true;
    r.FImporte.FValor = 12.5;
    r.IRef_Cliente.IValor = 44;
    r.IVersion.IValor = 99;                    // large integers are never written
    r.SCalc_Total.SValor = QStringLiteral("x"); // nor calc_ columns (the table has none)
    r.SObservacion.SValor = QStringLiteral("cambiada"); // nor unsaved fields

    ASSERT_TRUE(r.GuardarCampos());
    const int id = r.IId.IValor;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(Valor(QStringLiteral("notas"), id), QStringLiteral("un texto largo que no se corta nunca"));
    EXPECT_EQ(Valor(QStringLiteral("activo"), id), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("ref_cliente"), id), QStringLiteral("44"));
    EXPECT_EQ(Valor(QStringLiteral("version"), id), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("observacion"), id), QStringLiteral("sin cambios"));
    EXPECT_EQ(AccionesLog(), QStringList{QStringLiteral("Inserta prueba_registros %1 3").arg(id)});

    r.SNombre.SValor = QStringLiteral("Otro");
    r.BActivo.BValor = false;
    ASSERT_TRUE(r.GuardarCampos());
    EXPECT_EQ(r.IId.IValor, id);
    EXPECT_EQ(r.QueryTempBase->SQL.value(1), QStringLiteral("  AND id = %1 ").arg(id));
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("Otro"));
    EXPECT_EQ(Valor(QStringLiteral("activo"), id), QStringLiteral("0"));
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 1);
    EXPECT_EQ(AccionesLog(), (QStringList{QStringLiteral("Inserta prueba_registros %1 3").arg(id),
                                          QStringLiteral("Modifica prueba_registros %1 3").arg(id)}));

    // The stored row reads back into the same values.
    TQorGPrueba leido(&Parametros);
    leido.CargarRegistro(id);
    EXPECT_TRUE(leido.Errores.isEmpty());
    EXPECT_EQ(leido.SNombre.SValor, QStringLiteral("Otro"));
    EXPECT_EQ(leido.DFecha.DValor, QDate(2024, 2, 29));
    EXPECT_EQ(leido.DTAlta.DTValor, QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3)));
    EXPECT_FALSE(leido.BActivo.BValor);
    EXPECT_DOUBLE_EQ(leido.FImporte.FValor, 12.5);
    EXPECT_EQ(leido.IVersion.IValor, 0);
}

// A text longer than its field is refused, naming the field, and nothing is
// written: neither the row nor its log row. Characters count, not bytes nor
// UTF-16 units. A record that asks for it cuts instead.
TEST_P(BaseRegistros, TextoMasLargoQueSuColumnaSeRechazaNombrandoElCampo)
{
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("ABCDEFGHIJK");
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_EQ(r.IId.IValor, -1);
    ASSERT_FALSE(r.Errores.isEmpty());
    EXPECT_EQ(r.Errores.at(0),
              QStringLiteral("No se ha podido guardar: el campo «nombre» admite como máximo 10 caracteres y tiene 11."));
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);

    // Ten characters, some of them outside the basic plane, fit.
    r.SNombre.SValor = QStringLiteral("ñÁé€😀😀😀abc");
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    const int id = r.IId.IValor;
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("ñÁé€😀😀😀abc"));

    // An update is refused the same way and leaves the row as it was.
    r.SNombre.SValor = QStringLiteral("ñÁé€😀😀😀abcd");
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("ñÁé€😀😀😀abc"));

    r.CortarTextosLargos = true;
    r.SNombre.SValor = QStringLiteral("ABCDEFGHIJK");
    ASSERT_TRUE(r.GuardarRegistro());
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("ABCDEFGHIJ"));
}

TEST_P(BaseRegistros, CondicionExtraDelUpdate)
{
    TQorGPrueba r(&Parametros);
    ASSERT_TRUE(r.GuardarCampos());
    const int id = r.IId.IValor;
    r.SWhereUpdate = QStringLiteral(" AND activo = 1"); // the row has activo 0: nothing changes
    r.SNombre.SValor = QStringLiteral("nuevo");
    ASSERT_TRUE(r.GuardarCampos());
    EXPECT_EQ(r.QueryTempBase->SQL.value(1), QStringLiteral("  AND id = %1  AND activo = 1").arg(id));
    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QString());
    r.InicializarValores();
    EXPECT_TRUE(r.SWhereUpdate.isEmpty());
}

// A connection that cannot be opened is a failure (never "nothing saved"):
// it raises, and no log row is written.
TEST_P(BaseRegistros, ConexionQueNoAbreLanzaYNoHayLog)
{
    TQorConnection rota;
    rota.Params = QStringList{QStringLiteral("DriverID=SQLite"),
                              QStringLiteral("Database=") + Carpeta() + QStringLiteral("/no/existe/x.db")};
    TQorGPrueba r(&Parametros);
    r.QueryTempBase->Connection = &rota; // the log still goes to the good connection
    EXPECT_THROW(r.GuardarCampos(), EQorExcepcion);
    EXPECT_LE(r.IId.IValor, 0);
    r.IId.IValor = 5;
    EXPECT_THROW(r.GuardarCampos(), EQorExcepcion);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);
}

TEST_P(BaseRegistros, UpdateQueLanzaNoEscribeLogYElGestorDevuelveFalso)
{
    TQorGPrueba r(&Parametros);
    ASSERT_TRUE(r.GuardarRegistro());
    const int id = r.IId.IValor;
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE prueba_registros"));
    r.SNombre.SValor = QStringLiteral("nunca");
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_EQ(r.IId.IValor, id);
    ASSERT_EQ(r.Errores.size(), 2);
    EXPECT_TRUE(r.Errores.at(0).startsWith(QStringLiteral("Error al ejecutar la consulta: "))) << r.Errores.at(0).toStdString();
    EXPECT_EQ(r.Errores.at(1), QString());
    EXPECT_EQ(AccionesLog(), QStringList{QStringLiteral("Inserta prueba_registros %1 3").arg(id)});
}

// Another station deleted the record while it was on screen: the save must
// not pass for done. It fails, says so, and writes nothing (no "Modifica" log,
// the detail rows keep their state).
TEST_P(BaseRegistros, GuardarUnRegistroQueOtroPuestoHaBorradoFallaYLoDice)
{
    TQorGPrueba r(&Parametros);
    ASSERT_TRUE(r.GuardarRegistro());
    const int id = r.IId.IValor;
    r.NuevaLinea(QStringLiteral("N"));
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM prueba_registros WHERE id = :id"),
                                           {{QStringLiteral("id"), id}});
    r.SNombre.SValor = QStringLiteral("tarde");
    EXPECT_FALSE(r.GuardarRegistro());
    ASSERT_FALSE(r.Errores.isEmpty());
    EXPECT_TRUE(r.Errores.at(0).contains(QStringLiteral("ya no existe en la base de datos"))) << r.Errores.at(0).toStdString();
    EXPECT_EQ(AccionesLog(), QStringList{QStringLiteral("Inserta prueba_registros %1 3").arg(id)});
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 0);
    r.Lineas->First();
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));

    // Saving the same values again (an UPDATE that changes nothing) is a save.
    TQorGPrueba otro(&Parametros);
    ASSERT_TRUE(otro.GuardarRegistro());
    EXPECT_TRUE(otro.GuardarRegistro());
}

TEST_P(BaseRegistros, SinLogNoQuedaLaFila)
{
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE logs"));
    TQorGPrueba r(&Parametros);
    EXPECT_THROW(r.GuardarCampos(), EQorExcepcion);
    EXPECT_EQ(r.IId.IValor, -1);
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_EQ(r.IId.IValor, -1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
}

// ---- values: clear, defaults, load -------------------------------------------

TEST_P(BaseRegistros, VaciarEInicializarPorTipo)
{
    TQorGPrueba r(&Parametros);
    EXPECT_EQ(r.DFecha.DValor, QDate(2021, 3, 4));
    EXPECT_FALSE(r.BActivo.BValor);
    EXPECT_DOUBLE_EQ(r.FImporte.FValor, 1.5);
    EXPECT_EQ(r.IRef_Cliente.IValor, -1);
    EXPECT_EQ(r.SObservacion.SValor, QStringLiteral("no se guarda"));

    r.IId.IValor = 8;
    r.SNombre.SValor = QStringLiteral("x");
    r.IVersion.IValor = 77;
    r.DTAlta.DTValor = QDateTime(QDate(2000, 1, 1), QTime(10, 0));
    r.VaciarCampos();
    EXPECT_EQ(r.IId.IValor, 0);
    EXPECT_TRUE(r.SNombre.SValor.isEmpty());
    EXPECT_TRUE(r.BActivo.BValor); // cleared Booleans are true
    EXPECT_EQ(r.DFecha.DValor, QDate::currentDate());
    EXPECT_EQ(r.DTAlta.DTValor, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(r.IVersion.IValor, 77);
    EXPECT_DOUBLE_EQ(r.FImporte.FValor, 0);

    r.DTAlta.DTValor = QDateTime(QDate(2000, 1, 1), QTime(10, 0));
    r.InicializarValores();
    EXPECT_EQ(r.IId.IValor, -1);
    EXPECT_FALSE(r.BActivo.BValor);
    EXPECT_EQ(r.DTAlta.DTValor, QDateTime(QDate(2000, 1, 1), QTime(10, 0))); // defaults never touch date-times
    EXPECT_EQ(r.IVersion.IValor, 77);
}

TEST_P(BaseRegistros, CargarSinFilaDejaLosValoresYConFilaLeePorTipo)
{
    TQorQuery(Conexion()).EjecutarConsulta(
        QStringLiteral("INSERT INTO prueba_registros (nombre, notas, fecha, fecha_alta, activo, importe, ref_cliente, version)"
                       " VALUES ('Ana', ' nota ', '2023-07-08', '2023-07-08 13:14:15', 1, 3.25, 9, 123456)"));
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("sin tocar");
    r.SConsulta = QStringLiteral("SELECT * FROM prueba_registros WHERE id = -7");
    EXPECT_FALSE(r.CargarCamposDesdeConsulta());
    EXPECT_EQ(r.SNombre.SValor, QStringLiteral("sin tocar"));

    // calc_total is not a column of the row: it is never read.
    r.SConsulta = QStringLiteral("SELECT * FROM prueba_registros");
    ASSERT_TRUE(r.CargarCamposDesdeConsulta());
    EXPECT_GT(r.IId.IValor, 0);
    EXPECT_EQ(r.SNombre.SValor, QStringLiteral("Ana"));
    EXPECT_EQ(r.SNotas.SValor, QStringLiteral(" nota "));
    EXPECT_EQ(r.DFecha.DValor, QDate(2023, 7, 8));
    EXPECT_EQ(r.DTAlta.DTValor, QDateTime(QDate(2023, 7, 8), QTime(13, 14, 15)));
    EXPECT_TRUE(r.BActivo.BValor);
    EXPECT_DOUBLE_EQ(r.FImporte.FValor, 3.25);
    EXPECT_EQ(r.IRef_Cliente.IValor, 9);
    EXPECT_EQ(r.IVersion.IValor, 123456);

    // A field whose column the row lacks raises.
    r.SConsulta = QStringLiteral("SELECT id FROM prueba_registros");
    EXPECT_THROW(r.CargarCamposDesdeConsulta(), EQorExcepcion);

    TQorGPrueba otro(&Parametros);
    otro.CargarRegistro(999);
    EXPECT_EQ(otro.Errores, (QStringList{QStringLiteral("El identificador no corresponde con el de ningún registro"), QString()}));
    EXPECT_EQ(otro.IId.IValor, 0);
}

TEST_P(BaseRegistros, CargarListaCamposCopiaLosValoresPorPosicion)
{
    TQorGPrueba origen(&Parametros), destino(&Parametros);
    origen.IId.IValor = 12;
    origen.SNombre.SValor = QStringLiteral("copiado");
    origen.BActivo.BValor = true;
    origen.DTAlta.DTValor = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    destino.CargarListaCampos(origen.ListaCampos);
    EXPECT_EQ(destino.IId.IValor, 12);
    EXPECT_EQ(destino.SNombre.SValor, QStringLiteral("copiado"));
    EXPECT_TRUE(destino.BActivo.BValor);
    EXPECT_EQ(destino.DTAlta.DTValor, origen.DTAlta.DTValor);
    EXPECT_THROW(destino.CargarListaCampos(TLista{&origen.IId}), EQorExcepcion);
}

// ---- delete, exists, errors ---------------------------------------------------

TEST_P(BaseRegistros, EliminarYExiste)
{
    TQorGPrueba r(&Parametros);
    r.IRef_Cliente.IValor = 31;
    ASSERT_TRUE(r.GuardarCampos());
    const int id = r.IId.IValor;
    EXPECT_TRUE(r.ExisteRegistroEnTabla(31, QStringLiteral("prueba_registros"), QStringLiteral("ref_cliente")));
    EXPECT_FALSE(r.ExisteRegistroEnTabla(32, QStringLiteral("prueba_registros"), QStringLiteral("ref_cliente")));
    EXPECT_TRUE(r.EliminarRegistro());
    EXPECT_EQ(r.IId.IValor, 0);
    EXPECT_FALSE(r.ExisteRegistroEnTabla(id, QStringLiteral("prueba_registros"), QStringLiteral("id")));
    EXPECT_EQ(Contar(QStringLiteral("logs")), 1); // the insertion only: deleting writes no log row
}

// ---- the record operations are hooks: a caller holding the base reaches the manager's ----

TEST_P(BaseRegistros, LasOperacionesPorLaBaseSonLasDelGestor)
{
    TQorGPrueba r(&Parametros);
    ASSERT_FALSE(r.ListaCampos.isEmpty());
    EXPECT_EQ(r.ListaCampos.first(), &r.IId);
    TPSBaseRegistros &base = r;

    // The manager's save also writes its detail rows; the base's alone would not.
    r.SNombre.SValor = QStringLiteral("la base");
    r.NuevaLinea(QStringLiteral("L1"));
    r.Errores << QStringLiteral("de antes");
    ASSERT_TRUE(base.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.Errores.isEmpty());
    const int id = r.IId.IValor;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas WHERE ref_cabecera = %1").arg(id)), 1);

    TQorGPrueba otro(&Parametros);
    TPSBaseRegistros &baseOtro = otro;
    baseOtro.CargarRegistro(id);
    EXPECT_EQ(otro.SNombre.SValor, QStringLiteral("la base"));
    EXPECT_EQ(otro.Lineas->RecordCount(), 1);
    baseOtro.InicializarValores();
    EXPECT_EQ(otro.IId.IValor, -1);

    // Without an override of its own the base's deletion runs: the header row goes.
    EXPECT_TRUE(base.EliminarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros WHERE id = %1").arg(id)), 0);
}

TEST_P(BaseRegistros, InsertarErrorAnyadeLineaVaciaYGuardaElArchivoSiSePide)
{
    Parametros.Rutas.TMP = Carpeta() + QDir::separator();
    TQorGPrueba r(&Parametros);
    r.InsertarError(QStringLiteral("primero"));
    r.InsertarError(QStringLiteral("segundo"), true);
    EXPECT_EQ(r.Errores, (QStringList{QStringLiteral("primero"), QString(), QStringLiteral("segundo"), QString()}));
    QFile archivo(Parametros.Rutas.TMP + QString::fromLatin1(r.metaObject()->className()) + QStringLiteral(".txt"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(archivo.readAll()), QStringLiteral("primero\n\nsegundo\n\n"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(BaseRegistros);

// ---- a connection the server dropped (MySQL) -----------------------------------

class ConexionCaida : public BaseRegistros {};

TEST_P(ConexionCaida, ElGuardadoReabreLaConexionAntesDeEmpezar)
{
    TQorGPrueba r(&Parametros);
    r.NuevaLinea(QStringLiteral("L1"));
    MatarConexionPrincipal();
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 1);
    EXPECT_EQ(AccionesLog().size(), 1);

    MatarConexionPrincipal();
    r.NuevaLinea(QStringLiteral("L2"));
    ASSERT_TRUE(r.GuardarTablaEnMemoria(r.Lineas, QStringLiteral("prueba_lineas"), true, QString()));
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 2);
}

INSTANTIATE_TEST_SUITE_P(MySQL, ConexionCaida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// ---- a save the server undid for crossing locks, run again (MySQL) --------------

// A record whose name, when none was given, is made from its new id, as an
// article's bar code is: a run the server undoes must not leave the name of
// an id that was never kept.
class TQorGPruebaConNombreDelId : public TQorGPrueba {
public:
    using TQorGPrueba::TQorGPrueba;
    bool GuardarRegistro() override
    {
        TPSBaseRegistros::GuardarRegistro();
        return GuardarEnTransaccion([this] {
            if (!GuardarCampos())
                return false;
            if (SNombre.SValor.isEmpty()) {
                SNombre.SValor = QStringLiteral("N%1").arg(IId.IValor);
                if (!GuardarCampos())
                    return false;
            }
            AsignarValorColumna(Lineas, QStringLiteral("ref_cabecera"), IId.IValor);
            return GuardarTablaEnMemoria(Lineas, QStringLiteral("prueba_lineas"), true, QString());
        });
    }
};

class CruceConOtroPuesto : public BaseRegistros {};

// Another session holds a changed line, then asks for the header this save
// holds: the server undoes the save, which is run again whole from the
// record as it was (its lines' ids and states, its texts): stored once,
// with nothing of the undone run left in memory or in the change log.
TEST_P(CruceConOtroPuesto, UnGuardadoDeshechoSeRepiteEnteroDesdeElMismoEstado)
{
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("Antes");
    r.NuevaLinea(QStringLiteral("L1"));
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    const int id = r.IId.IValor;
    r.Lineas->First();
    const int linea = r.Lineas->FieldByName(QStringLiteral("id")).AsInteger();

    TQorGPrueba cargado(&Parametros);
    cargado.CargarRegistro(id);
    cargado.SNombre.SValor = QStringLiteral("Después");
    cargado.Lineas->First();
    cargado.Lineas->Edit();
    cargado.Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("cambiada"));
    cargado.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
    cargado.Lineas->Post();
    cargado.NuevaLinea(QStringLiteral("L2"));
    const int repetidas = TQorReintentoTransaccion::Repetidas;
    TCruceDeBloqueos cruce(PruebaBaseDatos::Parametros(), QStringLiteral("UPDATE prueba_lineas SET cantidad = cantidad WHERE id = %1").arg(linea),
                           QStringLiteral("UPDATE prueba_registros SET nombre = nombre WHERE id = %1").arg(id));
    ASSERT_TRUE(cargado.GuardarRegistro()) << cargado.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidas, 1);
    EXPECT_TRUE(cargado.Errores.isEmpty()) << cargado.Errores.join(QLatin1Char('|')).toStdString();   // not the undone run's

    EXPECT_EQ(Valor(QStringLiteral("nombre"), id), QStringLiteral("Después"));
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT codigo, descripcion FROM prueba_lineas ORDER BY id")),
              (QStringList{QStringLiteral("L1|cambiada"), QStringLiteral("L2|línea L2")}));
    EXPECT_EQ(AccionesLog(), (QStringList{QStringLiteral("Inserta prueba_registros %1 3").arg(id),
                                          QStringLiteral("Modifica prueba_registros %1 3").arg(id)}));
    // In memory as stored: saved again, nothing more is written.
    cargado.Lineas->Last();
    EXPECT_EQ(cargado.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("C"));
    EXPECT_GT(cargado.Lineas->FieldByName(QStringLiteral("id")).AsInteger(), linea);
    ASSERT_TRUE(cargado.GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 2);
}

// A new record undone after its name was made from its id: the run again
// makes the name from the id it keeps.
TEST_P(CruceConOtroPuesto, LoQueUnaEjecucionDeshechaCambioSeDeshaceAntesDeRepetirla)
{
    TQorGPruebaConNombreDelId r(&Parametros);
    r.NuevaLinea(QStringLiteral("L1"));
    const int repetidas = TQorReintentoTransaccion::Repetidas;
    // The other session holds the end of the lines, where the save's line
    // goes once the name is made, then asks for every header (the new one too).
    TCruceDeBloqueos cruce(PruebaBaseDatos::Parametros(), QStringLiteral("SELECT id FROM prueba_lineas WHERE id > 0 FOR UPDATE"),
                           QStringLiteral("UPDATE prueba_registros SET nombre = nombre WHERE id > 0"));
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidas, 1);
    const int id = r.IId.IValor;
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT id, nombre FROM prueba_registros")),
              QStringList{QStringLiteral("%1|N%1").arg(id)});
    EXPECT_EQ(r.SNombre.SValor, QStringLiteral("N%1").arg(id));
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT ref_cabecera, codigo FROM prueba_lineas")),
              QStringList{QStringLiteral("%1|L1").arg(id)});
}

INSTANTIATE_TEST_SUITE_P(MySQL, CruceConOtroPuesto, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// ---- a full disk (SQLite: the file may grow no further) -----------------------

class DiscoLleno : public BaseRegistros {
protected:
    void LimitarCrecimiento(bool limitar)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("PRAGMA page_count"));
        const int paginas = q.Campo(0).AsInteger();
        q.EjecutarConsulta(QStringLiteral("PRAGMA max_page_count = %1").arg(limitar ? paginas : 1000000000));
    }

    // The refused save: the user reads that the disk is full, and nothing
    // of it is stored, not even its log line.
    void ComprobarQueNombraElDiscoYNadaSeGuardo(const TQorGPrueba &r)
    {
        ASSERT_FALSE(r.Errores.isEmpty());
        EXPECT_EQ(r.Errores.at(0), QStringLiteral("El disco donde se guarda la base de datos está lleno. "
                                                  "Libere espacio y vuelva a intentarlo."));
        EXPECT_EQ(r.IId.IValor, -1);
        EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
        EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 0);
        EXPECT_EQ(Contar(QStringLiteral("logs")), 0);
    }
};

// The user reads that the disk is full (not a statement), nothing of the
// save is stored, and once there is room again the same save goes through.
TEST_P(DiscoLleno, ElMensajeNombraElDiscoNadaQuedaAMediasYLuegoSeGuarda)
{
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("lleno");
    r.SNotas.SValor = QString(200000, QLatin1Char('x'));
    r.NuevaLinea(QStringLiteral("L1"));
    LimitarCrecimiento(true);
    EXPECT_FALSE(r.GuardarRegistro());
    ComprobarQueNombraElDiscoYNadaSeGuardo(r);

    LimitarCrecimiento(false);
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 1);
    EXPECT_EQ(AccionesLog().size(), 1);
}

// A disk that fills up at the test's word: SQLite's own file layer, made the
// default while it lives, except that once Llenar(true) every write to a
// write-ahead log fails with SQLITE_FULL, as a full disk makes it fail. The
// log is written at COMMIT: the statements of a save go through and its
// COMMIT is refused. The connection given is opened again through it.
class DiscoQueSeLlena {
public:
    explicit DiscoQueSeLlena(TQorConnection *conexion) : conexion_(conexion)
    {
        real_ = sqlite3_vfs_find("unix");
        vfs_ = *real_;
        vfs_.zName = "disco_que_se_llena";
        vfs_.szOsFile = int(sizeof(Fichero)) + real_->szOsFile;
        vfs_.xOpen = &Abrir;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
        conexion_->Close();
        conexion_->Open();
    }
    ~DiscoQueSeLlena()
    {
        lleno_ = false;
        conexion_->Close();
        sqlite3_vfs_unregister(&vfs_);
    }
    DiscoQueSeLlena(const DiscoQueSeLlena &) = delete;
    DiscoQueSeLlena &operator=(const DiscoQueSeLlena &) = delete;

    void Llenar(bool lleno) { lleno_ = lleno; }
    int EscriturasRechazadas() const { return rechazadas_; }

private:
    // Our part of an open file; the real file follows it in the same block.
    struct Fichero {
        sqlite3_file base;
        bool wal;
        sqlite3_file *Real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static Fichero *De(sqlite3_file *f) { return reinterpret_cast<Fichero *>(f); }
    static sqlite3_file *R(sqlite3_file *f) { return De(f)->Real(); }

    static int Abrir(sqlite3_vfs *, const char *nombre, sqlite3_file *f, int flags, int *salida)
    {
        Fichero *fichero = De(f);
        fichero->wal = (flags & SQLITE_OPEN_WAL) != 0;
        const int rc = real_->xOpen(real_, nombre, fichero->Real(), flags, salida);
        if (fichero->Real()->pMethods) {
            metodos_ = *fichero->Real()->pMethods;
            Envolver(metodos_);
            fichero->base.pMethods = &metodos_;
        } else {
            fichero->base.pMethods = nullptr;
        }
        return rc;
    }
    static void Envolver(sqlite3_io_methods &m)
    {
        m.xClose = [](sqlite3_file *f) { return R(f)->pMethods->xClose(R(f)); };
        m.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
        m.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
            if (lleno_ && De(f)->wal) {
                ++rechazadas_;
                return SQLITE_FULL;
            }
            return R(f)->pMethods->xWrite(R(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); };
        m.xSync = [](sqlite3_file *f, int fl) { return R(f)->pMethods->xSync(R(f), fl); };
        m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) { return R(f)->pMethods->xFileSize(R(f), n); };
        m.xLock = [](sqlite3_file *f, int l) { return R(f)->pMethods->xLock(R(f), l); };
        m.xUnlock = [](sqlite3_file *f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
        m.xCheckReservedLock = [](sqlite3_file *f, int *r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
        m.xFileControl = [](sqlite3_file *f, int op, void *a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
        m.xSectorSize = [](sqlite3_file *f) { return R(f)->pMethods->xSectorSize(R(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file *f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
        m.xShmMap = [](sqlite3_file *f, int i, int t, int e, void volatile **p) {
            return R(f)->pMethods->xShmMap(R(f), i, t, e, p);
        };
        m.xShmLock = [](sqlite3_file *f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file *f) { R(f)->pMethods->xShmBarrier(R(f)); };
        m.xShmUnmap = [](sqlite3_file *f, int b) { return R(f)->pMethods->xShmUnmap(R(f), b); };
        m.xFetch = [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return R(f)->pMethods->xFetch(R(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 o, void *p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };
    }

    TQorConnection *conexion_;
    // Static: a file opened through it may outlive this object.
    static inline sqlite3_vfs vfs_{};
    static inline sqlite3_vfs *real_ = nullptr;
    static inline sqlite3_io_methods metodos_{};
    static inline std::atomic<bool> lleno_{false};
    static inline std::atomic<int> rechazadas_{0};
};

// The disk fills while the COMMIT is written: the user reads that the disk
// is full, not that the changes could not be confirmed; nothing is stored,
// and with room again the same save goes through.
TEST_P(DiscoLleno, SiSeLlenaAlConfirmarElMensajeNombraElDisco)
{
    DiscoQueSeLlena disco(Conexion());
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("lleno");
    r.NuevaLinea(QStringLiteral("L1"));
    disco.Llenar(true);
    EXPECT_FALSE(r.GuardarRegistro());
    disco.Llenar(false);
    EXPECT_GT(disco.EscriturasRechazadas(), 0);
    ComprobarQueNombraElDiscoYNadaSeGuardo(r);

    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 1);
    EXPECT_EQ(Contar(QStringLiteral("prueba_lineas")), 1);
    EXPECT_EQ(AccionesLog().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DiscoLleno, ::testing::Values("SQLite"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
