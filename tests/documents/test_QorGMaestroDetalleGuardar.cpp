// Loading and saving documents: numbering, the one transaction, the change
// log, edit locks, copies, tables and the supporting document.

#include "ImportesDocumentoDePrueba.h"
#include "ProxyCorte.h"
#include "QorClasesBase.h"
#include "QorEnlaceControles.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using TMD = TQorTipoMaestroDetalle;

// ---- codes from a format (no database) ------------------------------------------

TEST(CodigoDocumento, FormatosPrefijosYNumeros)
{
    struct Caso {
        const char *formato, *prefijo;
        int numero, anyo;
        const char *codigo;
    };
    const Caso casos[] = {
        {"SAA######", "F", 37, 2016, "F16000037"},
        {"SAA######", "", 5, 2024, "24000005"},        // no format, no series
        {"A-####", "", 1, 2016, "6-0001"},             // one "A": the year's last digit
        {"SAA###", "", 12345, 2024, "2412345"},        // a wider number keeps its digits
        {"SAAAA-##", "P", 3, 2024, "P2024-03"},
        {"S/####", "FA", 7, 2024, "FA/0007"},          // the prefix's own "A" is not the year
        {"SAA######", "#", 1, 2024, "#24000001"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TQorGMaestroDetalle::ComponerCodigo(QString::fromLatin1(c.formato), QString::fromLatin1(c.prefijo),
                                                      c.numero, c.anyo),
                  QString::fromLatin1(c.codigo))
            << c.formato << " " << c.prefijo;
}

// ---- fixture ------------------------------------------------------------------------

const QDate kFechaGMaestroDetalleGuardar(2024, 6, 3);

const QStringList kTablas{
    "facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas",
    "presupuestos", "presupuestos_lineas", "facturas_gastos", "facturas_gastos_lineas", "facturas_gastos_recibos",
    "facturas_gastos_provisiones", "facturas_gastos_mesas", "empresas", "series", "parametros", "bloqueos", "logs",
    "tipo_impuestos", "clientes", "proveedores", "almacenes", "locales_mesas", "usuarios", "tipo_pagos", "cajas_diarias",
    "articulos", "articulos_stock"};

class PruebaGuardarDocumentos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(kTablas);
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(3, "18,00");
        InsertarTipoImpuesto(2, "10,00");
        InsertarTipoImpuesto(0, "0,00");
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA'), (4, 'LUIS')");
        Ejecutar("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F'), (2, 'Rectificativas', 'R')");
        Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')");
        contexto_ = Contexto(Conexion(), 3);
        contexto_->Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        QDir().mkpath(contexto_->Rutas.Documentos);
    }

    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }

    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion, int usuario) const
    {
        return ContextoDeDocumentos(conexion, EsMySQL(), usuario);
    }

    static std::unique_ptr<TQorGMaestroDetalle> Nuevo(TQorParametros *contexto, TMD tipo = TMD::wvMDFacturaVenta,
                                                      int serie = 1, QDate fecha = kFechaGMaestroDetalleGuardar)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto, tipo);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, serie);
        return doc;
    }
    std::unique_ptr<TQorGMaestroDetalle> Nuevo(TMD tipo = TMD::wvMDFacturaVenta, int serie = 1, QDate fecha = kFechaGMaestroDetalleGuardar)
    {
        return Nuevo(contexto_.get(), tipo, serie, fecha);
    }

    static void Linea(TQorGMaestroDetalle &doc, const QString &codigo, const char *cantidad, const char *precio,
                      const char *porcentaje = "21")
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo ") + codigo);
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromLatin1(porcentaje));
        t.Post();
    }

    int Contar(const QString &tabla, const QString &condicion = QString(), const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) n FROM ") + tabla + QStringLiteral(" WHERE 1 = 1 ") + condicion, valores);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    QStringList Columna(const QString &sql, const char *columna)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(sql);
        QStringList valores;
        for (q.First(); !q.Eof(); q.Next())
            valores << q.FieldByName(QLatin1String(columna)).AsString();
        return valores;
    }

    // A saved invoice of two lines (100,00 at 21 %); its id.
    int FacturaGuardada(int cliente = -1)
    {
        auto doc = Nuevo();
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, cliente);
        Linea(*doc, QStringLiteral("A"), "1", "60");
        Linea(*doc, QStringLiteral("B"), "2", "20");
        EXPECT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        return doc->IId.IValor;
    }

    TQorParametros *Ctx() { return contexto_.get(); }
    std::unique_ptr<TQorParametros> contexto_;
};

// ---- numbering -----------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, NumeraPorEmpresaSerieYAnyoConElFormatoDeLaEmpresa)
{
    Ejecutar("UPDATE empresas SET formato_codigo_facturas = 'SAA######' WHERE id = 2");
    const QDate d2016(2016, 3, 1);
    QStringList codigos;
    for (const auto &[serie, fecha] : {std::pair{1, d2016}, std::pair{1, d2016}, std::pair{2, d2016}, std::pair{1, kFechaGMaestroDetalleGuardar}}) {
        auto doc = Nuevo(TMD::wvMDFacturaVenta, serie, fecha);
        Linea(*doc, QStringLiteral("A"), "1", "10");
        ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        codigos << doc->Datos().SCodigo.SValor;
        EXPECT_EQ(doc->Datos().IAnyo.IValor, fecha.year());
        EXPECT_EQ(doc->Datos().IMes.IValor, fecha.month());
    }
    EXPECT_EQ(codigos, (QStringList{"F16000001", "F16000002", "R16000001", "F24000001"}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT numero FROM facturas ORDER BY id"), "numero"),
              (QStringList{"1", "2", "1", "1"}));
}

TEST_P(PruebaGuardarDocumentos, SinFormatoNiSerieYSinAnyosLaNumeracionSigue)
{
    Ejecutar("INSERT INTO parametros (parametro) VALUES ('facturacion_sin_anyos')");
    auto a = Nuevo(TMD::wvMDFacturaVenta, -1, QDate(2023, 12, 30));
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(a->Datos().SCodigo.SValor, QStringLiteral("23000001"));
    auto b = Nuevo(TMD::wvMDFacturaVenta, -1, QDate(2024, 1, 2));
    ASSERT_TRUE(b->GuardarRegistro());
    EXPECT_EQ(b->Datos().INumero.IValor, 2);
    EXPECT_EQ(b->Datos().SCodigo.SValor, QStringLiteral("24000002"));
}

TEST_P(PruebaGuardarDocumentos, CodigoTecleadoNumeracionManualYTiposSinColumnaDeFormato)
{
    Ejecutar("UPDATE empresas SET formato_codigo_facturas = 'X####' WHERE id = 2");
    auto tecleado = Nuevo();
    tecleado->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QStringLiteral("MIA-1"));
    ASSERT_TRUE(tecleado->GuardarRegistro());
    EXPECT_EQ(tecleado->Datos().SCodigo.SValor, QStringLiteral("MIA-1"));
    EXPECT_EQ(tecleado->Datos().INumero.IValor, 0);

    auto manual = Nuevo();
    manual->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
    manual->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, QStringLiteral("M-7"));
    ASSERT_TRUE(manual->GuardarRegistro());
    auto manual2 = Nuevo();
    manual2->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
    ASSERT_TRUE(manual2->GuardarRegistro());   // two manual ones share -1
    EXPECT_EQ(manual->Datos().INumero.IValor, -1);
    EXPECT_EQ(Contar(QStringLiteral("facturas"), QStringLiteral(" AND numero = -1")), 2);

    // Expense invoices have no format column in the company: the default format.
    auto gasto = Nuevo(TMD::wvMDFacturaCompra);
    ASSERT_TRUE(gasto->GuardarRegistro()) << gasto->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(gasto->Datos().SCodigo.SValor, QStringLiteral("F24000001"));
}

TEST_P(PruebaGuardarDocumentos, LaBaseDeDatosRechazaUnNumeroRepetidoDeLaMismaSerie)
{
    Ejecutar("INSERT INTO facturas (ref_empresa, ref_serie, anyo, numero) VALUES (2, 1, 2024, 5), (2, 1, 2024, -1),"
             " (2, 1, 2024, -1), (2, 2, 2024, 5)");
    EXPECT_THROW(Ejecutar("INSERT INTO facturas (ref_empresa, ref_serie, anyo, numero) VALUES (2, 1, 2024, 5)"),
                 EQorExcepcion);
}

// A screen whose date control holds another date than the object.
class PantallaConFecha : public IQorEnlaceControles {
public:
    QDate Fecha;
    void MostrarValor(const QString &, TQorTipoCampo, const QVariant &, TQorOrigenEnlace) override {}
    void LeerValor(const QString &nombre, TQorTipoCampo, QVariant &valor, TQorOrigenEnlace) override
    {
        if (nombre == QLatin1String("fecha"))
            valor = Fecha;
    }
};

// The screen hands its date over through the setter before the save; the
// save reads no control of the screen it is bound to.
TEST_P(PruebaGuardarDocumentos, AnyoMesYCodigoSiguenLaFechaDeLaPantalla)
{
    PantallaConFecha pantalla;
    pantalla.Fecha = QDate(2023, 6, 1);   // what a control would say: never read back
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta, &pantalla);
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 12, 31));
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
    // A line being typed with neither code nor description is dropped.
    doc->Datos().Lineas->Append();
    doc->Datos().Lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("3"));
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2025, 1, 15));   // the screen's date
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Columna(QStringLiteral("SELECT anyo FROM facturas"), "anyo"), QStringList{QStringLiteral("2025")});
    EXPECT_EQ(Columna(QStringLiteral("SELECT mes FROM facturas"), "mes"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(doc->Datos().SCodigo.SValor, QStringLiteral("F25000001"));
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 0);
}

// ---- checks before writing -------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, FechaAnteriorALaUltimaDelAnyoSeRechazaSinEscribir)
{
    Ejecutar("INSERT INTO facturas (ref_empresa, ref_serie, anyo, numero, fecha) VALUES (2, 1, 2024, 1, '2024-06-10')");
    auto doc = Nuevo();
    doc->AsignarValor(&TQorDatosMaestroDetalle::INumero, 2);   // a number given before the save
    Linea(*doc, QStringLiteral("A"), "1", "10");
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_EQ(doc->Errores, (QStringList{"No es posible generar un nuevo registro con fecha anterior a la ultima "
                                         "existente en el año actual",
                                         ""}));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 10));
    EXPECT_TRUE(doc->GuardarRegistro());
}

TEST_P(PruebaGuardarDocumentos, PorcentajesMezcladosSeRechazanSinEscribir)
{
    auto doc = Nuevo();
    Linea(*doc, QStringLiteral("A"), "1", "10", "21");
    Linea(*doc, QStringLiteral("B"), "1", "10", "18");
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_EQ(doc->Errores.value(0), QStringLiteral("Se ha producido un error al generar la factura: \rha mezclado "
                                                    "varios porcentajes de IVA de tipo:\rGeneral"));
    EXPECT_EQ(doc->IId.IValor, -1);
    EXPECT_EQ(Contar(QStringLiteral("facturas")) + Contar(QStringLiteral("facturas_lineas")) + Contar(QStringLiteral("logs")) +
                  Contar(QStringLiteral("bloqueos")),
              0);
}

// ---- all or nothing ----------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, UnaLineaQueFallaNoDejaRastroYElNumeroNoSePierde)
{
    if (EsMySQL())
        Ejecutar("CREATE TRIGGER lineas_fallo BEFORE INSERT ON facturas_lineas FOR EACH ROW BEGIN "
                 "IF NEW.codigo = 'FALLO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'linea rechazada'; END IF; END");
    else
        Ejecutar("CREATE TRIGGER lineas_fallo BEFORE INSERT ON facturas_lineas WHEN NEW.codigo = 'FALLO' "
                 "BEGIN SELECT RAISE(ABORT, 'linea rechazada'); END");
    auto doc = Nuevo();
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Local, 1);
    Linea(*doc, QStringLiteral("A"), "1", "10");
    Linea(*doc, QStringLiteral("B"), "1", "10");
    Linea(*doc, QStringLiteral("FALLO"), "1", "10");
    Linea(*doc, QStringLiteral("D"), "1", "10");
    doc->Datos().Mesas->Append();
    doc->Datos().Mesas->FieldByName(QStringLiteral("ref_mesa")).SetAsInteger(1);
    doc->Datos().Mesas->FieldByName(QStringLiteral("mesa_descripcion")).SetAsString(QStringLiteral("Mesa 1"));
    doc->Datos().Mesas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
    doc->Datos().Mesas->Post();

    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_TRUE(doc->Errores.join(QLatin1Char(' ')).contains(QStringLiteral("linea rechazada")));
    for (const char *tabla : {"facturas", "facturas_lineas", "facturas_mesas", "logs", "bloqueos"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabla)), 0) << tabla;
    // The object is as before: new, without a code, its lines still to insert.
    EXPECT_EQ(doc->IId.IValor, -1);
    EXPECT_EQ(doc->Datos().SCodigo.SValor.trimmed(), QString());
    doc->Datos().Lineas->First();
    for (; !doc->Datos().Lineas->Eof(); doc->Datos().Lineas->Next())
        EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));

    ASSERT_TRUE(doc->Datos().Lineas->Locate(QStringLiteral("codigo"), QStringLiteral("FALLO")));
    doc->Datos().Lineas->Edit();
    doc->Datos().Lineas->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("C"));
    doc->Datos().Lineas->Post();
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->Datos().INumero.IValor, 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 4);
    EXPECT_EQ(Contar(QStringLiteral("facturas_mesas")), 1);
    EXPECT_EQ(Columna(QStringLiteral("SELECT numero_linea FROM facturas_lineas ORDER BY numero_linea"), "numero_linea"),
              (QStringList{"1", "2", "3", "4"}));
}

TEST_P(PruebaGuardarDocumentos, UnDocumentoBorradoPorOtroPuestoNoSeGuarda)
{
    const int id = FacturaGuardada();
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    Ejecutar("DELETE FROM facturas WHERE id = :id", {{QStringLiteral("id"), id}});
    const int logs = Contar(QStringLiteral("logs"));
    Linea(*doc, QStringLiteral("C"), "1", "5");
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_TRUE(doc->Errores.value(0).contains(QStringLiteral("lo ha eliminado otro puesto"))) << doc->Errores.value(0).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 2);
    EXPECT_EQ(Contar(QStringLiteral("logs")), logs);
}

// ---- the change log ------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, ElRegistroDeCambiosAnotaFechaEImportesYNadaSinCambios)
{
    const int id = FacturaGuardada();
    const auto modifica = [&] {   // "modifica" as written, not the record base's "Modifica"
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT accion, descripcion FROM logs ORDER BY id"));
        QStringList descripciones;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("accion")).AsString() == QLatin1String("modifica"))
                descripciones << q.FieldByName(QStringLiteral("descripcion")).AsString();
        return descripciones;
    };
    const QStringList alCrear = modifica();   // a new document's amounts differ from nothing
    ASSERT_EQ(alCrear.size(), 1);
    EXPECT_EQ(alCrear.at(0), QStringLiteral("Importes Originales: Base:0,00 IVA:0,00 Neto:0,00 Coste:0,00 Nuevos "
                                            "Importes: Base:100,00 IVA:21,00 Neto:121,00 Coste:0,00"));

    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(modifica().size(), 1);

    doc->CargarRegistro(id);
    doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 5));
    Linea(*doc, QStringLiteral("C"), "1", "50");
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(modifica().mid(1), (QStringList{"Modifica Fecha de 03/06/2024 a 05/06/2024",
                                              "Importes Originales: Base:100,00 IVA:21,00 Neto:121,00 Coste:0,00 "
                                              "Nuevos Importes: Base:150,00 IVA:31,50 Neto:181,50 Coste:0,00"}));
    // Saved again as it is: the saved state is the new starting point.
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(modifica().size(), 3);
    EXPECT_EQ(Columna(QStringLiteral("SELECT accion FROM logs ORDER BY id"), "accion"),
              (QStringList{"Inserta", "modifica", "Modifica", "modifica", "Modifica", "modifica", "Modifica"}));
}

// ---- loading ------------------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, CargaDatosDelClienteYConservaLoElegidoEnElDocumento)
{
    Ejecutar("INSERT INTO clientes (id, nombre, nombre_fiscal, tel1, tel2, tel3, ref_tarifa, ref_tipo_pago, iban) VALUES "
             "(10, 'Bar Pepe', '  ', '911', '', '933', 1, 2, 'ES11'), (11, 'Otro', 'Otro SL', '', '', '977', 5, 6, 'ES99')");
    const int id = FacturaGuardada(10);
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    EXPECT_EQ(doc->Datos().SCliente_Nombre.SValor, QStringLiteral("Bar Pepe"));
    EXPECT_EQ(doc->Datos().SCliente_Telefonos.SValor, QStringLiteral("911 - 933"));
    EXPECT_EQ(doc->Datos().IRef_Tarifa.IValor, 1);

    // The customer changes their terms; the saved document keeps its own.
    Ejecutar("UPDATE clientes SET ref_tarifa = 3, ref_tipo_pago = 4, iban = 'ES22' WHERE id = 10");
    doc->CargarRegistro(id);
    EXPECT_EQ(doc->Datos().IRef_Tarifa.IValor, 1);
    EXPECT_EQ(doc->Datos().IRef_Forma_Pago.IValor, 2);
    EXPECT_NE(doc->Datos().SCliente_CC.SValor, QStringLiteral("ES22"));

    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 11);
    doc->CargarDatosCliente();
    EXPECT_EQ(doc->Datos().SCliente_Nombre.SValor, QStringLiteral("Otro SL"));
    EXPECT_EQ(doc->Datos().SCliente_Telefonos.SValor, QStringLiteral("977"));
    EXPECT_EQ(doc->Datos().IRef_Tarifa.IValor, 5);
    EXPECT_EQ(doc->Datos().IRef_Forma_Pago.IValor, 6);
    EXPECT_EQ(doc->Datos().SCliente_CC.SValor, QStringLiteral("ES99"));
}

TEST_P(PruebaGuardarDocumentos, CargaLineasYMesasEnOrdenYLasDescribe)
{
    const int id = FacturaGuardada();
    for (const auto &[mesa, nombre] : {std::pair{1, "Terraza 2"}, std::pair{2, "Barra"}, std::pair{3, "Terraza 1"}})
        Ejecutar("INSERT INTO facturas_mesas (ref_cabecera, ref_mesa, mesa_descripcion) VALUES (:c, :m, :d)",
                 {{QStringLiteral("c"), id}, {QStringLiteral("m"), mesa}, {QStringLiteral("d"), QString::fromLatin1(nombre)}});
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    EXPECT_TRUE(doc->Errores.isEmpty());
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 2);
    EXPECT_EQ(doc->Datos().SImporte_Neto.SValor, QStringLiteral("121,00"));
    doc->AsignarDescripcionMesas();
    EXPECT_EQ(doc->Datos().SDescripcion_Mesas.SValor, QStringLiteral("Barra - Terraza 1 - Terraza 2"));
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(Columna(QStringLiteral("SELECT descripcion_mesas FROM facturas"), "descripcion_mesas"),
              QStringList{QStringLiteral("Barra - Terraza 1 - Terraza 2")});
}

TEST_P(PruebaGuardarDocumentos, UnDocumentoNuevoNaceConSuEstadoDeConversionEscrito)
{
    EXPECT_EQ(Nuevo()->Datos().SDescripcion_Exportado.SValor, QStringLiteral("Pendiente"));
    const int id = FacturaGuardada();
    Ejecutar("UPDATE facturas SET exportado = 2");
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    EXPECT_EQ(doc->Datos().SDescripcion_Exportado.SValor, QStringLiteral("Exportado"));
    doc->InicializarValores();
    EXPECT_EQ(doc->Datos().IExportado.IValor, 0);
    EXPECT_EQ(doc->Datos().SDescripcion_Exportado.SValor, QStringLiteral("Pendiente"));
}

TEST_P(PruebaGuardarDocumentos, LiberarSueltaElBloqueoDeEdicion)
{
    const int id = FacturaGuardada();
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(id);
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 1);
    doc->Liberar();
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
}

TEST_P(PruebaGuardarDocumentos, UnIdQueNoExisteDejaElMensajeYNingunBloqueo)
{
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    doc->CargarRegistro(999);
    EXPECT_EQ(doc->Errores, (QStringList{"El identificador no corresponde con el de ningún registro", ""}));
    EXPECT_EQ(doc->IId.IValor, 0);
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
    EXPECT_FALSE(doc->CargandoRegistro);
}

TEST_P(PruebaGuardarDocumentos, UnaCargaQueFallaDejaDeMarcarseComoCarga)
{
    const int id = FacturaGuardada();
    Ejecutar("DROP TABLE facturas_lineas");
    auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    EXPECT_THROW(doc->CargarRegistro(id), EQorExcepcion);
    EXPECT_FALSE(doc->CargandoRegistro);
    EXPECT_TRUE(doc->Datos().BRecalcularTotales);
}

// ---- edit locks --------------------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, DosPuestosNuncaEditanAlaVezUnDocumento)
{
    const int id = FacturaGuardada();
    auto a = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    a->CargarRegistro(id);
    EXPECT_FALSE(a->Datos().BloqueadoPorOtro);
    // However old the row gets, a live holder keeps it.
    Ejecutar("UPDATE bloqueos SET fecha_hora = '2020-01-01 10:00:00'");

    std::unique_ptr<TQorConnection> conexionB(NuevaConexion());
    conexionB->Open();
    auto contextoB = Contexto(conexionB.get(), 4);
    auto b = std::make_unique<TQorGMaestroDetalle>(nullptr, contextoB.get(), TMD::wvMDFacturaVenta);
    b->CargarRegistro(id);
    EXPECT_TRUE(b->Datos().BloqueadoPorOtro);
    EXPECT_EQ(b->UsuarioBloqueo(), QStringLiteral("ANA"));
    EXPECT_TRUE(b->Bloqueado());
    EXPECT_FALSE(a->Bloqueado());   // its own lock
    Linea(*b, QStringLiteral("B2"), "1", "1");
    EXPECT_FALSE(b->GuardarRegistro());
    EXPECT_EQ(b->Errores.value(0), QStringLiteral("No es posible guardar el registro: se abrió mientras otro puesto lo "
                                                  "modificaba. Vuelva a abrirlo para guardar sus cambios."));
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 2);

    Linea(*a, QStringLiteral("A2"), "1", "1");
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);   // released by the save
    // What B holds was read while A changed it: B must open it again.
    EXPECT_FALSE(b->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 3);
    b->CargarRegistro(id);
    EXPECT_FALSE(b->Datos().BloqueadoPorOtro);
    Linea(*b, QStringLiteral("B2"), "1", "1");
    ASSERT_TRUE(b->GuardarRegistro()) << b->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 4);

    // A lock forced away from a station that is still editing: its save is refused.
    a->CargarRegistro(id);
    b->CargarRegistro(id);
    ASSERT_TRUE(b->Datos().BloqueadoPorOtro);
    b->Desbloquear(true);
    b->CargarRegistro(id);
    ASSERT_FALSE(b->Datos().BloqueadoPorOtro);
    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_EQ(a->Errores.value(0),
              QStringLiteral("No es posible guardar el registro: lo está modificando el usuario LUIS en otro puesto"));
    // Once B has saved and let go, what A still shows is not saved over B's
    // work, however many times A tries; loaded again, it saves.
    Linea(*b, QStringLiteral("B3"), "1", "1");
    ASSERT_TRUE(b->GuardarRegistro()) << b->Errores.join(QLatin1Char('\n')).toStdString();
    const int lineas = Contar(QStringLiteral("facturas_lineas"));
    Linea(*a, QStringLiteral("A3"), "1", "1");
    for (int intento = 0; intento < 2; ++intento) {
        EXPECT_FALSE(a->GuardarRegistro()) << intento;
        EXPECT_EQ(a->Errores.value(0), QStringLiteral("No es posible guardar el registro: se retiró su bloqueo mientras lo "
                                                      "tenía abierto y otro puesto puede haberlo modificado. Vuelva a "
                                                      "abrirlo para guardar sus cambios."))
            << intento;
        EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), lineas) << intento;
        EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0) << intento;
    }
    a->CargarRegistro(id);
    Linea(*a, QStringLiteral("A3"), "1", "1");
    ASSERT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), lineas + 1);
}

// ---- copies ------------------------------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, UnaCopiaEsUnDocumentoNuevoConSusLineasYSinMesas)
{
    const int id = FacturaGuardada();
    Ejecutar("UPDATE facturas SET cobrado = 2, exportado = 2, finalizado = 1, ref_remesa = 8, comensales = 4,"
             " ref_local = 3, ref_tpv_caja = 2, autorizado = 1, ref_usuario = 4, ref_usuariocierre = 4 WHERE id = :id",
             {{QStringLiteral("id"), id}});
    Ejecutar("INSERT INTO articulos (id) VALUES (1)");
    Ejecutar("UPDATE facturas_lineas SET movimiento_stock_dec = -1, origen = 3, ref_linea_origen = 9, destino = 5,"
             " ref_articulo = 1, ref_almacen = 1");
    Ejecutar("INSERT INTO facturas_mesas (ref_cabecera, ref_mesa, mesa_descripcion) VALUES (:c, 1, 'Barra')",
             {{QStringLiteral("c"), id}});
    Ejecutar("INSERT INTO facturas_recibos (ref_cabecera, importe, importe_dec, fecha) VALUES (:c, '121,00', 121, '2024-06-03')",
             {{QStringLiteral("c"), id}});

    auto copia = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    ASSERT_TRUE(copia->DuplicarRegistro(id));
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);   // the source stays free
    EXPECT_EQ(copia->IId.IValor, -1);
    EXPECT_EQ(copia->Datos().DFecha.DValor, QDate::currentDate());
    for (const TQorCampo *c : {&copia->Datos().ICobrado, &copia->Datos().IExportado, &copia->Datos().IAutorizado, &copia->Datos().IFinalizado,
                               &copia->Datos().IComensales})
        EXPECT_EQ(c->IValor, 0) << c->SCampo.toStdString();
    for (const TQorCampo *c : {&copia->Datos().IRef_Remesa, &copia->Datos().INumero, &copia->Datos().IAnyo, &copia->Datos().IRef_Local,
                               &copia->Datos().IRef_TPV_Caja, &copia->Datos().IRef_UsuarioCierre})
        EXPECT_EQ(c->IValor, -1) << c->SCampo.toStdString();
    EXPECT_EQ(copia->Datos().IRef_Usuario.IValor, 3);   // whoever makes the copy
    EXPECT_TRUE(copia->Datos().SCodigo.SValor.isEmpty());
    EXPECT_TRUE(copia->Datos().Recibos->IsEmpty());
    EXPECT_TRUE(copia->Datos().Mesas->IsEmpty());   // a table belongs to the order on it
    copia->Datos().Lineas->First();
    for (; !copia->Datos().Lineas->Eof(); copia->Datos().Lineas->Next()) {
        TQorMemTable &l = *copia->Datos().Lineas;
        EXPECT_EQ(l.FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));
        EXPECT_EQ(l.FieldByName(QStringLiteral("origen")).AsInteger(), -1);
        EXPECT_EQ(l.FieldByName(QStringLiteral("destino")).AsInteger(), -1);
        // It has no source: it moves its whole quantity (not the source's
        // movement), all of it still to be applied when it is saved.
        EXPECT_EQ(l.FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat(),
                  -TextoANumero(l.FieldByName(QStringLiteral("cantidad")).AsString()));
        EXPECT_EQ(l.FieldByName(QStringLiteral("calc_movimiento_stock_dec_original")).AsFloat(), 0.0);
    }

    ASSERT_TRUE(copia->GuardarRegistro()) << copia->Errores.join(QLatin1Char('\n')).toStdString();
    const QVariantMap nueva{{QStringLiteral("id"), copia->IId.IValor}};
    EXPECT_NE(copia->IId.IValor, id);
    EXPECT_EQ(copia->Datos().INumero.IValor, QDate::currentDate().year() == 2024 ? 2 : 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas"), QStringLiteral(" AND ref_cabecera = :id"), nueva), 2);
    EXPECT_EQ(Contar(QStringLiteral("facturas_mesas"), QStringLiteral(" AND ref_cabecera = :id"), nueva), 0);
    EXPECT_EQ(Contar(QStringLiteral("facturas_recibos"), QStringLiteral(" AND ref_cabecera = :id"), nueva), 0);
    // Saving the copy moved its stock (the source's movements were written by hand, never applied).
    const QStringList stock = Columna(
        QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1 AND ref_almacen = 1"), "stock_dec");
    ASSERT_EQ(stock.size(), 1);
    EXPECT_NE(stock.at(0).toDouble(), 0.0);
    TQorQuery suma(Conexion());
    suma.EjecutaOpen(QStringLiteral("SELECT sum(movimiento_stock_dec) s FROM facturas_lineas WHERE ref_cabecera = :id"), nueva);
    EXPECT_DOUBLE_EQ(stock.at(0).toDouble(), suma.FieldByName(QStringLiteral("s")).AsFloat());
    // The source is untouched.
    const QVariantMap origen{{QStringLiteral("id"), id}};
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas"), QStringLiteral(" AND ref_cabecera = :id"), origen), 2);
    EXPECT_EQ(Contar(QStringLiteral("facturas_mesas"), QStringLiteral(" AND ref_cabecera = :id"), origen), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_recibos"), QStringLiteral(" AND ref_cabecera = :id"), origen), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas"), QStringLiteral(" AND id = :id AND cobrado = 2"), origen), 1);
}

TEST_P(PruebaGuardarDocumentos, GuardarDosVecesElMismoObjetoParteDeLoGuardado)
{
    auto doc = Nuevo();
    Linea(*doc, QStringLiteral("A"), "2", "10");
    Linea(*doc, QStringLiteral("B"), "1", "10");
    ASSERT_TRUE(doc->GuardarRegistro());
    doc->Datos().Lineas->First();
    ASSERT_TRUE(doc->EliminarLinea());
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 1);
    // The erased line has left the object; the rest start from what is stored.
    doc->Datos().Lineas->SetFiltered(false);
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 1);
    doc->Datos().Lineas->SetFiltered(true);
    doc->Datos().Lineas->First();
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_movimiento_stock_dec_original")).AsFloat(),
              doc->Datos().Lineas->FieldByName(QStringLiteral("movimiento_stock_dec")).AsFloat());
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
}

// A new line nobody filled in (the lines grid leaves one ready for the next
// code) is never stored, wherever it is; a line with anything a user gave it
// is, and so is a stored line emptied later: taking it off is the user's.
TEST_P(PruebaGuardarDocumentos, UnaLineaNuevaQueNadieRellenoNoSeGuarda)
{
    auto doc = Nuevo();
    TQorMemTable &t = *doc->Datos().Lineas;
    const auto nueva = [&t](const char *columna, const char *valor) {
        t.Append();
        if (columna)
            t.FieldByName(QString::fromLatin1(columna)).SetAsString(QString::fromUtf8(valor));
        t.Post();
    };
    nueva(nullptr, nullptr);
    Linea(*doc, QStringLiteral("A"), "1", "10");
    nueva(nullptr, nullptr);
    nueva("descripcion", "Envío en mano");
    nueva("cantidad", "2");
    nueva("importe_unidad", "3");
    nueva(nullptr, nullptr);
    ASSERT_EQ(t.RecordCount(), 7);
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    const QString guardadas = QStringLiteral("SELECT descripcion, cantidad FROM facturas_lineas ORDER BY numero_linea");
    EXPECT_EQ(Columna(guardadas, "descripcion"), (QStringList{"Artículo A", "Envío en mano", "", ""}));
    EXPECT_EQ(Columna(guardadas, "cantidad"), (QStringList{"1,00", "0,00", "2,00", "0,00"}));
    EXPECT_EQ(t.RecordCount(), 4);

    // Emptied once stored, it stays.
    t.First();
    t.Edit();
    for (const char *columna : {"codigo", "descripcion", "cantidad", "importe_unidad"})
        t.FieldByName(QString::fromLatin1(columna)).SetAsString(QString());
    t.Post();
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 4);
}

// ---- tables, lines and what may change --------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, MesasLineasYPermisosDeCambio)
{
    Ejecutar("INSERT INTO locales_mesas (id, ref_local, descripcion) VALUES (1, 1, 'Barra'), (2, 1, 'Terraza')");
    auto doc = Nuevo();
    EXPECT_TRUE(doc->InsertarMesa(1));
    EXPECT_FALSE(doc->InsertarMesa(1));
    EXPECT_EQ(doc->Mensajes, QStringList{QStringLiteral("La mesa indicada ya habia sido insertada")});
    EXPECT_FALSE(doc->EliminarMesa(2));
    EXPECT_TRUE(doc->EliminarMesa(1));
    EXPECT_TRUE(doc->InsertarMesa(1));
    EXPECT_TRUE(doc->InsertarMesa(2));
    EXPECT_EQ(doc->Datos().Mesas->RecordCount(), 2);

    Linea(*doc, QStringLiteral("A"), "1", "10");
    doc->Datos().Lineas->Edit();
    doc->Datos().Lineas->FieldByName(QStringLiteral("ref_linea_destino")).SetAsInteger(0);
    doc->Datos().Lineas->FieldByName(QStringLiteral("destino")).SetAsInteger(5);
    doc->Datos().Lineas->Post();
    EXPECT_FALSE(doc->EliminarLinea());
    EXPECT_EQ(doc->Mensajes, QStringList{QStringLiteral("No se puede eliminar una linea exportada")});
    EXPECT_FALSE(doc->PermiteModificarLinea());
    EXPECT_EQ(doc->Errores.value(0), QStringLiteral("No es posible modificar las lineas exportadas"));
    doc->AsignarForzarActualizarLineas(true);
    EXPECT_TRUE(doc->EliminarLinea());

    doc->AsignarValor(&TQorDatosMaestroDetalle::ICobrado, 1);
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 7);
    EXPECT_FALSE(doc->PermiteModificar());
    EXPECT_EQ(doc->Errores.value(0),
              QStringLiteral("No es posible modificar las lineas de un registro cobrado parcial o totalmente "));
    EXPECT_FALSE(doc->PermiteModificarCliente());
    EXPECT_EQ(doc->Mensajes,
              QStringList{QStringLiteral("No es posible cambiar el cliente de un registro cobrado parcial o totalmente")});
    doc->AsignarValor(&TQorDatosMaestroDetalle::ICobrado, 0);
    EXPECT_TRUE(doc->PermiteModificar());
    EXPECT_TRUE(doc->PermiteModificarCliente());
}

// ---- the supporting document ----------------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, ElJustificanteSoloPuedeSerUnArchivoDeLaCarpetaDeDocumentos)
{
    const QString documentos = Ctx()->Rutas.Documentos;
    QDir().mkpath(documentos + QStringLiteral("tickets"));
    const QString dentro = documentos + QStringLiteral("tickets/recibo.pdf");
    const QString fuera = Carpeta() + QStringLiteral("/secreto.txt");
    for (const QString &ruta : {dentro, fuera}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QFile::link(fuera, documentos + QStringLiteral("enlace.txt"));

    auto doc = Nuevo();
    EXPECT_EQ(doc->AdjuntarJustificante(QString()), QStringLiteral("Err_NoRutaAdjunto"));
    EXPECT_EQ(doc->AdjuntarJustificante(fuera), QStringLiteral("Err_JustificanteFueraDeDocumentos"));
    EXPECT_EQ(doc->AdjuntarJustificante(documentos + QStringLiteral("enlace.txt")),
              QStringLiteral("Err_JustificanteFueraDeDocumentos"));
    EXPECT_EQ(doc->AdjuntarJustificante(documentos + QStringLiteral("tickets")), QStringLiteral("Err_JustificanteFueraDeDocumentos"));
    EXPECT_EQ(doc->AdjuntarJustificante(documentos + QStringLiteral("../secreto.txt")),
              QStringLiteral("Err_JustificanteFueraDeDocumentos"));
    EXPECT_EQ(doc->AdjuntarJustificante(dentro), QString());
    EXPECT_EQ(doc->Datos().SJustificante.SValor, QStringLiteral("recibo.pdf"));
    EXPECT_EQ(doc->Datos().SSubCarpeta.SValor, QStringLiteral("tickets/"));
    ASSERT_TRUE(doc->GuardarRegistro());

    // Found again after a load, from the stored name and folder.
    auto cargado = std::make_unique<TQorGMaestroDetalle>(nullptr, Ctx(), TMD::wvMDFacturaVenta);
    cargado->CargarRegistro(doc->IId.IValor);
    EXPECT_EQ(cargado->VisualizarJustificante(), QString());
    EXPECT_EQ(QFileInfo(cargado->RutaCompletaJustificante()), QFileInfo(dentro));

    // A stored path that leads outside is refused; a missing file is told apart.
    Ejecutar("UPDATE facturas SET subcarpeta = '../', justificante = 'secreto.txt'");
    cargado->CargarRegistro(doc->IId.IValor);
    EXPECT_EQ(cargado->VisualizarJustificante(), QStringLiteral("Err_JustificanteFueraDeDocumentos"));
    EXPECT_TRUE(cargado->RutaCompletaJustificante().isEmpty());
    Ejecutar("UPDATE facturas SET subcarpeta = '', justificante = 'no_esta.pdf'");
    cargado->CargarRegistro(doc->IId.IValor);
    EXPECT_EQ(cargado->VisualizarJustificante(), QStringLiteral("Err_NoExisteJustificante"));
    EXPECT_EQ(cargado->EliminarJustificante(), QString());
    EXPECT_TRUE(cargado->Datos().SJustificante.SValor.isEmpty());
}

// ---- several stations at once ------------------------------------------------------------------------------------

TEST_P(PruebaGuardarDocumentos, OchoPuestosNumeranUnaSerieSinRepetirNiSaltarse)
{
    constexpr int kPuestos = 8;
    constexpr int kFacturas = 50;
    constexpr int kLineas = 5;
    Ejecutar("INSERT INTO articulos (id) VALUES (1)");
    const QStringList errores = EnVariosPuestos(kPuestos, [this](int p, TQorConnection &conexion) {
        auto contexto = Contexto(&conexion, 3 + p % 2);
        for (int f = 0; f < kFacturas; ++f) {
            auto doc = Nuevo(contexto.get());
            for (int l = 0; l < kLineas; ++l) {
                Linea(*doc, QStringLiteral("P%1").arg(p), "1", "10");
                doc->Datos().Lineas->Edit();
                doc->Datos().Lineas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(1);
                doc->Datos().Lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
                doc->Datos().Lineas->Post();
            }
            if (!doc->GuardarRegistro())
                throw EQorExcepcion(doc->Errores.join(QLatin1Char(' ')));
        }
    });
    ASSERT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();

    const QStringList numeros = Columna(QStringLiteral("SELECT numero FROM facturas ORDER BY numero"), "numero");
    ASSERT_EQ(numeros.size(), kPuestos * kFacturas);
    for (int i = 0; i < numeros.size(); ++i)
        ASSERT_EQ(numeros.at(i).toInt(), i + 1);
    // Every document has all its lines, and only its own.
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), kPuestos * kFacturas * kLineas);
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT f.id, count(l.id) n, min(l.codigo) a, max(l.codigo) b FROM facturas f"
                                 " LEFT JOIN facturas_lineas l ON l.ref_cabecera = f.id GROUP BY f.id"));
    for (q.First(); !q.Eof(); q.Next()) {
        ASSERT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), kLineas);
        ASSERT_EQ(q.FieldByName(QStringLiteral("a")).AsString(), q.FieldByName(QStringLiteral("b")).AsString());
    }
    // The article's stock is the sum of every line's movement: none lost between stations.
    const QStringList movimientos = Columna(QStringLiteral("SELECT sum(movimiento_stock_dec) s FROM facturas_lineas"), "s");
    ASSERT_EQ(movimientos.size(), 1);
    EXPECT_DOUBLE_EQ(movimientos.at(0).toDouble(), -double(kPuestos * kFacturas * kLineas));
    const QStringList stock = Columna(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1 AND ref_almacen = 1"), "stock_dec");
    ASSERT_EQ(stock.size(), 1);
    EXPECT_DOUBLE_EQ(stock.at(0).toDouble(), movimientos.at(0).toDouble());
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
}

// ---- a station killed in the middle of a save ------------------------------------------------------------------

// Where a killed station's process saves: the invoice of ten lines (article 1,
// warehouse 1, one unit each) that the test below saves in a child process.
void GuardarFacturaDeDiezLineas(TQorParametros *contexto)
{
    TQorGMaestroDetalle doc(nullptr, contexto, TMD::wvMDFacturaVenta);
    doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaGMaestroDetalleGuardar);
    doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
    TQorMemTable &l = *doc.Datos().Lineas;
    for (int i = 0; i < 10; ++i) {
        l.Append();
        l.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("K"));
        l.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo K"));
        l.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(1);
        l.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
        l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10"));
        l.Post();
    }
    if (!doc.GuardarRegistro())
        throw EQorExcepcion(doc.Errores.join(QLatin1Char(' ')));
}

const char *const kVariableHijo = "CORVENA_PRUEBA_GUARDADO_HIJO";
const char *const kMarcaGuardada = "<guardada>";

// Run only as the child process of the test below (its database's
// parameters in the variable): saves invoices until it is killed, telling
// each saved one with a mark on its output.
TEST(GuardadoEnOtroProceso, DISABLED_GuardaFacturasHastaQueLoMaten)
{
    const QStringList parametros = qEnvironmentVariable(kVariableHijo).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(parametros.isEmpty());
    TQorConnection conexion;
    conexion.Params = parametros;
    conexion.Open();
    TQorParametros contexto;
    contexto.Conexion = &conexion;
    contexto.DatosDB.Driver = conexion.Dialecto().Nombre();
    contexto.idUsuario = 3;
    contexto.idEmpresa = 2;
    contexto.Impuesto = QStringLiteral("IVA");
    for (;;) {
        GuardarFacturaDeDiezLineas(&contexto);
        std::fputs(kMarcaGuardada, stdout);
        std::fflush(stdout);
    }
}

// A station killed (kill -9) at any moment of a save leaves every invoice
// whole or absent: numbers without gaps, all ten lines, the stock and the
// day's cash row matching the invoices stored, a readable database file;
// and the next station saves at once, the dead one's locks in no one's way.
TEST_P(PruebaGuardarDocumentos, UnPuestoMuertoAMitadDeGuardarNoDejaNadaAMedias)
{
    Ejecutar("INSERT INTO articulos (id) VALUES (1)");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableHijo), Parametros().join(QLatin1Char('\n')));
    for (const int esperaMs : {0, 2, 5, 9, 14, 23}) {
        QProcess hijo;
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=GuardadoEnOtroProceso.DISABLED_GuardaFacturasHastaQueLoMaten")});
        ASSERT_TRUE(hijo.waitForStarted());
        QByteArray salida;
        while (salida.count(kMarcaGuardada) < 2 && hijo.state() == QProcess::Running && hijo.waitForReadyRead(30000))
            salida += hijo.readAllStandardOutput();
        ASSERT_GE(salida.count(kMarcaGuardada), 2) << hijo.readAllStandardError().toStdString() << hijo.readAllStandardOutput().toStdString();
        QThread::msleep(esperaMs);   // the kill lands somewhere in a later save
        hijo.kill();                 // SIGKILL
        ASSERT_TRUE(hijo.waitForFinished(30000));
    }

    if (!EsMySQL()) {
        EXPECT_EQ(Columna(QStringLiteral("PRAGMA integrity_check"), "integrity_check"), QStringList{QStringLiteral("ok")});
    }
    // One more save right away: the dead station's locks do not hold it up.
    GuardarFacturaDeDiezLineas(Ctx());

    const QStringList numeros = Columna(QStringLiteral("SELECT numero FROM facturas ORDER BY numero"), "numero");
    ASSERT_GE(numeros.size(), 13);
    for (int i = 0; i < numeros.size(); ++i)
        ASSERT_EQ(numeros.at(i).toInt(), i + 1);
    const int facturas = numeros.size();
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), facturas * 10);
    EXPECT_EQ(Columna(QStringLiteral("SELECT min(n) n FROM (SELECT count(*) n FROM facturas_lineas GROUP BY ref_cabecera) c"), "n"),
              QStringList{QStringLiteral("10")});
    EXPECT_EQ(Columna(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1 AND ref_almacen = 1"), "stock_dec"),
              QStringList{QString::number(-10 * facturas)});
    const QStringList caja = Columna(QStringLiteral("SELECT importe_neto_ventas_dec FROM cajas_diarias WHERE ref_empresa = 2"),
                                     "importe_neto_ventas_dec");
    ASSERT_EQ(caja.size(), 1);
    EXPECT_DOUBLE_EQ(caja.at(0).toDouble(), 121.0 * facturas);
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(PruebaGuardarDocumentos);

// ---- the network cut at the COMMIT (MariaDB, through a cutting proxy) ----------------

class CorteAlConfirmar : public PruebaGuardarDocumentos {
protected:
    // A station whose connection goes through the proxy.
    std::unique_ptr<TQorConnection> PorElProxy(const ProxyCorte &proxy)
    {
        auto conexion = std::make_unique<TQorConnection>();
        conexion->Params = Parametros();
        conexion->SetParam(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
        conexion->SetParam(QStringLiteral("Port"), QString::number(proxy.Puerto()));
        return conexion;
    }
};

// The server stores the invoice and its reply to COMMIT is lost: the save
// finds out that it was stored and says so; saving again updates it.
TEST_P(CorteAlConfirmar, SinRespuestaAlCommitSeSabeQueSeGuardoYNadaSeGuardaDosVeces)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = PorElProxy(proxy);
    auto contexto = Contexto(conexion.get(), 3);
    auto doc = Nuevo(contexto.get());
    Linea(*doc, QStringLiteral("A"), "2", "10");
    proxy.Armar(ProxyCorte::Accion::Cortar, QByteArray("\x03" "COMMIT"));
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proxy.Aplicadas(), 1);
    EXPECT_TRUE(doc->Mensajes.join(QLatin1Char(' ')).contains(QStringLiteral("se ha comprobado después que quedó guardado")));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 1);
    const int id = doc->IId.IValor;
    EXPECT_EQ(Columna(QStringLiteral("SELECT id FROM facturas"), "id"), QStringList{QString::number(id)});
    EXPECT_EQ(doc->Datos().Lineas->RecordCount(), 1);

    // A save again (the user presses it twice) changes the stored one.
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->IId.IValor, id);
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 1);
}

// The connection goes before the COMMIT: nothing was stored, the user reads
// it in plain words, and the next save stores the invoice once.
TEST_P(CorteAlConfirmar, UnCorteAntesDelCommitNoGuardaNadaYElReintentoGuardaUnaVez)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = PorElProxy(proxy);
    auto contexto = Contexto(conexion.get(), 3);
    auto doc = Nuevo(contexto.get());
    Linea(*doc, QStringLiteral("A"), "2", "10");
    proxy.Armar(ProxyCorte::Accion::Cortar, QByteArray("INSERT INTO cambios_guardados"));
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_EQ(proxy.Aplicadas(), 1);
    EXPECT_TRUE(doc->Errores.join(QLatin1Char(' ')).contains(QStringLiteral("Se ha perdido la conexión")))
        << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->IId.IValor, -1);
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 0);

    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 1);
}

// ---- two series of one company at once (MariaDB: a server lets saves overlap) -------------------------------

class NumeracionPorSerie : public PruebaGuardarDocumentos {
protected:
    // A sales invoice of `serie` with one line of `articulo` in warehouse 1,
    // saved on a connection of its own (run on a thread); `error` gets why
    // it failed, `termino` is set once it has ended either way.
    void GuardarConStock(int serie, int articulo, std::atomic<bool> &termino, QString &error)
    {
        try {
            std::unique_ptr<TQorConnection> conexion(NuevaConexion());
            conexion->Open();
            // The held save waits for its row as long as the test watches it
            // (up to half a minute on a loaded machine), not the program's ten seconds.
            conexion->AsignarEsperaEscritor(60000);
            auto contexto = Contexto(conexion.get(), 3);
            auto doc = Nuevo(contexto.get(), TMD::wvMDFacturaVenta, serie);
            Linea(*doc, QStringLiteral("A%1").arg(articulo), "1", "10");
            doc->Datos().Lineas->Edit();
            doc->Datos().Lineas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
            doc->Datos().Lineas->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
            doc->Datos().Lineas->Post();
            if (!doc->GuardarRegistro())
                error = doc->Errores.join(QLatin1Char(' '));
        } catch (const std::exception &e) {
            error = MensajeDeExcepcion(e);
        }
        termino = true;
    }

    // Another station holds article 1's row until the transaction returned
    // goes (it rolls back).
    std::unique_ptr<TQorTransaccion> RetenerFilaArticulo1()
    {
        otroPuesto_.reset(NuevaConexion());
        otroPuesto_->Open();
        auto retencion = std::make_unique<TQorTransaccion>(otroPuesto_.get());
        TQorQuery(otroPuesto_.get())
            .EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 1"));
        return retencion;
    }

    // Waits (up to 20 s) until one transaction of this database waits for a
    // row lock; false when the server did not show it in time.
    bool EsperarUnaTransaccionBloqueada()
    {
        for (int i = 0; i < 400; ++i) {
            QThread::msleep(50);
            if (Columna(QStringLiteral("SELECT count(*) n FROM information_schema.INNODB_TRX t "
                                       "JOIN information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id "
                                       "WHERE t.trx_state = 'LOCK WAIT' AND p.DB = DATABASE()"),
                        "n") == QStringList{QStringLiteral("1")})
                return true;
        }
        return false;
    }

    struct TRetencion {
        bool Esperando = false;              // the held save was seen waiting for its row
        bool OtraAntesDeSoltar = false, RetenidaAntesDeSoltar = false;
        QString ErrorRetenida, ErrorOtra;
    };
    // While another station holds article 1's row: a save of `serieRetenida`
    // with article 1 (which waits for the row), then one of `serieOtra` with
    // article 2; the row is let go once the second has ended (or 10 s have
    // passed), and both are waited for.
    TRetencion GuardarMientrasSeRetiene(int serieRetenida, int serieOtra)
    {
        Ejecutar("INSERT INTO articulos (id) VALUES (1), (2)");
        auto retencion = RetenerFilaArticulo1();
        TRetencion r;
        std::atomic<bool> retenidaTermino{false}, otraTermino{false};
        std::thread retenida([&] { GuardarConStock(serieRetenida, 1, retenidaTermino, r.ErrorRetenida); });
        r.Esperando = EsperarUnaTransaccionBloqueada();
        std::thread otra([&] { GuardarConStock(serieOtra, 2, otraTermino, r.ErrorOtra); });
        for (int i = 0; i < 200 && !otraTermino; ++i)
            QThread::msleep(50);
        r.OtraAntesDeSoltar = otraTermino;
        r.RetenidaAntesDeSoltar = retenidaTermino;
        retencion.reset();   // rolls back: the held save goes on
        otra.join();
        retenida.join();
        return r;
    }

    // The second save ended while the first still waited for its row, and
    // both ended well once it was let go. The wait is seen in the server's
    // transaction list; when a busy server does not show it in time the 20 s
    // spent have let the held save reach its row, and it has not ended: the
    // proof holds either way.
    void ComprobarQueLaOtraTerminoAntes(const TRetencion &r)
    {
        RecordProperty("espera_vista", r.Esperando ? "si" : "no");
        EXPECT_TRUE(r.OtraAntesDeSoltar);
        EXPECT_FALSE(r.RetenidaAntesDeSoltar);
        EXPECT_EQ(r.ErrorOtra, QString());
        EXPECT_EQ(r.ErrorRetenida, QString());
    }

private:
    std::unique_ptr<TQorConnection> otroPuesto_;
};

// A save of series 1 held open inside its transaction (its stock row waits for
// another station) does not hold up a save of series 2 of the same company:
// the numbering lock names the series. The held one ends well once let go.
TEST_P(NumeracionPorSerie, UnaSerieRetenidaNoDetieneAOtraDeLaMismaEmpresa)
{
    // Series 2 commits while series 1 is still held (a save waiting for the
    // other series' lock would still be waiting when the wait for it ends).
    const TRetencion r = GuardarMientrasSeRetiene(1, 2);

    ComprobarQueLaOtraTerminoAntes(r);
    EXPECT_EQ(Columna(QStringLiteral("SELECT codigo FROM facturas ORDER BY ref_serie"), "codigo"),
              (QStringList{QStringLiteral("F24000001"), QStringLiteral("R24000001")}));
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
}

// A save whose stock row is held by another station does not hold its own
// series meanwhile: the series is taken after the lines and the stock, so
// another save of the same series goes on, takes the first number and ends;
// the held one takes the next number once let go. Numbers follow the order
// in which the saves are numbered, none repeated, none skipped.
TEST_P(NumeracionPorSerie, UnGuardadoQueEsperaSuStockNoRetieneLaSerie)
{
    // The first save has written its header and lines and waits for the row.
    const TRetencion r = GuardarMientrasSeRetiene(1, 1);

    ComprobarQueLaOtraTerminoAntes(r);
    // The held save wrote its header first and was numbered second.
    EXPECT_EQ(Columna(QStringLiteral("SELECT codigo FROM facturas ORDER BY id"), "codigo"),
              (QStringList{QStringLiteral("F24000002"), QStringLiteral("F24000001")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT numero FROM facturas ORDER BY numero"), "numero"),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Columna(QStringLiteral("SELECT ref_articulo, stock_dec FROM articulos_stock ORDER BY ref_articulo"), "stock_dec"),
              (QStringList{QStringLiteral("-1"), QStringLiteral("-1")}));
    EXPECT_EQ(Contar(QStringLiteral("bloqueos")), 0);
}

// Another station holds the series' numbering (its save kept at its last
// steps): a save of the same series waits for it only what is left of its
// deadline, then is refused as any wait of a save ends, with the busy
// sentence, a refusal, and nothing stored. Once let go it is numbered.
TEST_P(NumeracionPorSerie, LaSerieRetenidaSeEsperaSoloLoQueQuedaDelPlazo)
{
    std::unique_ptr<TQorConnection> otro(NuevaConexion());
    otro->Open();
    TQorQuery reserva(otro.get());
    ASSERT_TRUE(reserva.EjecutaOpen(QStringLiteral("SELECT GET_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave)), 0) obtenido"),
                                    {{QStringLiteral("clave"), QStringLiteral("facturas:2:1:2024")}}));
    ASSERT_EQ(reserva.FieldByName(QStringLiteral("obtenido")).AsInteger(), 1);
    // The deadline is the connection's wait: two seconds here.
    Conexion()->AsignarEsperaEscritor(2000);
    auto doc = Nuevo();
    Linea(*doc, QStringLiteral("A"), "1", "10");
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_GE(reloj.elapsed(), 1995);
    EXPECT_LT(reloj.elapsed(), 2900);
    EXPECT_EQ(doc->Errores.join(QLatin1Char(' ')).trimmed(), TQorDialecto::TextoBaseOcupada());
    EXPECT_FALSE(doc->FalloAlGuardar);
    EXPECT_TRUE(doc->RechazoDeOtroPuesto);
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 0);

    reserva.EjecutaOpen(QStringLiteral("SELECT RELEASE_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave))) liberado"),
                        {{QStringLiteral("clave"), QStringLiteral("facturas:2:1:2024")}});
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->Datos().SCodigo.SValor, QStringLiteral("F24000001"));
}

INSTANTIATE_TEST_SUITE_P(MySQL, NumeracionPorSerie, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

INSTANTIATE_TEST_SUITE_P(MySQL, CorteAlConfirmar, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// ---- a number another station stored meanwhile (MariaDB) -------------------------------
//
// A header with the same number, written by a station that skips the
// numbering lock (a program of its own, or a server node the lock does not
// reach), is still being committed while this station saves: the unique
// index refuses the second. Only a server lets the two interleave; with one
// writer per file the read of the numbers and the insert never are.
class NumeroRepetidoAlGuardar : public PruebaGuardarDocumentos {};

TEST_P(NumeroRepetidoAlGuardar, ElGuardadoFallaSinRastroYElSiguienteTomaElNumeroSiguiente)
{
    Ejecutar("INSERT INTO articulos (id) VALUES (1)");
    auto doc = Nuevo();
    Linea(*doc, QStringLiteral("A"), "2", "10");
    TQorMemTable &lineas = *doc->Datos().Lineas;
    lineas.Edit();
    lineas.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(1);
    lineas.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
    lineas.Post();

    // The other station: number 1 of the same series and year, written and
    // committed a moment after this save has read the numbers.
    std::atomic<bool> escrita{false};
    std::thread otroPuesto([&] {
        std::unique_ptr<TQorConnection> conexion(NuevaConexion());
        conexion->Open();
        conexion->StartTransaction();
        TQorQuery(conexion.get())
            .EjecutarConsulta(QStringLiteral("INSERT INTO facturas (ref_empresa, ref_serie, anyo, numero, codigo) "
                                             "VALUES (2, 1, 2024, 1, 'OTRO')"));
        escrita = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        conexion->Commit();
        conexion->Close();
    });
    while (!escrita)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool guardado = doc->GuardarRegistro();
    otroPuesto.join();

    ASSERT_FALSE(guardado);
    EXPECT_FALSE(doc->FalloAlGuardar);   // told as a refusal, not as a fault
    EXPECT_TRUE(doc->Errores.join(QLatin1Char(' ')).contains(QStringLiteral("el número 1 (F24000001) de la serie ya lo tiene otro documento")))
        << doc->Errores.join(QLatin1Char('\n')).toStdString();
    // Nothing of this save is left: only the other station's header.
    EXPECT_EQ(Columna(QStringLiteral("SELECT codigo FROM facturas"), "codigo"), QStringList{QStringLiteral("OTRO")});
    for (const char *tabla : {"facturas_lineas", "articulos_stock", "logs", "bloqueos"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabla)), 0) << tabla;
    EXPECT_EQ(doc->IId.IValor, -1);
    EXPECT_EQ(doc->Datos().SCodigo.SValor.trimmed(), QString());

    // Saving again takes the next number; the stock moves once.
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc->Datos().INumero.IValor, 2);
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 2);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), 1);
    EXPECT_EQ(Columna(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = 1"), "stock_dec"),
              QStringList{QStringLiteral("-2")});
}

INSTANTIATE_TEST_SUITE_P(MySQL, NumeroRepetidoAlGuardar, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
