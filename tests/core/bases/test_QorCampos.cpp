/*
 * Checks the free helpers that clear, default and complete field and filter descriptors. Each test
 * builds descriptors by hand, calls one function on them and compares the value fields afterwards.
 * There is no database and no shared state, so the tests run in any order. The ordinal checks pin
 * enum values that are stored as numbers.
 */
#include "QorCamposFiltros.h"

#include <gtest/gtest.h>

namespace {

// A default-constructed descriptor is the baseline the other tests change: integer type, automatic
// alignment, sum calculation, empty or zero values and not marked to be saved.
TEST(DescriptorCampo, EmpiezaVacioComoUnCampoRecienCreado)
{
    const TQorCampo c;
    EXPECT_TRUE(c.SValor.isEmpty());
    EXPECT_EQ(c.IValor, 0);
    EXPECT_EQ(c.IValorDefault, 0);
    EXPECT_EQ(c.FValor, 0);
    EXPECT_TRUE(c.DValor.isNull());
    EXPECT_TRUE(c.DTValor.isNull());
    EXPECT_FALSE(c.BValor);
    EXPECT_FALSE(c.BGuardar);
    EXPECT_EQ(c.TTipoCampo, TQorTipoCampo::wvInteger);
    EXPECT_EQ(c.TAlineado, TQorAlineado::wvAutoAli);
    EXPECT_EQ(c.TTipoCalculo, TQorTipoCalculo::wvSumatorio);
    // The ordinals are stored and handed around: the order is part of the contract.
    EXPECT_EQ(static_cast<int>(TQorTipoCampo::wvWideString), 9);
    EXPECT_EQ(static_cast<int>(TQorTipoFiltro::wvNotLike), 8);
    EXPECT_EQ(static_cast<int>(TQorOrdenRegistros::wvAscendente), 2);
}

TEST(DescriptorCampo, VaciarPorTipo)
{
    // Clearing sets dates to today and date-times to today at midnight, so today is read once here
    // and used in the comparisons below.
    const QDate hoy = QDate::currentDate();
    TQorCampo entero, texto, fecha, logico, real, memo, fechaHora, grande;
    entero.TTipoCampo = TQorTipoCampo::wvInteger;
    entero.IValor = 7;
    texto.TTipoCampo = TQorTipoCampo::wvString;
    texto.SValor = QStringLiteral("x");
    fecha.TTipoCampo = TQorTipoCampo::wvDate;
    logico.TTipoCampo = TQorTipoCampo::wvBoolean;
    logico.BValor = false;
    real.TTipoCampo = TQorTipoCampo::wvFloat;
    real.FValor = 2.5;
    memo.TTipoCampo = TQorTipoCampo::wvLongText;
    memo.SValor = QStringLiteral("nota");
    fechaHora.TTipoCampo = TQorTipoCampo::wvDateTime;
    fechaHora.DTValor = QDateTime(QDate(2020, 1, 1), QTime(10, 30));
    grande.TTipoCampo = TQorTipoCampo::wvLargeInt;
    grande.IValor = 99;
    // Each field is cleared by its own type. logico starts false so the test can see it turn true,
    // and grande starts at 99 so the test can see a large integer left unchanged.
    for (TQorCampo *c : {&entero, &texto, &fecha, &logico, &real, &memo, &fechaHora, &grande})
        VaciarValorCampo(*c);
    EXPECT_EQ(entero.IValor, 0);
    EXPECT_TRUE(texto.SValor.isEmpty());
    EXPECT_EQ(fecha.DValor, hoy);
    EXPECT_TRUE(logico.BValor);    // a cleared record's switches read true
    EXPECT_EQ(real.FValor, 0);
    EXPECT_TRUE(memo.SValor.isEmpty());
    EXPECT_EQ(fechaHora.DTValor, QDateTime(hoy, QTime(0, 0)));
    EXPECT_EQ(grande.IValor, 99);  // large integers are never reset
}

TEST(DescriptorCampo, ValorPorDefectoPorTipo)
{
    TQorCampo id, nombre, activo, fechaHora;
    // id keeps the default integer type, so this checks that the integer default -1 replaces the
    // value 5.
    id.IValorDefault = -1;
    id.IValor = 5;
    nombre.TTipoCampo = TQorTipoCampo::wvString;
    nombre.SValorDefault = QStringLiteral("sin nombre");
    activo.TTipoCampo = TQorTipoCampo::wvBoolean;
    activo.BValorDefault = true;
    fechaHora.TTipoCampo = TQorTipoCampo::wvDateTime;
    fechaHora.DTValor = QDateTime(QDate(2021, 3, 4), QTime(8, 0));
    fechaHora.DTValorDefault = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    // Date-time fields are the one case here where the default is not applied. fechaHora gets a
    // value and a different default so the test can tell which one survives.
    for (TQorCampo *c : {&id, &nombre, &activo, &fechaHora})
        AsignarValorDefectoCampo(*c);
    EXPECT_EQ(id.IValor, -1);
    EXPECT_EQ(nombre.SValor, QStringLiteral("sin nombre"));
    EXPECT_TRUE(activo.BValor);
    EXPECT_EQ(fechaHora.DTValor, QDateTime(QDate(2021, 3, 4), QTime(8, 0)));   // date-times keep their value
}

TEST(DescriptorCampo, SoloSieteTiposTienenColumnaEnMemoria)
{
    using T = TQorTipoCampo;
    // The types are split between the two answers: seven with an in-memory column and three
    // without.
    for (T t : {T::wvInteger, T::wvString, T::wvDate, T::wvBoolean, T::wvFloat, T::wvLongText, T::wvDateTime})
        EXPECT_TRUE(TieneColumnaEnMemoria(t)) << static_cast<int>(t);
    for (T t : {T::wvLargeInt, T::wvField, T::wvWideString})
        EXPECT_FALSE(TieneColumnaEnMemoria(t)) << static_cast<int>(t);
}

TEST(DescriptorFiltro, UnFiltroConSoloLaColumnaCompletaSusNombres)
{
    TQorCampoFiltros f;
    f.SCampo = QStringLiteral("nombre");
    // Only SCampo is set, so it is copied into the alias, component, external column and original
    // component names.
    CompletarNombresFiltro(f);
    EXPECT_EQ(f.SAlias, QStringLiteral("nombre"));
    EXPECT_EQ(f.SComponente, QStringLiteral("nombre"));
    EXPECT_EQ(f.SCampoExterno, QStringLiteral("nombre"));
    EXPECT_EQ(f.SComponenteOriginal, QStringLiteral("nombre"));

    // A component name that is already set is kept, and the original component name copies it
    // rather than the column.
    TQorCampoFiltros propio;
    propio.SCampo = QStringLiteral("estado");
    propio.SComponente = QStringLiteral("estado_interno");
    CompletarNombresFiltro(propio);
    EXPECT_EQ(propio.SComponente, QStringLiteral("estado_interno"));
    EXPECT_EQ(propio.SComponenteOriginal, QStringLiteral("estado_interno"));
}

TEST(DescriptorTotal, SaleDeUnaColumnaConSumatorio)
{
    TQorCampo c;
    c.STabla = QStringLiteral("facturas");
    c.SCampo = QStringLiteral("importe_neto_dec");
    c.SSufijo = QStringLiteral(" €");
    c.BRealizarSumatorio = true;
    c.TTipoCampoSumatorio = TQorTipoCampo::wvFloat;
    c.FValorDefault = 1234.5;
    c.SComponenteVisualizaSumatorio = QStringLiteral("EdTotalNeto");
    c.TTipoCalculo = TQorTipoCalculo::wvMedia;
    c.IColumnaSumatorio = 3;
    c.BAnchoFijoSumatorio = true;
    // The names are completed first so the alias is filled. The total then qualifies the column
    // with its table, giving facturas.importe_neto_dec, and keeps the bare column as its alias.
    CompletarNombresCampo(c);
    const TQorCampoTotal t = TotalDesdeCampo(c);
    EXPECT_EQ(t.SCampo, QStringLiteral("facturas.importe_neto_dec"));
    EXPECT_EQ(t.SAlias, QStringLiteral("importe_neto_dec"));
    // A float total's default 1234.5 is written with a dot for thousands and two decimals after a
    // comma: 1.234,50.
    EXPECT_EQ(t.SValorDefault, QStringLiteral("1.234,50"));
    EXPECT_EQ(t.SValor, t.SValorDefault);
    EXPECT_EQ(t.SValorSufijo, QStringLiteral(" €"));
    EXPECT_EQ(t.SComponente, QStringLiteral("EdTotalNeto"));
    EXPECT_EQ(t.TTipoCalculo, TQorTipoCalculo::wvMedia);
    EXPECT_EQ(t.IColumna, 3);
    EXPECT_TRUE(t.BAnchoFijo);

    TQorCampo cuenta;
    cuenta.SCampo = QStringLiteral("id");
    cuenta.TTipoCampoSumatorio = TQorTipoCampo::wvLargeInt;
    cuenta.IValorDefault = -1;
    // With no table the total's column is the alias alone, and a large-int total writes its
    // integer default, -1, as text.
    CompletarNombresCampo(cuenta);
    const TQorCampoTotal tc = TotalDesdeCampo(cuenta);
    EXPECT_EQ(tc.SCampo, QStringLiteral("id"));   // no table: the alias alone
    EXPECT_EQ(tc.SValorDefault, QStringLiteral("-1"));

    TQorCampo texto;
    texto.SCampo = QStringLiteral("importe");
    texto.TTipoCampoSumatorio = TQorTipoCampo::wvString;
    // A total of text type gets no default text at all.
    EXPECT_TRUE(TotalDesdeCampo(texto).SValorDefault.isEmpty());
}

} // namespace
