/*
 * Creates the two test tables in SQLite or MySQL syntax and a header manager that maps one field
 * of each type onto prueba_registros and keeps its detail rows in the memory table Lineas. Loading
 * fills the fields, then Lineas from the rows carrying the header's id. Saving writes the fields,
 * then the lines with the new or kept header id, inside one transaction. The fixture gives each
 * test these tables, the logs table and parameters on its connection.
 */
#pragma once
// A small record manager on the record base, over tables that exist only in
// these tests: one header table (a field of every type) and one detail table
// whose `codigo` is unique, so that a test can make one row of a save fail on
// both databases.

#include "PruebaBaseDatos.h"
#include "QorBaseRegistros.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>

inline void CrearTablasDePrueba(TQorConnection *conexion, bool mysql)
{
    // Only the key syntax and the engine differ between the two databases; InnoDB gives MySQL the
    // transactions the saves roll back on.
    const QString id = mysql ? QStringLiteral("id INT AUTO_INCREMENT PRIMARY KEY")
                             : QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString motor = mysql ? QStringLiteral(" ENGINE=InnoDB") : QString();
    TQorQuery q(conexion);
    // observacion defaults to 'sin cambios' in the table while the manager never saves it, so
    // reading that column shows whether an unsaved field was written.
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE prueba_registros (") + id +
                       QStringLiteral(", nombre VARCHAR(20) DEFAULT '', notas TEXT, fecha DATE, fecha_alta DATETIME,"
                                      " activo INTEGER DEFAULT 0, importe DOUBLE DEFAULT 0, ref_cliente INTEGER DEFAULT -1,"
                                      " version BIGINT DEFAULT 0, observacion VARCHAR(50) DEFAULT 'sin cambios')") +
                       motor);
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE prueba_lineas (") + id +
                       QStringLiteral(", ref_cabecera INTEGER DEFAULT 0, codigo VARCHAR(20) NOT NULL,"
                                      " descripcion VARCHAR(50) DEFAULT '', cantidad DOUBLE DEFAULT 0,"
                                      " marcado INTEGER DEFAULT 0, fecha DATE, notas TEXT, UNIQUE (codigo))") +
                       motor);
}

// Describes one memory-table column; any member not set here keeps TQorCampo's own default.
inline TQorCampo Columna(const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool guardar)
{
    TQorCampo c;
    c.SCampo = nombre;
    c.TTipoCampo = tipo;
    c.ITamanyo = tamanyo;
    c.BGuardar = guardar;
    return c;
}

// Columns of the detail table: calc_accion last, as every memory table has it.
inline TLista2 ColumnasLineas()
{
    TLista2 l;
    // The id is the key, auto-incremented by the table and not saved from memory; new rows start
    // at -1.
    TQorCampo id = Columna(QStringLiteral("id"), TQorTipoCampo::wvInteger, 0, false);
    id.IValorDefault = -1;
    id.BEsKey = id.BAutoInc = true;
    l << id;
    l << Columna(QStringLiteral("ref_cabecera"), TQorTipoCampo::wvInteger, 0, true);
    TQorCampo codigo = Columna(QStringLiteral("codigo"), TQorTipoCampo::wvString, 20, true);
    codigo.SValorDefault = QStringLiteral("NUEVO");
    l << codigo;
    l << Columna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 50, true);
    TQorCampo cantidad = Columna(QStringLiteral("cantidad"), TQorTipoCampo::wvFloat, 0, true);
    cantidad.FValorDefault = 1;
    l << cantidad;
    TQorCampo marcado = Columna(QStringLiteral("marcado"), TQorTipoCampo::wvBoolean, 0, true);
    marcado.BValorDefault = true;
    l << marcado;
    TQorCampo fecha = Columna(QStringLiteral("fecha"), TQorTipoCampo::wvDate, 0, true);
    fecha.DValorDefault = QDate(2020, 1, 2);
    l << fecha;
    l << Columna(QStringLiteral("notas"), TQorTipoCampo::wvLongText, 0, true);
    // Both calc_ columns stay in memory only; calc_accion holds the row's state letter, blank by
    // default, and the constructor's filter hides rows whose letter is E.
    l << Columna(QStringLiteral("calc_importe"), TQorTipoCampo::wvFloat, 0, false);
    TQorCampo accion = Columna(QStringLiteral("calc_accion"), TQorTipoCampo::wvString, 1, false);
    accion.SValorDefault = QStringLiteral(" ");
    l << accion;
    return l;
}

class TQorGPrueba : public TPSBaseRegistros {
public:
    TQorCampo SNombre, SNotas, DFecha, DTAlta, BActivo, FImporte, IRef_Cliente, IVersion, SCalc_Total, SObservacion;
    TQorMemTable *Lineas = nullptr;
    TLista2 CamposLineas;

    // Order matters here: STabla is set before the fields are defined, and InicializarValores runs
    // after DefinirCampos so each default set there reaches its field.
    TQorGPrueba(TQorParametros *parametros, IQorEnlaceControles *frame = nullptr)
        : TPSBaseRegistros(nullptr, parametros, frame)
    {
        STabla = QStringLiteral("prueba_registros");
        DefinirCampos();
        InicializarValores();
        Lineas = new TQorMemTable(this);
        CamposLineas = ColumnasLineas();
        DefinirTablaEnMemoria(Lineas, CamposLineas);
        Lineas->SetFilter(QStringLiteral(" calc_accion <> 'E' "));
        Lineas->SetFiltered(true);
    }

    void DefinirCampos() override
    {
        // Fields join ListaCampos in the order of these calls, after the base's; CargarListaCampos
        // copies values by that position, so two managers must define them alike.
        TPSBaseRegistros::DefinirCampos();
        DefinirCampoId();
        Definir(SNombre, QStringLiteral("nombre"), TQorTipoCampo::wvString, 10, true);
        Definir(SNotas, QStringLiteral("notas"), TQorTipoCampo::wvLongText, 0, true);
        Definir(DFecha, QStringLiteral("fecha"), TQorTipoCampo::wvDate, 0, true);
        DFecha.DValorDefault = QDate(2021, 3, 4);
        Definir(DTAlta, QStringLiteral("fecha_alta"), TQorTipoCampo::wvDateTime, 0, true);
        Definir(BActivo, QStringLiteral("activo"), TQorTipoCampo::wvBoolean, 0, true);
        BActivo.BValorDefault = false;
        Definir(FImporte, QStringLiteral("importe"), TQorTipoCampo::wvFloat, 0, true);
        FImporte.FValorDefault = 1.5;
        Definir(IRef_Cliente, QStringLiteral("ref_cliente"), TQorTipoCampo::wvInteger, 0, true);
        IRef_Cliente.IValorDefault = -1;
        Definir(IVersion, QStringLiteral("version"), TQorTipoCampo::wvLargeInt, 0, true);
        // prueba_registros has no calc_total column, and the tests expect such a field to be
        // neither written nor read.
        Definir(SCalc_Total, QStringLiteral("calc_total"), TQorTipoCampo::wvString, 0, true);
        Definir(SObservacion, QStringLiteral("observacion"), TQorTipoCampo::wvString, 50, false);
        SObservacion.SValorDefault = QStringLiteral("no se guarda");
    }

    void CargarRegistro(int idRegistro) override
    {
        TPSBaseRegistros::CargarRegistro(idRegistro);
        SConsulta = QStringLiteral(" SELECT * FROM prueba_registros WHERE id = ") + QString::number(idRegistro);
        // CargarCamposDesdeConsulta is false when no row matches; the lines are then left alone,
        // an error is added and the fields are cleared.
        if (CargarCamposDesdeConsulta()) {
            CargarTablaEnMemoriaDesdeConsulta(
                Lineas, QStringLiteral(" SELECT * FROM prueba_lineas WHERE ref_cabecera = ") + QString::number(IId.IValor) +
                            QStringLiteral(" ORDER BY id"),
                -1);
            CargarDatosEnFormulario();
        } else {
            InsertarError(QStringLiteral("El identificador no corresponde con el de ningún registro"));
            VaciarCampos();
        }
    }

    bool GuardarRegistro() override
    {
        TPSBaseRegistros::GuardarRegistro();
        // Returning false aborts the save. When the server undoes the transaction for crossing
        // locks, the body is run again (the tests count one repeat), so what it writes must come
        // from the record's state at each run.
        return GuardarEnTransaccion([this] {
            ObtenerDatosDesdeFrame();
            if (!GuardarCampos())
                return false;
            // ref_cabecera is set only after GuardarCampos, because a new header gets its id from
            // that insert.
            AsignarValorColumna(Lineas, QStringLiteral("ref_cabecera"), IId.IValor);
            return GuardarTablaEnMemoria(Lineas, QStringLiteral("prueba_lineas"), true, QString());
        });
    }

    // Appends a detail row in state "I" (or the given state and id).
    void NuevaLinea(const QString &codigo, const QString &accion = QStringLiteral("I"), int id = 0)
    {
        // Append opens a new row, the fields are set, and Post keeps it; id defaults to 0 and the
        // state to I.
        Lineas->Append();
        Lineas->FieldByName(QStringLiteral("id")).SetAsInteger(id);
        Lineas->FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        Lineas->FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("línea ") + codigo);
        Lineas->FieldByName(QStringLiteral("cantidad")).SetAsFloat(2.5);
        Lineas->FieldByName(QStringLiteral("marcado")).SetAsBoolean(true);
        Lineas->FieldByName(QStringLiteral("fecha")).SetAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(accion);
        Lineas->Post();
    }

private:
    void Definir(TQorCampo &campo, const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool guardar)
    {
        campo.SCampo = nombre;
        campo.TTipoCampo = tipo;
        campo.ITamanyo = tamanyo;
        campo.BGuardar = guardar;
        // ListaCampos keeps the member's address, so the list points into this object.
        ListaCampos << &campo;
    }
};

// Fixture: the test tables, the change log and a context on this database.
class PruebaRegistros : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The logs table is needed because each insert and update writes a log row, and a save
        // fails without it.
        CrearEsquema({QStringLiteral("logs")});
        CrearTablasDePrueba(Conexion(), EsMySQL());
        Parametros.Conexion = Conexion();
        // User 3 is what each log row's ref_usuario shows, e.g. "Inserta prueba_registros 7 3".
        Parametros.idUsuario = 3;
    }

    // desde follows FROM and may carry a WHERE, e.g. "prueba_lineas WHERE ref_cabecera = 5".
    int Contar(const QString &desde) { return ContarFilas(desde); }

    TQorParametros Parametros;
};
