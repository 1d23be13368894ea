/*
 * Sets up the report data module: four in-memory tables are created as its QObject children, given
 * their columns, opened and bound to the layout frxImpreso under the template names. The header,
 * lines and receipts tables each have an id, and lines and receipts also carry ref_cabecera. The
 * list table has only generic text columns and picture columns.
 */
#include "QorDMImpresos.h"

#include "QorMemTable.h"

#include <QDir>

namespace {

// Adds a text column whose width defaults to 20; every amount and percentage below uses that
// default.
void Texto(TQorMemTable *t, const char *nombre, int tamanyo = 20)
{
    t->AnyadirColumna(QLatin1String(nombre), TQorTipoCampo::wvString, tamanyo);
}

void DefinirCabecera(TQorMemTable *t)
{
    t->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    t->AnyadirColumna(QStringLiteral("ref_empresa"), TQorTipoCampo::wvInteger);
    Texto(t, "empresa_nombre", 150);
    Texto(t, "empresa_nif");
    for (const char *c : {"empresa_direccion", "empresa_poblacion", "empresa_email", "empresa_web"})
        Texto(t, c, 150);
    for (const char *c : {"empresa_datos", "empresa_contacto", "empresa_nombre_web"})
        Texto(t, c, 500);
    Texto(t, "empresa_cp", 10);
    Texto(t, "empresa_provincia", 100);
    Texto(t, "empresa_telefono");
    for (const char *c : {"cliente_nombre", "cliente_direccion", "cliente_poblacion", "cliente_email"})
        Texto(t, c, 150);
    Texto(t, "cliente_nif", 50);
    Texto(t, "cliente_cp", 10);
    Texto(t, "cliente_provincia", 100);
    Texto(t, "cliente_telefono");
    // The party lines that print a label or brackets only around a value.
    for (const char *c : {"empresa_linea_nif", "cliente_linea_nif"})
        Texto(t, c, 60);
    for (const char *c : {"empresa_linea_poblacion", "cliente_linea_poblacion"})
        Texto(t, c, 270);
    Texto(t, "codigo", 50);
    // fecha is a true date column, while hora is 10-character text.
    t->AnyadirColumna(QStringLiteral("fecha"), TQorTipoCampo::wvDate);
    Texto(t, "hora", 10);
    t->AnyadirColumna(QStringLiteral("descripcion_cabecera"), TQorTipoCampo::wvLongText);
    t->AnyadirColumna(QStringLiteral("descripcion_pie"), TQorTipoCampo::wvLongText);
    Texto(t, "descripcion_impuesto", 50);
    Texto(t, "descripcion_almacen_origen", 100);
    Texto(t, "descripcion_almacen_destino", 100);
    Texto(t, "simbolo_moneda", 10);
    // Amounts and percentages are stored as 20-character text, so they print exactly as they were
    // written into the table.
    for (const char *c :
         {"porcentaje_descuento", "importe_descuento", "importe_base", "importe_base0", "importe_base1",
          "importe_base2", "importe_base3", "porcentaje_impuesto1", "porcentaje_impuesto2", "porcentaje_impuesto3",
          "importe_iva", "importe_iva1", "importe_iva2", "importe_iva3", "porcentaje_retencion", "importe_retencion",
          "importe_neto", "importe_neto0", "importe_neto1", "importe_neto2", "importe_neto3",
          "importe_pendiente_cobrar", "importe_cobrado"})
        Texto(t, c);
}

void DefinirLineas(TQorMemTable *t)
{
    t->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    t->AnyadirColumna(QStringLiteral("ref_cabecera"), TQorTipoCampo::wvInteger);
    Texto(t, "codigo", 50);
    t->AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvLongText);
    for (const char *c : {"cantidad", "importe_unidad", "descuento", "porcentaje_impuesto", "importe_base",
                          "importe_iva", "importe_neto"})
        Texto(t, c);
}

void DefinirRecibos(TQorMemTable *t)
{
    t->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    t->AnyadirColumna(QStringLiteral("ref_cabecera"), TQorTipoCampo::wvInteger);
    t->AnyadirColumna(QStringLiteral("fecha"), TQorTipoCampo::wvDate);
    Texto(t, "importe");
    Texto(t, "forma_de_pago", 100);
    Texto(t, "numero_documento", 100);
    t->AnyadirColumna(QStringLiteral("concepto"), TQorTipoCampo::wvLongText);
}

void DefinirListado(TQorMemTable *t)
{
    // Generic columns dtcol1..dtcol30 are long text, so a list value of any length fits.
    for (int i = 1; i <= 30; ++i)
        t->AnyadirColumna(QStringLiteral("dtcol%1").arg(i), TQorTipoCampo::wvLongText);
    // Picture columns imagen1..imagen10, also long text.
    for (int i = 1; i <= 10; ++i)
        t->AnyadirColumna(QStringLiteral("imagen%1").arg(i), TQorTipoCampo::wvLongText);
}

} // namespace

// Each table is created with this module as parent, so it is deleted together with the module.
TDMImpresos::TDMImpresos(QObject *owner)
    : QObject(owner), CabMaestroDetalle(new TQorMemTable(this)), LinMaestroDetalle(new TQorMemTable(this)),
      RecMaestroDetalle(new TQorMemTable(this)), tbListadoBase(new TQorMemTable(this)),
      CarpetaInicialDestino(QDir::currentPath())
{
    CabMaestroDetalle->setObjectName(kConjuntoCabecera);
    LinMaestroDetalle->setObjectName(kConjuntoLineas);
    RecMaestroDetalle->setObjectName(kConjuntoRecibos);
    // Unlike the other three tables, this object name differs from its data set name,
    // "frdsListadoBase".
    tbListadoBase->setObjectName(QStringLiteral("tbListadoBase"));
    DefinirCabecera(CabMaestroDetalle);
    DefinirLineas(LinMaestroDetalle);
    DefinirRecibos(RecMaestroDetalle);
    DefinirListado(tbListadoBase);
    // Each table is opened only after all its columns have been added.
    for (TQorMemTable *t : {CabMaestroDetalle, LinMaestroDetalle, RecMaestroDetalle, tbListadoBase})
        t->Open();
    // Binding comes last, once every table exists and is open.
    AsignarConjuntos();
}

// Nothing is freed by hand; the tables are deleted by their QObject parent.
TDMImpresos::~TDMImpresos() = default;

// The binding is by name, so a layout's data sets must use these four names to reach the tables.
void TDMImpresos::AsignarConjuntos()
{
    frxImpreso.AsignarConjunto(kConjuntoCabecera, CabMaestroDetalle);
    frxImpreso.AsignarConjunto(kConjuntoLineas, LinMaestroDetalle);
    frxImpreso.AsignarConjunto(kConjuntoRecibos, RecMaestroDetalle);
    frxImpreso.AsignarConjunto(kConjuntoListado, tbListadoBase);
}
