// Amounts and their columns: a decimal(15,2) column holds ±9.999.999.999.999,99,
// its texto(20) twin a negative one a digit shorter. The largest amount that fits is stored with its text and its number equal;
// the first one that does not is refused on both databases, calmly: a line
// when it is posted, and before anything of the save stays the header's
// total, a receipt and the day's cash row that two documents of one day add
// up; the header's refusal names its figure as the page shows it.

#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorImportesEnColumnas.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>
#include <vector>

namespace {

using TMD = TQorTipoMaestroDetalle;

// One line of an invoice: quantity, price and tax percentage, as typed.
struct Linea {
    const char *cantidad, *precio, *porcentaje;
};

class ImportesEnColumnas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(0, "0,00");
        EjecutarSentencia(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO tipo_pagos (id, descripcion, numero_recibos, metalico) VALUES (2, 'Efectivo', 1, 1)"));
        contexto_ = std::make_unique<TQorParametros>();
        contexto_->Conexion = Conexion();
        contexto_->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto_->idUsuario = 3;
        contexto_->idEmpresa = 2;
        contexto_->Impuesto = QStringLiteral("IVA");
    }

    // A new sales invoice of the day with these lines and, if given, one receipt.
    std::unique_ptr<TQorGMaestroDetalle> Factura(const QDate &dia, const std::vector<Linea> &lineas,
                                                 const char *recibo = nullptr)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, dia);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &t = *doc->Datos().Lineas;
        for (const Linea &l : lineas) {
            t.Append();
            t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A"));
            t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(l.cantidad));
            t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromUtf8(l.precio));
            t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromLatin1(l.porcentaje));
            try {
                t.Post();
            } catch (const EQorExcepcion &e) {
                t.Cancel();   // as the lines grid does
                rechazoLinea_ = e.Message();
            }
        }
        if (recibo) {
            TQorDatosRecibo r;
            r.Fecha = QDateTime(dia, QTime(18, 30));
            r.Ref_Usuario = 3;
            r.Ref_Tipo_Pago = 2;
            r.Importe = QString::fromUtf8(recibo);
            r.Cobrado = 1;
            EXPECT_TRUE(doc->InsertaModificaRecibo(r)) << doc->Mensajes.join(QLatin1Char(' ')).toStdString();
        }
        return doc;
    }

    // What a refused save must leave as it was: every row of the document
    // tables and the cash rows, whole.
    QStringList Huella()
    {
        QStringList huella;
        for (const char *tabla : {"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "logs"})
            huella << QStringLiteral("%1: %2").arg(QLatin1String(tabla)).arg(ContarFilas(QString::fromLatin1(tabla)));
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT * FROM cajas_diarias ORDER BY fecha"));
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fila;
            for (const QString &columna : q.NombresCampos())
                fila << q.FieldByName(columna).AsString();
            huella << fila.join(QLatin1Char('|'));
        }
        return huella;
    }

    std::unique_ptr<TQorParametros> contexto_;
    QString rechazoLinea_;   // the last line refused when posted
};

struct Caso {
    const char *nombre;
    int dia;                       // of June 2024: each case has a cash day of its own
    std::vector<Linea> lineas;
    const char *recibo;            // a receipt of this amount, or none
    const char *otraDelDia;        // another invoice of the day saved first (one line of this price), or none
    const char *lectura;           // fits: the stored text "t" and number "d" (:id the document, :dia its day)
    const char *texto;             // fits: the text stored; else the refusal
};

TEST_P(ImportesEnColumnas, ElMayorQueCabeSeGuardaYElPrimeroQueNoSeRechaza)
{
    const char *kLinea = "SELECT importe_neto t, importe_neto_dec d FROM facturas_lineas WHERE ref_cabecera = :id";
    const char *kCabecera = "SELECT importe_neto t, importe_neto_dec d FROM facturas WHERE id = :id";
    const char *kRecibo = "SELECT importe t, importe_dec d FROM facturas_recibos WHERE ref_cabecera = :id";
    const char *kCaja = "SELECT importe_neto_ventas t, importe_neto_ventas_dec d FROM cajas_diarias WHERE fecha = :dia";
    const Caso casos[] = {
        // A line: quantity × price (no tax, or its net is more than its base).
        {"línea que cabe", 3, {{"3", "3.333.333.333.333,33", "0"}}, nullptr, nullptr, kLinea, "9.999.999.999.999,99"},
        {"línea que no cabe", 4, {{"1000000000000", "10", "0"}}, nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «importe_bruto» admite como máximo 9.999.999.999.999,99 "
         "y valdría 10.000.000.000.000,00."},
        // A negative amount: its text takes a sign, one digit less fits its text column.
        {"línea negativa que cabe", 8, {{"-1", "999.999.999.999,99", "0"}}, nullptr, nullptr, kLinea,
         "-999.999.999.999,99"},
        {"línea negativa que no cabe", 9, {{"-1", "1.000.000.000.000", "0"}}, nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «importe_bruto» admite como mínimo -999.999.999.999,99 "
         "y valdría -1.000.000.000.000,00."},
        {"línea con impuesto que no cabe", 5, {{"999999999999", "10", "21"}}, nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «importe_neto» admite como máximo 9.999.999.999.999,99 "
         "y valdría 12.099.999.999.987,90."},
        // The header: lines that fit each, their sum.
        {"cabecera que cabe", 6, {{"1", "5.000.000.000.000", "0"}, {"1", "4.999.999.999.999,99", "0"}}, nullptr, nullptr,
         kCabecera, "9.999.999.999.999,99"},
        {"cabecera que no cabe", 7, {{"1", "5.000.000.000.000", "0"}, {"1", "5.000.000.000.000", "0"}}, nullptr, nullptr,
         nullptr,
         "No se ha podido guardar: el campo «importe_bruto» del documento admite como máximo 9.999.999.999.999,99 "
         "y vale 10.000.000.000.000,00."},
        // Named as the page shows it, with all its figures (a double has 15).
        {"cabecera que no cabe por céntimos", 14,
         {{"1", "5.000.006.049.999,99", "0"}, {"1", "5.000.006.049.999,99", "0"}}, nullptr, nullptr, nullptr,
         "No se ha podido guardar: el campo «importe_bruto» del documento admite como máximo 9.999.999.999.999,99 "
         "y vale 10.000.012.099.999,98."},
        // A receipt: up to the pending amount, or any amount where nothing
        // is pending (a negative invoice).
        {"recibo que cabe", 10, {{"1", "9.999.999.999.999,99", "0"}}, "9.999.999.999.999,99", nullptr, kRecibo,
         "9.999.999.999.999,99"},
        {"recibo que no cabe", 11, {{"-1", "1", "0"}}, "10.000.000.000.000,00", nullptr, nullptr,
         "No se ha podido guardar: el campo «importe» del recibo 1 admite como máximo 9.999.999.999.999,99 "
         "y vale 10.000.000.000.000,00."},
        // The cash day: two invoices of one day that fit each.
        {"caja que cabe", 12, {{"1", "4.999.999.999.999,99", "0"}}, nullptr, "5.000.000.000.000", kCaja,
         "9.999.999.999.999,99"},
        {"caja que no cabe", 13, {{"1", "5.000.000.000.000", "0"}}, nullptr, "5.000.000.000.000", nullptr,
         "No se ha podido guardar: el campo «importe_base_ventas» de la caja del día 13/06/2024 admite como máximo "
         "9.999.999.999.999,99 y sumaría 10.000.000.000.000,00."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QDate dia(2024, 6, c.dia);
        if (c.otraDelDia) {
            auto otra = Factura(dia, {{"1", c.otraDelDia, "0"}});
            ASSERT_TRUE(otra->GuardarRegistro()) << otra->Errores.join(QLatin1Char('\n')).toStdString();
        }
        const QStringList antes = Huella();
        rechazoLinea_.clear();
        auto doc = Factura(dia, c.lineas, c.recibo);
        if (QString::fromUtf8(c.texto).startsWith(QStringLiteral("No se puede aceptar la línea"))) {
            // Refused when posted: the document never had the line.
            EXPECT_EQ(rechazoLinea_, QString::fromUtf8(c.texto));
            EXPECT_TRUE(doc->Datos().Lineas->IsEmpty());
            EXPECT_EQ(Huella(), antes);
            continue;
        }
        const bool guardado = doc->GuardarRegistro();
        const QString errores = doc->Errores.join(QLatin1Char('\n')).trimmed();

        if (!c.lectura) {
            EXPECT_FALSE(guardado);
            EXPECT_FALSE(doc->FalloAlGuardar);   // told as a refusal, not as a fault
            EXPECT_TRUE(doc->Errores.contains(QString::fromUtf8(c.texto))) << errores.toStdString();
            EXPECT_EQ(Huella().join(QLatin1Char('\n')).toStdString(), antes.join(QLatin1Char('\n')).toStdString());
            EXPECT_LE(doc->IId.IValor, 0);
            continue;
        }
        ASSERT_TRUE(guardado) << errores.toStdString();
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QString::fromLatin1(c.lectura),
                                  {{QStringLiteral("id"), doc->IId.IValor}, {QStringLiteral("dia"), dia}}));
        const QString texto = q.FieldByName(QStringLiteral("t")).AsString();
        EXPECT_EQ(texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(TextoANumero(texto), q.FieldByName(QStringLiteral("d")).AsFloat())
            << q.FieldByName(QStringLiteral("d")).AsString().toStdString();
    }
}

// The header's figures kept only as texts (a discount, a retention) are
// refused past their column like any amount, never stored cut: on a document
// whose totals fit, a retention left off or a discount on a base of a cent.
TEST_P(ImportesEnColumnas, UnaCifraDeCabeceraSinGemeloQueNoCabeSeRechaza)
{
    using D = TQorDatosMaestroDetalle;
    struct CasoCabecera {
        const char *nombre;
        int dia;
        const char *precio;           // of the one line
        int descuento;                // -1 none; 0 a percentage, 1 an amount
        const char *porcentaje;       // of the discount (0) or the retention
        const char *importe;          // of the discount (1)
        const char *columna;          // read back when it fits
        const char *texto;            // fits: the text stored; else the refusal
    };
    const CasoCabecera casos[] = {
        {"retención que cabe", 15, "10", -1, "9.999.999.999.999,99", nullptr, "porcentaje_retencion",
         "9.999.999.999.999,99"},
        {"retención sin aplicar que no cabe", 16, "10", -1, "1000000000000000000", nullptr, nullptr,
         "No se ha podido guardar: el campo «porcentaje_retencion» del documento admite como máximo "
         "9.999.999.999.999,99 y vale 1.000.000.000.000.000.000,00."},
        {"descuento en porcentaje sobre nada", 17, "0", 0, "1000000000000000000", nullptr, nullptr,
         "No se ha podido guardar: el campo «porcentaje_descuento» del documento admite como máximo "
         "9.999.999.999.999,99 y vale 1.000.000.000.000.000.000,00."},
        {"descuento en importe sobre un céntimo", 18, "0,01", 1, nullptr, "999.999.999.999,99", nullptr,
         "No se ha podido guardar: el campo «porcentaje_descuento» del documento admite como máximo "
         "9.999.999.999.999,99 y vale 9.999.999.999.999.900,00."},
    };
    for (const CasoCabecera &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList antes = Huella();
        auto doc = Factura(QDate(2024, 6, c.dia), {{"1", c.precio, "0"}});
        if (c.descuento >= 0) {
            doc->AsignarValor(&D::IDescuento, 1);
            doc->AsignarValor(&D::ITipo_Descuento, c.descuento);
            if (c.porcentaje)
                doc->AsignarValor(&D::SPorcentaje_Descuento, QString::fromLatin1(c.porcentaje));
            if (c.importe)
                doc->AsignarValor(&D::SImporte_Descuento, QString::fromLatin1(c.importe));
        } else {
            doc->AsignarValor(&D::SPorcentaje_Retencion, QString::fromLatin1(c.porcentaje));
        }
        const bool guardado = doc->GuardarRegistro();
        const QString errores = doc->Errores.join(QLatin1Char('\n')).trimmed();
        if (!c.columna) {
            EXPECT_FALSE(guardado);
            EXPECT_FALSE(doc->FalloAlGuardar);   // a refusal, not a fault
            EXPECT_TRUE(doc->Errores.contains(QString::fromUtf8(c.texto))) << errores.toStdString();
            EXPECT_EQ(Huella(), antes);
            continue;
        }
        ASSERT_TRUE(guardado) << errores.toStdString();
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT %1 t FROM facturas WHERE id = :id").arg(QLatin1String(c.columna)),
                                  {{QStringLiteral("id"), doc->IId.IValor}}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("t")).AsString(), QString::fromUtf8(c.texto));
    }
}

// A receipt's or an instalment's amount too large is named as the page
// shows its row, every figure: past the fifteenth a double has lost them
// (10.000.012.099.999,98 would read 10.000.012.100.000,00). Each refused row
// has its sentence, beside the header's, in one refusal.
TEST_P(ImportesEnColumnas, UnaFilaQueNoCabeSeNombraConTodasSusCifras)
{
    struct CasoFila {
        const char *nombre;
        int dia;
        std::vector<Linea> lineas;
        int formaPago;                     // its instalments, or -1 none
        const char *recibo;                // or none
        std::vector<const char *> rechazos;
    };
    const CasoFila casos[] = {
        {"plazo de una factura que no cabe por céntimos", 19,
         {{"1", "5.000.006.049.999,99", "0"}, {"1", "5.000.006.049.999,99", "0"}}, 2, nullptr,
         {"No se ha podido guardar: el campo «importe_bruto» del documento admite como máximo 9.999.999.999.999,99 "
          "y vale 10.000.012.099.999,98.",
          "No se ha podido guardar: el campo «importe» del plazo 1 admite como máximo 9.999.999.999.999,99 "
          "y vale 10.000.012.099.999,98."}},
        {"recibo negativo de dieciocho cifras", 20, {{"-1", "1", "0"}}, -1, "-9.999.999.999.999.999,99",
         {"No se ha podido guardar: el campo «importe» del recibo 1 admite como mínimo -999.999.999.999,99 "
          "y vale -9.999.999.999.999.999,99."}},
    };
    for (const CasoFila &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList antes = Huella();
        auto doc = Factura(QDate(2024, 6, c.dia), c.lineas, c.recibo);
        if (c.formaPago > 0) {
            doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, c.formaPago);
            doc->CalcularTotales();
            ASSERT_EQ(doc->Datos().Provisiones->RecordCount(), 1);
        }
        EXPECT_FALSE(doc->GuardarRegistro());
        EXPECT_FALSE(doc->FalloAlGuardar);
        const QString errores = doc->Errores.join(QLatin1Char('\n')).trimmed();
        for (const char *rechazo : c.rechazos)
            EXPECT_TRUE(doc->Errores.contains(QString::fromUtf8(rechazo))) << errores.toStdString();
        EXPECT_EQ(Huella(), antes);
    }
}

// What is collected is spread over the instalments exactly: receipts of
// -1.000.000.000.000,00 and -9.999.999.999.999.999,99 leave the instalment
// -10.000.999.999.999.999,99 collected, as the document's total says, and
// the save's refusal names that figure (a double made it
// -10.001.000.000.000.000,00).
TEST_P(ImportesEnColumnas, ElCobradoDeUnPlazoEsLaSumaExactaDeLosRecibos)
{
    const QString cobrado = QStringLiteral("-10.000.999.999.999.999,99");
    auto doc = Factura(QDate(2024, 6, 21), {{"1", "1", "0"}});
    doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, 2);
    doc->CalcularTotales();
    for (const char *importe : {"-1.000.000.000.000,00", "-9.999.999.999.999.999,99"}) {
        TQorDatosRecibo r;
        r.Fecha = QDateTime(QDate(2024, 6, 21), QTime(19, 0));
        r.Ref_Usuario = 3;
        r.Ref_Tipo_Pago = 2;
        r.Importe = QString::fromLatin1(importe);
        r.Cobrado = 1;
        ASSERT_TRUE(doc->InsertaModificaRecibo(r)) << doc->Mensajes.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(doc->Datos().SImporte_Cobrado.SValor, cobrado);
    TQorMemTable &plazos = *doc->Datos().Provisiones;
    ASSERT_EQ(plazos.RecordCount(), 1);
    plazos.First();
    EXPECT_EQ(plazos.FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("1,00"));
    EXPECT_EQ(plazos.FieldByName(QStringLiteral("importe_cobrado")).AsString(), cobrado);

    const QStringList antes = Huella();
    EXPECT_FALSE(doc->GuardarRegistro());
    const QString errores = doc->Errores.join(QLatin1Char('\n'));
    EXPECT_TRUE(errores.contains(QStringLiteral("del plazo 1 admite como mínimo -999.999.999.999,99 y vale ") + cobrado +
                                 QLatin1Char('.')))
        << errores.toStdString();
    EXPECT_FALSE(errores.contains(QStringLiteral("10.001.000.000.000.000"))) << errores.toStdString();
    EXPECT_EQ(Huella(), antes);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ImportesEnColumnas);

// A header figure kept as text is checked when the document stores it: the
// profit percentage, worked out when shown and never stored, is nobody's to
// refuse.
TEST(CifrasDeCabecera, SeCompruebanLasQueElDocumentoGuarda)
{
    const QString cuarentaCifras = QStringLiteral("1234567890123456789012345678901234567890");
    const QString escrito = FormatearTextoNumero(cuarentaCifras, 2);
    for (const char *columna : {"porcentaje_descuento", "importe_descuento", "porcentaje_retencion"}) {
        SCOPED_TRACE(columna);
        EXPECT_EQ(CifraDeCabeceraQueNoCabe(QStringLiteral("facturas"), QLatin1String(columna), escrito, cuarentaCifras),
                  QStringLiteral("No se puede aceptar el documento: el campo «%1» admite como máximo "
                                 "9.999.999.999.999,99 y se ha escrito %2.")
                      .arg(QLatin1String(columna), CifraConMiles(cuarentaCifras)));
    }
    EXPECT_EQ(CifraDeCabeceraQueNoCabe(QStringLiteral("facturas"), QStringLiteral("porcentaje_beneficio"), escrito,
                                       cuarentaCifras),
              QString());
}

} // namespace
