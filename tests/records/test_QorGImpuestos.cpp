// The tax and its dated rates, on both databases: the refusals of a new or
// changed rate, a change of rate entered ahead of time, the default class,
// what a save leaves in the tables, and the rate the document engine gives
// an invoice line by the invoice's date.
#include "PruebaBaseDatos.h"
#include "QorGImpuestos.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>

namespace {

const QDate kDesde(2020, 1, 1), kHasta(2030, 12, 31);

class Impuestos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("impuestos"), QStringLiteral("tipo_impuestos"), QStringLiteral("logs"),
                      QStringLiteral("parametros"), QStringLiteral("bloqueos"), QStringLiteral("almacenes")});
        Parametros.Conexion = Conexion();
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
    }

    std::unique_ptr<TQorGImpuestos> Nuevo()
    {
        auto g = std::make_unique<TQorGImpuestos>(nullptr, &Parametros);
        g->CargarRegistro();
        return g;
    }
    static QString Error(const TQorGImpuestos &g) { return g.Errores.join(QString()).trimmed(); }
    // The rate of a class among the loaded ones becomes the current row.
    static bool IrATipo(TQorGImpuestos &g, int tipo, int inactivo = -1)
    {
        TQorMemTable &t = *g.Tipo_Impuestos;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger() == tipo &&
                (inactivo < 0 || t.FieldByName(QStringLiteral("inactivo")).AsInteger() == inactivo))
                return true;
        return false;
    }
    static bool IrACantidad(TQorGImpuestos &g, const QString &cantidad)
    {
        TQorMemTable &t = *g.Tipo_Impuestos;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("cantidad")).AsString() == cantidad)
                return true;
        return false;
    }
    QStringList Filas(const QString &sql)
    {
        QStringList filas;
        TQorQuery q(Conexion());
        if (q.EjecutaOpen(sql))
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList valores;
                for (int i = 0; i < q.NombresCampos().size(); ++i)
                    valores << q.Campo(i).AsString();
                filas << valores.join(QLatin1Char('|'));
            }
        return filas;
    }

    TQorParametros Parametros;

    // A line of 1 x 100 on `factura`, dated `fecha`, with `tecleado` typed
    // as its percentage (empty: none), stored; the line, to read back.
    static TQorMemTable &LineaDeCien(TQorGMaestroDetalle &factura, const QDate &fecha, const QString &tecleado)
    {
        factura.AsignarValor(&TQorDatosMaestroDetalle::DFecha, fecha);
        TQorMemTable &linea = *factura.Datos().Lineas;
        linea.Append();
        linea.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        linea.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("100"));
        if (!tecleado.isEmpty())
            linea.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(tecleado);
        linea.Post();
        return linea;
    }
};

TEST_P(Impuestos, LasAltasYCambiosRechazadosDicenPorQue)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), kHasta, kDesde));
    struct Caso {
        const char *que;
        int tipo;
        QDate desde, hasta;
        QString error;
    };
    const Caso casos[] = {
        {"clase bajo 0", -1, kDesde, kHasta, TQorGImpuestos::kFueraDeIntervalo},
        {"clase sobre 3", 4, kDesde, kHasta, TQorGImpuestos::kFueraDeIntervalo},
        {"desde tras hasta", 2, QDate(2024, 2, 1), QDate(2024, 1, 31), TQorGImpuestos::kFechasInvertidas},
        {"otra general en sus fechas", 3, QDate(2030, 12, 31), QDate(2031, 12, 31),
         TQorGImpuestos::kFechasSolapadas + QStringLiteral(": 21,00 % del 01/01/2020 al 31/12/2030")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_FALSE(g->InsertarTipoImpuesto(c.tipo, QStringLiteral("10"), c.hasta, c.desde));
        EXPECT_EQ(Error(*g), c.error);
        EXPECT_EQ(g->Tipo_Impuestos->RecordCount(), 1);
    }
    // Equal dates are a range of one day; the exempt class can be added.
    EXPECT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), QDate(2024, 1, 1), QDate(2024, 1, 1)));
    EXPECT_TRUE(g->InsertarTipoImpuesto(0, QString(), kHasta, kDesde));
    EXPECT_EQ(g->Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).AsString(), QStringLiteral("0,00"));
    EXPECT_EQ(g->Tipo_Impuestos->FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("Exento"));

    // A change keeps the date rule; the class stays.
    ASSERT_TRUE(IrATipo(*g, 3));
    EXPECT_FALSE(g->ModificaTipoImpuesto(QStringLiteral("22"), QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_EQ(Error(*g), TQorGImpuestos::kFechasInvertidas);
    EXPECT_EQ(g->Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).AsString(), QStringLiteral("21,00"));
}

TEST_P(Impuestos, UnCambioDeTipoSeEntraPorAdelantado)
{
    const QString solapa21 = TQorGImpuestos::kFechasSolapadas + QStringLiteral(": 21,00 % del 01/01/2020 al ");
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), QDate(2040, 12, 31), QDate(2020, 1, 1)));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    // While 21 % runs on, 22 % from 2027 meets it and says which rate it meets.
    EXPECT_FALSE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2040, 12, 31), QDate(2027, 1, 1)));
    EXPECT_EQ(Error(*g), solapa21 + QStringLiteral("31/12/2040"));

    // 21 % ends on 31/12/2026; 22 % is accepted while 21 % is still active
    // and takes the default mark of its class.
    ASSERT_TRUE(IrATipo(*g, 3));
    ASSERT_TRUE(g->ModificaTipoImpuesto(QStringLiteral("21"), QDate(2026, 12, 31), QDate(2020, 1, 1)));
    // The ranges of one class never meet, the first and last days included.
    EXPECT_FALSE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2040, 12, 31), QDate(2026, 12, 31)));
    EXPECT_EQ(Error(*g), solapa21 + QStringLiteral("31/12/2026"));
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2040, 12, 31), QDate(2027, 1, 1)))
        << Error(*g).toStdString();
    // Another class's dates do not count; nor is it the default.
    EXPECT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), QDate(2040, 12, 31), QDate(2020, 1, 1)));

    // Moving the new rate into the old one's range is refused too.
    ASSERT_TRUE(IrACantidad(*g, QStringLiteral("22,00")));
    EXPECT_FALSE(g->ModificaTipoImpuesto(QStringLiteral("22"), QDate(2040, 12, 31), QDate(2026, 6, 1)));
    EXPECT_EQ(Error(*g), solapa21 + QStringLiteral("31/12/2026"));
    // Marked inactive and active again: no day has two rates of the class.
    EXPECT_TRUE(g->MarcarTipoImpuestoComoInactivo(1));
    EXPECT_FALSE(g->MarcarTipoImpuestoComoInactivo(1)); // nothing changed
    EXPECT_TRUE(g->MarcarTipoImpuestoComoInactivo(0));

    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT ref_tipoporcen, cantidad, inactivo, predeterminado FROM tipo_impuestos "
                                   "ORDER BY ref_tipoporcen, desdefecha")),
              (QStringList{QStringLiteral("2|10,00|0|0"), QStringLiteral("3|21,00|0|1"), QStringLiteral("3|22,00|0|1")}));
}

TEST_P(Impuestos, LaCantidadSeGuardaConDosDecimales)
{
    auto g = Nuevo();
    g->SDescripcion.SValor = QStringLiteral("IVA");
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("5"), kHasta, kDesde));
    EXPECT_EQ(g->Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).AsString(), QStringLiteral("5,00"));
    ASSERT_TRUE(g->InsertarTipoImpuesto(1, QStringLiteral("4"), kHasta, kDesde));
    ASSERT_TRUE(g->ModificaTipoImpuesto(QStringLiteral("4,5"), kHasta, kDesde));
    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT ref_tipoporcen, cantidad, descripcion, inactivo, predeterminado "
                                   "FROM tipo_impuestos ORDER BY ref_tipoporcen")),
              (QStringList{QStringLiteral("1|4,50|Super Reducido|0|0"), QStringLiteral("2|5,00|Reducido|0|0")}));
}

TEST_P(Impuestos, ElPredeterminadoEsUnaClase)
{
    const QDate hoy = QDate::currentDate();
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), kHasta, kDesde));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    EXPECT_FALSE(g->MarcarTipoImpuestoComoPredeterminado()); // already the default
    // The reduced class's next rate first (a lower id), then today's.
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("11"), hoy.addYears(3), hoy.addYears(1).addDays(1)));
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), hoy.addYears(1), hoy.addYears(-1)));
    ASSERT_TRUE(g->GuardarRegistro());

    auto otra = Nuevo();
    ASSERT_TRUE(IrATipo(*otra, 2));
    ASSERT_TRUE(otra->MarcarTipoImpuestoComoPredeterminado());
    EXPECT_FALSE(otra->MarcarTipoImpuestoComoPredeterminado());
    // A rate added to the default class is a default one too.
    ASSERT_TRUE(otra->InsertarTipoImpuesto(2, QStringLiteral("12"), hoy.addYears(5), hoy.addYears(4)));
    ASSERT_TRUE(otra->GuardarRegistro()) << Error(*otra).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT ref_tipoporcen, cantidad, predeterminado FROM tipo_impuestos "
                                   "ORDER BY ref_tipoporcen, desdefecha")),
              (QStringList{QStringLiteral("2|10,00|1"), QStringLiteral("2|11,00|1"), QStringLiteral("2|12,00|1"),
                           QStringLiteral("3|21,00|0")}));

    // The context takes the default class's rate valid today.
    Parametros.CargarImpuestos();
    EXPECT_EQ(Parametros.idTipoImpuesto,
              Filas(QStringLiteral("SELECT id FROM tipo_impuestos WHERE cantidad = '10,00'")).value(0).toInt());
}

TEST_P(Impuestos, GuardarDejaUnaSolaFilaDeImpuestoYSusTiposApuntanAElla)
{
    // Without a tax row no rate is loaded.
    EjecutarSentencia(QStringLiteral("INSERT INTO tipo_impuestos (ref_impuesto, ref_tipoporcen, cantidad, desdefecha, "
                                     "hastafecha) VALUES (99, 3, '21,00', :d, :h)"),
                      {{QStringLiteral("d"), kDesde}, {QStringLiteral("h"), kHasta}});
    auto g = Nuevo();
    EXPECT_EQ(g->IId.IValor, -1);
    EXPECT_TRUE(g->Tipo_Impuestos->IsEmpty());
    g->SDescripcion.SValor = QStringLiteral("IGIC");
    g->SSimbolo_Moneda.SValor = QStringLiteral("€");
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("7"), QDate(2020, 12, 31), QDate(2020, 1, 1)));
    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();
    ASSERT_GT(g->IId.IValor, 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("logs WHERE tabla = 'impuestos' AND accion = 'Inserta'")), 1);

    // Rows added from outside go at the next save; the rates loaded then
    // that pointed at another row point at the saved one.
    EjecutarSentencia(QStringLiteral("INSERT INTO impuestos (descripcion) VALUES ('X'), ('Y')"));
    auto otra = Nuevo();
    EXPECT_EQ(otra->IId.IValor, g->IId.IValor);
    EXPECT_EQ(otra->SDescripcion.SValor, QStringLiteral("IGIC"));
    EXPECT_EQ(otra->Tipo_Impuestos->RecordCount(), 2);
    ASSERT_TRUE(otra->GuardarRegistro()) << Error(*otra).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT id, descripcion, simbolo_moneda FROM impuestos")),
              QStringList{QStringLiteral("%1|IGIC|€").arg(g->IId.IValor)});
    EXPECT_EQ(ContarFilas(QStringLiteral("tipo_impuestos WHERE ref_impuesto = %1").arg(g->IId.IValor)), 2);
}

TEST_P(Impuestos, UnTipoNuevoLoUsaLaLineaDeUnaFacturaDentroDeSusFechasYNoFuera)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), kHasta, kDesde));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("7"), QDate(2024, 12, 31), QDate(2024, 1, 1)));
    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();
    const int id21 = Filas(QStringLiteral("SELECT id FROM tipo_impuestos WHERE ref_tipoporcen = 3")).value(0).toInt();
    const int id7 = Filas(QStringLiteral("SELECT id FROM tipo_impuestos WHERE ref_tipoporcen = 2")).value(0).toInt();

    struct Caso {
        QDate fecha;
        const char *porcentaje;
        int tipo;
        int id;
    };
    const Caso casos[] = {
        {QDate(2024, 1, 1), "7,00", 2, id7},
        {QDate(2024, 12, 31), "7,00", 2, id7},
        {QDate(2025, 1, 1), "21,00", 3, id21},  // outside: the default rate
        {QDate(2023, 12, 31), "21,00", 3, id21},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString());
        TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        TQorMemTable &linea = LineaDeCien(factura, c.fecha, QStringLiteral("7"));
        EXPECT_EQ(linea.FieldByName(QStringLiteral("porcentaje_impuesto")).AsString(), QString::fromLatin1(c.porcentaje));
        EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), c.tipo);
        EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), c.id);
    }
}

// 21 % general until 31/12/2026 and 22 % from 01/01/2027, 10 % reduced
// until then and 11 % after, as entered ahead of time.
TEST_P(Impuestos, LaLineaTomaElTipoDeLaFechaDelDocumento)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), QDate(2026, 12, 31), kDesde));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), QDate(2026, 12, 31), kDesde));
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2040, 12, 31), QDate(2027, 1, 1)));
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("11"), QDate(2040, 12, 31), QDate(2027, 1, 1)));
    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();

    const QDate fin(2026, 12, 31), inicio(2027, 1, 1);
    struct Caso {
        QDate fecha;
        const char *tecleado;     // the percentage typed on the line
        const char *porcentaje;   // the one it gets
        int clase;
        const char *iva;          // the invoice's tax on a base of 100
    };
    const Caso casos[] = {
        {fin, "", "21,00", 3, "21,00"},      {inicio, "", "22,00", 3, "22,00"},
        {fin, "21", "21,00", 3, "21,00"},    {inicio, "21", "22,00", 3, "22,00"},
        {fin, "22", "21,00", 3, "21,00"},    {inicio, "22", "22,00", 3, "22,00"},
        {fin, "10", "10,00", 2, "10,00"},    {inicio, "10", "11,00", 2, "11,00"},
        {inicio, "15", "22,00", 3, "22,00"}, // no rate anywhere: the default
    };
    // Rows stored when the one default mark was on 21 % alone read the same.
    for (bool marcaAntigua : {false, true}) {
        if (marcaAntigua)
            EjecutarSentencia(QStringLiteral("UPDATE tipo_impuestos SET predeterminado = 0 WHERE cantidad = '22,00'"));
        for (const Caso &c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 «%2»%3")
                             .arg(c.fecha.toString(Qt::ISODate), QLatin1String(c.tecleado),
                                  marcaAntigua ? QStringLiteral(" marca antigua") : QString())
                             .toStdString());
            TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
            TQorMemTable &linea = LineaDeCien(factura, c.fecha, QLatin1String(c.tecleado));
            EXPECT_EQ(linea.FieldByName(QStringLiteral("porcentaje_impuesto")).AsString(), QLatin1String(c.porcentaje));
            EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), c.clase);
            EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_impuesto")).AsInteger(),
                      Filas(QStringLiteral("SELECT id FROM tipo_impuestos WHERE cantidad = '%1'").arg(QLatin1String(c.porcentaje)))
                          .value(0)
                          .toInt());
            EXPECT_EQ(factura.Datos().SImporte_Iva.SValor, QLatin1String(c.iva));
        }
    }
}

TEST_P(Impuestos, LosTiposVigentesDeUnDia)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), kHasta, kDesde));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("7"), QDate(2024, 12, 31), QDate(2024, 1, 1)));
    ASSERT_TRUE(g->GuardarRegistro());
    const auto resumen = [&](const QDate &dia) {
        QStringList r;
        for (const TQorTipoImpuestoVigente &t : g->TiposVigentes(dia))
            r << QStringLiteral("%1:%2:%3").arg(t.Ref_TipoPorcen).arg(t.Cantidad).arg(t.Predeterminado);
        return r;
    };
    EXPECT_EQ(resumen(QDate(2024, 6, 1)), (QStringList{QStringLiteral("3:21,00:1"), QStringLiteral("2:7,00:0")}));
    EXPECT_EQ(resumen(QDate(2025, 6, 1)), QStringList{QStringLiteral("3:21,00:1")});
    EXPECT_TRUE(resumen(QDate(2040, 1, 1)).isEmpty());
}

INSTANCIAR_CON_AMBOS_DRIVERS(Impuestos);

} // namespace
