/*
 * Holds the data a caller prepares for an export. One class keeps a list of records to export as
 * an in-memory table, created and opened with fixed columns in its constructor, with rows appended
 * one at a time. The other holds the export's header values and its line and table lists, which
 * Inicializar sets back to their starting state.
 */
#include "QorDatosExportacion.h"

// The table is created with the object and owned by it, so it exists before any Anyadir call.
TQorDatosRegistrosAExportar::TQorDatosRegistrosAExportar(QObject *owner)
    : QObject(owner), ListaRegistros(std::make_unique<TQorMemTable>())
{
    using T = TQorTipoCampo;
    TQorMemTable &t = *ListaRegistros;
    // The fourth argument marks a column as required; ref_proveedor, ref_forma_pago and comensales
    // are the only optional ones.
    t.AnyadirColumna(QStringLiteral("ref_empresa"), T::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("tipo_registro"), T::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("desc_tipo_registro"), T::wvString, 50, true);
    t.AnyadirColumna(QStringLiteral("id"), T::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("ref_proveedor"), T::wvInteger);
    t.AnyadirColumna(QStringLiteral("ref_cliente"), T::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("ref_serie"), T::wvInteger, 0, true);
    t.AnyadirColumna(QStringLiteral("ref_forma_pago"), T::wvInteger);
    t.AnyadirColumna(QStringLiteral("comensales"), T::wvInteger);
    t.AnyadirColumna(QStringLiteral("fecha"), T::wvDate, 0, true);
    t.AnyadirColumna(QStringLiteral("codigo"), T::wvString, 50, true);
    t.AnyadirColumna(QStringLiteral("importe"), T::wvFloat, 0, true);
    t.AnyadirColumna(QStringLiteral("importe_cobrado"), T::wvFloat, 0, true);
    // Opened only after every column is added, so Anyadir can append to it straight away.
    t.Open();
}

// Appends and posts one row per call; every field is written, including the optional ones.
void TQorDatosRegistrosAExportar::Anyadir(const TQorRegistroAExportar &r)
{
    TQorMemTable &t = *ListaRegistros;
    t.Append();
    t.FieldByName(QStringLiteral("ref_empresa")).SetAsInteger(r.ref_empresa);
    t.FieldByName(QStringLiteral("tipo_registro")).SetAsInteger(r.tipo_registro);
    t.FieldByName(QStringLiteral("desc_tipo_registro")).SetAsString(r.desc_tipo_registro);
    t.FieldByName(QStringLiteral("id")).SetAsInteger(r.id);
    t.FieldByName(QStringLiteral("ref_proveedor")).SetAsInteger(r.ref_proveedor);
    t.FieldByName(QStringLiteral("ref_cliente")).SetAsInteger(r.ref_cliente);
    t.FieldByName(QStringLiteral("ref_serie")).SetAsInteger(r.ref_serie);
    t.FieldByName(QStringLiteral("ref_forma_pago")).SetAsInteger(r.ref_forma_pago);
    t.FieldByName(QStringLiteral("comensales")).SetAsInteger(r.comensales);
    t.FieldByName(QStringLiteral("fecha")).SetAsDate(r.fecha);
    t.FieldByName(QStringLiteral("codigo")).SetAsString(r.codigo);
    t.FieldByName(QStringLiteral("importe")).SetAsFloat(r.importe);
    t.FieldByName(QStringLiteral("importe_cobrado")).SetAsFloat(r.importe_cobrado);
    t.Post();
}

// Starts from the same state Inicializar restores.
TQorDatosExportacion::TQorDatosExportacion(QObject *owner) : QObject(owner) { Inicializar(); }

// Resets the object for another export: the reference ids go back to −1 and the amounts to zero.
void TQorDatosExportacion::Inicializar()
{
    ref_empresa = -1;
    ref_cliente = -1;
    ref_serie = -1;
    Retencion = 0;
    Descuento = 0;
    // The date defaults to the moment of the reset.
    Fecha = QDateTime::currentDateTime();
    // The percentage and discount are kept as text, with two decimals and a decimal comma.
    Porcentaje_Retencion = QStringLiteral("0,00");
    Importe_Descuento = QStringLiteral("0,00");
    Descripcion.clear();
    ListaDatosLineasExportacion.clear();
    ListaDatosMesas.clear();
}
