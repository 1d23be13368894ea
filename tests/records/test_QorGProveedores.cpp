// The supplier record without a screen: every column there and back, the
// defaults of a new supplier (tipo_proveedor -1 kept), an id that does not
// exist, a failed write, and the import storing suppliers through it.
#include "ProveedoresDePrueba.h"
#include "QorGProveedores.h"
#include "QorImportaciones.h"

namespace {

class GestorProveedores : public PruebaProveedores {};

struct ValorColumna {
    TQorCampo TQorGProveedores::*Campo;
    const char *Columna;
    QString Texto;   // texts; integers as digits
};

QVector<ValorColumna> ValoresCompletos()
{
    return {
        {&TQorGProveedores::SNombre, "nombre", QStringLiteral("Harinas Núñez S.L.")},
        {&TQorGProveedores::SDireccion, "direccion", QStringLiteral("Pol. Malpica, calle B 7")},
        {&TQorGProveedores::SPoblacion, "poblacion", QStringLiteral("Zaragoza")},
        {&TQorGProveedores::SProvincia, "provincia", QStringLiteral("Zaragoza")},
        {&TQorGProveedores::SCP, "cp", QStringLiteral("50016")},
        {&TQorGProveedores::SEMail, "email", QStringLiteral("pedidos@harinas.es")},
        {&TQorGProveedores::SWeb, "web", QStringLiteral("www.harinas.es")},
        {&TQorGProveedores::SNIF, "nif", QStringLiteral("B50000001")},
        {&TQorGProveedores::STelefono1, "tel1", QStringLiteral("976 000 001")},
        {&TQorGProveedores::STelefono2, "tel2", QStringLiteral("600 000 002")},
        {&TQorGProveedores::STelefono3, "tel3", QStringLiteral("976 000 003")},
        {&TQorGProveedores::SFax, "fax", QStringLiteral("976 000 004")},
        {&TQorGProveedores::SObservaciones, "observaciones", QStringLiteral("Sirve los lunes.\nPago a 30 días.")},
        {&TQorGProveedores::STipo, "tipo", QStringLiteral("E")},
        {&TQorGProveedores::SResidencia, "residencia", QStringLiteral("R")},
        {&TQorGProveedores::IRef_Tipo_Pago, "ref_tipo_pago", QStringLiteral("4")},
        {&TQorGProveedores::ITipo_Proveedor, "tipo_proveedor", QStringLiteral("1")},
        {&TQorGProveedores::SIBAN_Pais, "iban_pais", QStringLiteral("ES")},
        {&TQorGProveedores::SIBAN_DC, "iban_dc", QStringLiteral("91")},
        {&TQorGProveedores::SEntidad, "entidad", QStringLiteral("2100")},
        {&TQorGProveedores::SOficina, "oficina", QStringLiteral("0418")},
        {&TQorGProveedores::SDC, "dc", QStringLiteral("45")},
        {&TQorGProveedores::SCuenta, "cuenta", QStringLiteral("0200051332")},
    };
}

void Asignar(TQorGProveedores &p, const ValorColumna &v)
{
    TQorCampo &campo = p.*(v.Campo);
    if (campo.TTipoCampo == TQorTipoCampo::wvInteger)
        campo.IValor = v.Texto.toInt();
    else
        campo.SValor = v.Texto;
}

QString Leer(TQorGProveedores &p, const ValorColumna &v)
{
    const TQorCampo &campo = p.*(v.Campo);
    return campo.TTipoCampo == TQorTipoCampo::wvInteger ? QString::number(campo.IValor) : campo.SValor;
}

} // namespace

TEST_P(GestorProveedores, CadaColumnaSeGuardaYSeLeeIgual)
{
    TQorGProveedores nuevo(nullptr, &Parametros);
    for (const ValorColumna &v : ValoresCompletos())
        Asignar(nuevo, v);
    ASSERT_TRUE(nuevo.GuardarRegistro()) << nuevo.Errores.join(QLatin1Char('\n')).toStdString();
    const int id = nuevo.IId.IValor;
    ASSERT_GT(id, 0);
    for (const ValorColumna &v : ValoresCompletos())
        EXPECT_EQ(Columna(id, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;

    TQorGProveedores leido(nullptr, &Parametros);
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.IId.IValor, id);
    EXPECT_TRUE(leido.Errores.isEmpty());
    for (const ValorColumna &v : ValoresCompletos())
        EXPECT_EQ(Leer(leido, v), v.Texto) << v.Columna;

    // A change goes to the same row; the log tells the insert from the change.
    leido.STelefono1.SValor = QStringLiteral("976 111 111");
    ASSERT_TRUE(leido.GuardarRegistro());
    EXPECT_EQ(leido.IId.IValor, id);
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
    EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QStringLiteral("976 111 111"));
    EXPECT_EQ(Columna(id, QStringLiteral("cuenta")), QStringLiteral("0200051332"));
    for (const char *accion : {"Inserta", "Modifica"})
        EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'proveedores' AND accion = '%1' AND id_registro = %2")
                             .arg(QLatin1String(accion))
                             .arg(id)),
                  1)
            << accion;
}

TEST_P(GestorProveedores, UnProveedorNuevoNoTieneTipoNiFormaDePagoYSeGuardaConMenosUno)
{
    TQorGProveedores proveedor(nullptr, &Parametros);
    EXPECT_EQ(proveedor.IId.IValor, -1);
    EXPECT_EQ(proveedor.ITipo_Proveedor.IValor, -1);
    proveedor.SNombre.SValor = QStringLiteral("  Gestoría Pérez  ");
    ASSERT_TRUE(proveedor.GuardarRegistro());
    const int id = proveedor.IId.IValor;
    EXPECT_EQ(Columna(id, QStringLiteral("nombre")), QStringLiteral("Gestoría Pérez"));
    EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QStringLiteral("-1"));
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tipo_pago")), QStringLiteral("-1"));

    // Loaded and saved again, -1 stays -1 (it never becomes "SERVICIOS").
    TQorGProveedores leido(nullptr, &Parametros);
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.ITipo_Proveedor.IValor, -1);
    ASSERT_TRUE(leido.GuardarRegistro());
    EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QStringLiteral("-1"));
}

TEST_P(GestorProveedores, UnIdQueNoExisteVaciaLosCamposYElGuardadoCreaOtroProveedor)
{
    const int existente = InsertarProveedor(QStringLiteral("Existente"));
    TQorGProveedores proveedor(nullptr, &Parametros);
    proveedor.CargarRegistro(existente + 100);
    EXPECT_EQ(proveedor.IId.IValor, 0);
    EXPECT_TRUE(proveedor.SNombre.SValor.isEmpty());
    EXPECT_TRUE(proveedor.Errores.contains(QStringLiteral("El identificador no corresponde con el de ningun proveedor")));
    proveedor.SNombre.SValor = QStringLiteral("Nuevo");
    ASSERT_TRUE(proveedor.GuardarRegistro());
    EXPECT_GT(proveedor.IId.IValor, existente);
    EXPECT_EQ(Columna(existente, QStringLiteral("nombre")), QStringLiteral("Existente"));
}

TEST_P(GestorProveedores, UnFalloAlEscribirSeInformaYNoCuentaComoGuardado)
{
    // Deleted by another station while it was on screen.
    const int id = InsertarProveedor(QStringLiteral("Borrado fuera"));
    TQorGProveedores proveedor(nullptr, &Parametros);
    proveedor.CargarRegistro(id);
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM proveedores"));
    proveedor.SNombre.SValor = QStringLiteral("Cambiado");
    EXPECT_FALSE(proveedor.GuardarRegistro());
    EXPECT_FALSE(proveedor.Errores.join(QString()).trimmed().isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 0);
    EXPECT_EQ(Contar(QStringLiteral("logs")), 0);

    // A text longer than its column is refused, naming it, and nothing is stored.
    TQorGProveedores largo(nullptr, &Parametros);
    largo.SNombre.SValor = QStringLiteral("Proveedor");
    largo.SCP.SValor = QStringLiteral("500011");
    EXPECT_FALSE(largo.GuardarRegistro());
    EXPECT_TRUE(largo.Errores.join(QLatin1Char(' ')).contains(QStringLiteral("«cp»")))
        << largo.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 0);
}

TEST_P(GestorProveedores, LaImportacionGuardaLosProveedoresConEsteGestor)
{
    std::unique_ptr<IQorAltaProveedores> alta = CrearAltaProveedores(&Parametros);
    ASSERT_TRUE(alta);
    TQorDatosProveedor datos;
    datos.Nombre = QStringLiteral("Aceites del Sur");
    datos.NIF = QStringLiteral("A41000000");
    datos.Telefono1 = QStringLiteral("954");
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
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE tabla = 'proveedores' AND accion = 'Inserta'")), 1);

    // One that cannot be stored says why.
    datos.CP = QStringLiteral("4100000");
    EXPECT_FALSE(alta->GuardarProveedor(datos, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cp"))) << error.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(GestorProveedores);
