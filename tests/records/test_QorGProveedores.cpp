// The supplier record's own, without a screen: the defaults of a new
// supplier (tipo_proveedor -1 kept) and the import storing suppliers through
// it. What it shares with the customer record is in test_QorGTerceros.cpp.
#include "ProveedoresDePrueba.h"
#include "QorGProveedores.h"
#include "QorImportaciones.h"

namespace {

// Adds nothing to PruebaProveedores; the Parametros, Conexion, Columna and Contar used below come
// from that base.
class GestorProveedores : public PruebaProveedores {};

} // namespace

TEST_P(GestorProveedores, UnProveedorNuevoNoTieneTipoNiFormaDePagoYSeGuardaConMenosUno)
{
    // Built without CargarRegistro, so the record starts as a new one: id -1 until the save gives
    // it a row.
    TQorGProveedores proveedor(nullptr, &Parametros);
    EXPECT_EQ(proveedor.IId.IValor, -1);
    EXPECT_EQ(proveedor.ITipo_Proveedor.IValor, -1);
    // The blanks around the name are there to show that the save trims them, as the read-back
    // below expects.
    proveedor.SNombre.SValor = QStringLiteral("  Gestoría Pérez  ");
    ASSERT_TRUE(proveedor.GuardarRegistro());
    const int id = proveedor.IId.IValor;
    EXPECT_EQ(Columna(id, QStringLiteral("nombre")), QStringLiteral("Gestoría Pérez"));
    EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QStringLiteral("-1"));
    // The payment method, never set, is stored as -1 as well.
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tipo_pago")), QStringLiteral("-1"));

    // Loaded and saved again, -1 stays -1 (it never becomes "SERVICIOS").
    TQorGProveedores leido(nullptr, &Parametros);
    // Reading the row back by id and saving it unchanged must keep the -1 type rather than turn it
    // into a named one.
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.ITipo_Proveedor.IValor, -1);
    ASSERT_TRUE(leido.GuardarRegistro());
    EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QStringLiteral("-1"));
}

TEST_P(GestorProveedores, LaImportacionGuardaLosProveedoresConEsteGestor)
{
    // The import reaches the supplier writer only through IQorAltaProveedores; a null result fails
    // the test at once.
    std::unique_ptr<IQorAltaProveedores> alta = CrearAltaProveedores(&Parametros);
    ASSERT_TRUE(alta);
    TQorDatosProveedor datos;
    datos.Nombre = QStringLiteral("Aceites del Sur");
    datos.NIF = QStringLiteral("A41000000");
    datos.Telefono1 = QStringLiteral("954");
    // The carriage return inside the notes must reach the column unchanged.
    datos.Observaciones = QStringLiteral("Contacto: Ana\rPaga a 30");
    QString error;
    ASSERT_TRUE(alta->GuardarProveedor(datos, error)) << error.toStdString();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre, nif, tel1, observaciones, tipo_proveedor FROM proveedores")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), datos.Nombre);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nif")).AsString(), datos.NIF);
    EXPECT_EQ(q.FieldByName(QStringLiteral("tel1")).AsString(), datos.Telefono1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("observaciones")).AsString(), datos.Observaciones);
    EXPECT_EQ(q.FieldByName(QStringLiteral("tipo_proveedor")).AsInteger(), -1);
    // One 'Inserta' row in logs shows the import stored the supplier through the record's own
    // save.
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'proveedores' AND accion = 'Inserta'")), 1);

    // One that cannot be stored says why.
    datos.CP = QStringLiteral("4100000");
    // A seven-digit postcode is refused: the error names the cp column, and the table still holds
    // only the first supplier.
    EXPECT_FALSE(alta->GuardarProveedor(datos, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cp"))) << error.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(GestorProveedores);
