// The tariff prices editor's job: the row recalculation (the edited base
// wins, the net is the rounded base plus the rounded tax), loading a tariff
// (the article's own prices where it has none), storing (a tariff row
// written, an equal price deleting it, the article's own prices with their
// numeric twins, all in one transaction) and the list's sums afterwards, on
// both databases.
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorFrameListado.h"
#include "QorGestorPreciosTarifas.h"
#include "QorHArticulos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

namespace {

class PreciosTarifas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"articulos", "articulos_imagenes", "articulos_proveedores", "articulos_stock",
                      "articulos_tarifas", "articulos_categorias", "tarifas", "logs"});
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
        mayorista = q.EjecutaInsert(QStringLiteral("tarifas"));
    }

    int Articulo(const QString &codigo, const QString &bruto, const QString &iva, const QString &neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Artículo ") + codigo);
        q.Campos.AddString(QStringLiteral("impcoste"), QStringLiteral("50,00"));
        q.Campos.AddString(QStringLiteral("impbruto"), bruto);
        q.Campos.AddString(QStringLiteral("impiva"), iva);
        q.Campos.AddString(QStringLiteral("impneto"), neto);
        q.Campos.AddString(QStringLiteral("impuesto"), QStringLiteral("21,00"));
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TextoANumero(bruto));
        q.Campos.AddFloat(QStringLiteral("impiva_dec"), TextoANumero(iva));
        q.Campos.AddFloat(QStringLiteral("impneto_dec"), TextoANumero(neto));
        return q.EjecutaInsert(QStringLiteral("articulos"));
    }

    void Tarifa(int articulo, const QString &bruto, const QString &iva, const QString &neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddInteger(QStringLiteral("ref_tarifa"), mayorista);
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), bruto);
        q.Campos.AddString(QStringLiteral("impiva_tarifa"), iva);
        q.Campos.AddString(QStringLiteral("impneto_tarifa"), neto);
        q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
    }

    // The list's rows, every one marked, and the job loaded from them.
    void Cargar()
    {
        lista = std::make_unique<TQorHArticulos>(nullptr, &Parametros, &frame);
        lista->BCalcularTotales = false;
        lista->EjecutaConsulta(-1);
        ASSERT_TRUE(lista->Errores.isEmpty()) << lista->Errores.join('\n').toStdString();
        lista->MarcarTodosLosRegistros(true);
        ASSERT_TRUE(trabajo.CargarListaArticulosDesdeDataSet(lista->Registros, QStringLiteral("codigo")));
    }

    bool IrA(const QString &codigo) { return trabajo.TablaArticulos->Locate(QStringLiteral("codigo"), codigo); }
    QString Valor(const char *columna) { return trabajo.TablaArticulos->FieldByName(QLatin1String(columna)).AsString(); }
    void Teclear(const char *columna, const QString &valor)
    {
        trabajo.TablaArticulos->Edit();
        trabajo.TablaArticulos->FieldByName(QLatin1String(columna)).SetAsString(valor);
        trabajo.TablaArticulos->Post();
    }
    QString Fila(const QString &sql)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql))
            return QStringLiteral("<sin fila>");
        QStringList valores;
        for (const QString &c : q.NombresCampos())
            valores << q.FieldByName(c).AsString();
        return valores.join(QLatin1Char('|'));
    }

    TQorParametros Parametros;
    TQorValoresFrameListado frame;
    std::unique_ptr<TQorHArticulos> lista;
    TQorGestorPreciosTarifas trabajo{nullptr, &Parametros};
    int mayorista = 0;
};

TEST_P(PreciosTarifas, ElNetoTecleadoDaLaBaseYElImpuestoYLaBaseTecleadaGana)
{
    Articulo("A", "80,00", "16,80", "96,80");
    Cargar();
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("80,00"));
    EXPECT_EQ(Valor("importe_coste"), QStringLiteral("50,00"));
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("100,00"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("21,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("121,00"));

    // Both typed in one go: the base wins and the net follows it.
    trabajo.TablaArticulos->Edit();
    trabajo.TablaArticulos->FieldByName(QStringLiteral("importe_base_tarifa")).SetAsString(QStringLiteral("10"));
    trabajo.TablaArticulos->FieldByName(QStringLiteral("importe_neto_tarifa")).SetAsString(QStringLiteral("500"));
    trabajo.TablaArticulos->Post();
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("10,00"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("2,10"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("12,10"));

    // The net is the rounded base plus the rounded tax, each rounded half
    // away from zero: 0,125 + 0,02625 is 0,13 + 0,03.
    Teclear("importe_base_tarifa", QStringLiteral("0,125"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("0,16"));

    // A net typed gives itself back when base and tax round to it: 15 is
    // 12,3967 + 2,6033, that is 12,40 + 2,60 (not a tax rounded up to 2,61).
    Teclear("importe_neto_tarifa", QStringLiteral("15"));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("12,40"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("2,60"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("15,00"));
}

TEST_P(PreciosTarifas, UnaTarifaMuestraSusPreciosYLosPropiosDondeNoTiene)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Tarifa(a, QStringLiteral("70,00"), QStringLiteral("14,70"), QStringLiteral("84,70"));
    Cargar();
    trabajo.CargarTarifa(mayorista);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("84,70"));
    ASSERT_TRUE(IrA(QStringLiteral("B")));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("10,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("12,10"));

    // "Asignar precio sin tarifa" puts the article's own prices back.
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    trabajo.AsignarPrecioSinTarifaOriginal();
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("80,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("96,80"));
}

TEST_P(PreciosTarifas, GuardarEscribeLaTarifaYUnPrecioIgualAlPropioBorraSuFila)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    const int b = Articulo("B", "10,00", "2,10", "12,10");
    Tarifa(b, QStringLiteral("9,00"), QStringLiteral("1,89"), QStringLiteral("10,89"));
    Cargar();
    trabajo.CargarTarifa(mayorista);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    ASSERT_TRUE(IrA(QStringLiteral("B")));
    Teclear("importe_base_tarifa", QStringLiteral("10"));   // the article's own base again
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(mayorista)) << trabajo.SErrores.join('\n').toStdString();

    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto_tarifa, impiva_tarifa, impneto_tarifa, impuesto_tarifa, ref_tipoporcen, "
                                  "tarifa_descripcion FROM articulos_tarifas WHERE ref_articulo = %1").arg(a)),
              QStringLiteral("100,00|21,00|121,00|21,00|3|MAYORISTA"));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(b)), 0);
    // The article's own prices are left alone.
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impneto FROM articulos WHERE id = %1").arg(a)),
              QStringLiteral("80,00|96,80"));

    // A second store changes the row it wrote, not another one.
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    Teclear("importe_base_tarifa", QStringLiteral("90"));
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(mayorista)) << trabajo.SErrores.join('\n').toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(a)), 1);
    EXPECT_EQ(Fila(QStringLiteral("SELECT impneto_tarifa FROM articulos_tarifas WHERE ref_articulo = %1").arg(a)),
              QStringLiteral("108,90"));
}

TEST_P(PreciosTarifas, SinTarifaCambiaLosPreciosPropiosConSusGemelosYLasSumasDelListadoLosSiguen)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Tarifa(a, QStringLiteral("70,00"), QStringLiteral("14,70"), QStringLiteral("84,70"));
    Cargar();
    trabajo.CargarTarifa(-1);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(-1)) << trabajo.SErrores.join('\n').toStdString();
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impiva, impneto FROM articulos WHERE id = %1").arg(a)),
              QStringLiteral("100,00|21,00|121,00"));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas")), 1);   // nothing deleted

    TQorHArticulos sumas(nullptr, &Parametros, &frame);
    sumas.BCalcularTotales = true;
    sumas.BDesactivaTimerTotales = true;
    sumas.EjecutaConsulta(-1);
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impbruto")), QStringLiteral("110,00"));
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impiva")), QStringLiteral("23,10"));
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impneto")), QStringLiteral("133,10"));
}

TEST_P(PreciosTarifas, UnFalloAlGuardarSeDiceYNoDejaNadaAMedias)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Cargar();
    trabajo.CargarTarifa(mayorista);
    for (const QString codigo : {QStringLiteral("A"), QStringLiteral("B")}) {
        ASSERT_TRUE(IrA(codigo));
        Teclear("importe_base_tarifa", QStringLiteral("50"));
    }
    // The second article's row cannot be written: the first one's goes back too.
    const int b = trabajo.TablaArticulos->FieldByName(QStringLiteral("id")).AsInteger();
    EjecutarSentencia(EsMySQL()
                          ? QStringLiteral("CREATE TRIGGER rechazar_b BEFORE INSERT ON articulos_tarifas FOR EACH ROW "
                                           "BEGIN IF NEW.ref_articulo = %1 THEN SIGNAL SQLSTATE '45000' "
                                           "SET MESSAGE_TEXT = 'rechazado'; END IF; END").arg(b)
                          : QStringLiteral("CREATE TRIGGER rechazar_b BEFORE INSERT ON articulos_tarifas "
                                           "WHEN NEW.ref_articulo = %1 BEGIN SELECT RAISE(ABORT, 'rechazado'); END").arg(b));
    EXPECT_FALSE(trabajo.ActualizarPreciosTarifa(mayorista));
    ASSERT_EQ(trabajo.SErrores.size(), 1);
    EXPECT_TRUE(trabajo.SErrores.first().startsWith(QStringLiteral("No se han podido guardar los precios: ")));
    EXPECT_TRUE(trabajo.SErrores.first().contains(QStringLiteral("rechazado"))) << trabajo.SErrores.first().toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(a)), 0);
}

TEST_P(PreciosTarifas, SinArticulosMarcadosNoHayTrabajo)
{
    Articulo("A", "80,00", "16,80", "96,80");
    lista = std::make_unique<TQorHArticulos>(nullptr, &Parametros, &frame);
    lista->BCalcularTotales = false;
    lista->EjecutaConsulta(-1);
    EXPECT_FALSE(trabajo.CargarListaArticulosDesdeDataSet(lista->Registros, QStringLiteral("codigo")));
    EXPECT_EQ(trabajo.SAvisos, QStringList{QStringLiteral("No ha seleccionado ningún artículo")});
}

INSTANCIAR_CON_AMBOS_DRIVERS(PreciosTarifas);

} // namespace
