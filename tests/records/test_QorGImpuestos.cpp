// The tax and its dated rates, on both databases: the refusals of a new or
// changed rate, the one active rate per class and the one default over all
// classes, what a save leaves in the tables, and a stored rate as the
// document engine finds it for an invoice line by the invoice's date.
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
        {"otra general activa", 3, QDate(2031, 1, 1), QDate(2031, 12, 31), TQorGImpuestos::kActivoMismoTipo},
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

TEST_P(Impuestos, UnaNuevaDelMismoTipoSoloTrasInactivarLaOtraYSinSolaparFechas)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), QDate(2024, 12, 31), QDate(2020, 1, 1)));
    EXPECT_FALSE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2025, 12, 31), QDate(2025, 1, 1)));
    EXPECT_EQ(Error(*g), TQorGImpuestos::kActivoMismoTipo);

    ASSERT_TRUE(IrATipo(*g, 3));
    EXPECT_TRUE(g->MarcarTipoImpuestoComoInactivo(1));
    EXPECT_FALSE(g->MarcarTipoImpuestoComoInactivo(1)); // nothing changed
    // The ranges of one class never meet, the first and last days included.
    EXPECT_FALSE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2025, 12, 31), QDate(2024, 12, 31)));
    EXPECT_EQ(Error(*g), TQorGImpuestos::kFechasSolapadas);
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2025, 12, 31), QDate(2025, 1, 1)));
    // Another class's dates do not count.
    EXPECT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), QDate(2025, 12, 31), QDate(2020, 1, 1)));

    // Moving the new rate into the old one's range is refused too.
    ASSERT_TRUE(IrATipo(*g, 3, 0));
    EXPECT_FALSE(g->ModificaTipoImpuesto(QStringLiteral("22"), QDate(2025, 12, 31), QDate(2024, 6, 1)));
    EXPECT_EQ(Error(*g), TQorGImpuestos::kFechasSolapadas);
    EXPECT_TRUE(g->ModificaTipoImpuesto(QStringLiteral("22,5"), QDate(2026, 12, 31), QDate(2025, 1, 1)));

    // The old rate comes back only once the new one is inactive.
    ASSERT_TRUE(IrATipo(*g, 3, 1));
    EXPECT_FALSE(g->MarcarTipoImpuestoComoInactivo(0));
    EXPECT_EQ(Error(*g), TQorGImpuestos::kActivoMismoTipo);
    ASSERT_TRUE(IrATipo(*g, 3, 0));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoInactivo(1));
    ASSERT_TRUE(IrATipo(*g, 3, 1));
    EXPECT_TRUE(g->MarcarTipoImpuestoComoInactivo(0));

    ASSERT_TRUE(g->GuardarRegistro()) << Error(*g).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT cantidad, inactivo FROM tipo_impuestos WHERE ref_tipoporcen = 3 ORDER BY desdefecha")),
              (QStringList{QStringLiteral("21,00|0"), QStringLiteral("22,50|1")}));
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

TEST_P(Impuestos, UnSoloPredeterminadoEntreTodasLasClases)
{
    auto g = Nuevo();
    ASSERT_TRUE(g->InsertarTipoImpuesto(3, QStringLiteral("21"), kHasta, kDesde));
    ASSERT_TRUE(g->MarcarTipoImpuestoComoPredeterminado());
    EXPECT_FALSE(g->MarcarTipoImpuestoComoPredeterminado()); // already the default
    ASSERT_TRUE(g->InsertarTipoImpuesto(2, QStringLiteral("10"), kHasta, kDesde));
    ASSERT_TRUE(g->GuardarRegistro());

    auto otra = Nuevo();
    ASSERT_TRUE(IrATipo(*otra, 2));
    ASSERT_TRUE(otra->MarcarTipoImpuestoComoPredeterminado());
    ASSERT_TRUE(otra->GuardarRegistro()) << Error(*otra).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT ref_tipoporcen, predeterminado FROM tipo_impuestos ORDER BY ref_tipoporcen")),
              (QStringList{QStringLiteral("2|1"), QStringLiteral("3|0")}));

    // The context takes it as the default rate.
    Parametros.CargarImpuestos();
    EXPECT_EQ(Parametros.idTipoImpuesto,
              Filas(QStringLiteral("SELECT id FROM tipo_impuestos WHERE ref_tipoporcen = 2")).value(0).toInt());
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
        factura.AsignarValor(&TQorDatosMaestroDetalle::DFecha, c.fecha);
        TQorMemTable &linea = *factura.Datos().Lineas;
        linea.Append();
        linea.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        linea.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("100"));
        linea.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("7"));
        linea.Post();
        EXPECT_EQ(linea.FieldByName(QStringLiteral("porcentaje_impuesto")).AsString(), QString::fromLatin1(c.porcentaje));
        EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger(), c.tipo);
        EXPECT_EQ(linea.FieldByName(QStringLiteral("ref_impuesto")).AsInteger(), c.id);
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
