// The document header and the document list describe their stored columns
// from the schema's document shape (schema/formas/documento.forma): every
// column they name is there with the type and size the code uses, the
// calculated ones are not, and every column of the shape is either written
// by the header or one the header leaves to others on purpose.
#include "QorCamposEsquema.h"
#include "QorDatosMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorTipoMaestroDetalle.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const QString kForma = QStringLiteral("documento");

bool Calculada(const TQorCampo &campo) { return campo.SCampo.startsWith(QLatin1String("calc_")); }

void ComprobarContraElEsquema(const TLista &campos)
{
    const TQorTablaEsquema &forma = DefinicionDelEsquema(kForma);
    for (const TQorCampo *campo : campos) {
        SCOPED_TRACE(campo->SCampo.toStdString());
        const TQorColumnaEsquema *columna = forma.Columna(campo->SCampo);
        if (Calculada(*campo)) {
            EXPECT_EQ(columna, nullptr) << "a calculated column is never stored";
            EXPECT_FALSE(campo->BGuardar);
            continue;
        }
        ASSERT_NE(columna, nullptr) << "the schema's document shape lacks the column";
        TQorTipoCampo tipo{};
        int tamanyo = 0;
        TipoCampoDeColumna(*columna, tipo, tamanyo);
        EXPECT_EQ(campo->TTipoCampo, tipo);
        EXPECT_EQ(campo->ITamanyo, tamanyo);
    }
}

TEST(EsquemaCabeceraDocumento, LaCabeceraTomaSusColumnasDelEsquema)
{
    TQorDatosMaestroDetalle datos(TQorTipoMaestroDetalle::wvMDFacturaVenta);
    datos.DefinirDescriptores();
    ComprobarContraElEsquema(datos.DescriptoresCabecera());
    // The hour is a text of the schema's size, not an unbounded one.
    EXPECT_EQ(datos.SHora.ITamanyo, 10);
    EXPECT_EQ(datos.SHora.SValorDefault, QStringLiteral("00:00"));
    // A new document's texts keep their own defaults where they differ.
    EXPECT_EQ(datos.SCodigo.SValorDefault, QStringLiteral(" "));
    EXPECT_EQ(datos.IRef_Cliente.IValorDefault, -1);
}

TEST(EsquemaCabeceraDocumento, CadaColumnaDeLaFormaLaEscribeLaCabeceraOEstaApartada)
{
    TQorDatosMaestroDetalle datos(TQorTipoMaestroDetalle::wvMDFacturaVenta);
    datos.DefinirDescriptores();
    QSet<QString> escritas;
    for (const TQorCampo *campo : datos.DescriptoresCabecera())
        if (campo->BGuardar)
            escritas.insert(campo->SCampo);
    // Columns the header's save leaves alone: the key, the list's mark, the
    // table a tile belongs to, the customer's contact data kept for printing,
    // the profit percentage worked out when shown and the change time the
    // database keeps.
    const QSet<QString> apartadas{
        QStringLiteral("id"),           QStringLiteral("seleccionado"),         QStringLiteral("ref_local_mesa"),
        QStringLiteral("cliente_telefonos"), QStringLiteral("cliente_fax"),    QStringLiteral("cliente_mail"),
        QStringLiteral("cliente_cc"),   QStringLiteral("porcentaje_beneficio"), QStringLiteral("fecha_actualizacion")};
    for (const TQorColumnaEsquema &columna : DefinicionDelEsquema(kForma).Columnas) {
        SCOPED_TRACE(columna.Nombre.toStdString());
        EXPECT_NE(escritas.contains(columna.Nombre), apartadas.contains(columna.Nombre))
            << "a column of the shape must be written by the header or set apart here, not both";
    }
}

// Every save writes its change's token into cambios_guardados, and a save
// sent again after a lost reply is kept from storing the change twice by
// the unique key on it alone: the key must be there, on the token, and the
// column hold a token whole.
TEST(EsquemaCabeceraDocumento, LosCambiosGuardadosTienenUnaClaveUnicaPorToken)
{
    const TQorTablaEsquema &tabla = DefinicionDelEsquema(QStringLiteral("cambios_guardados"));
    const TQorColumnaEsquema *columna = tabla.Columna(QStringLiteral("token"));
    ASSERT_NE(columna, nullptr);
    TQorTipoCampo tipo{};
    int tamanyo = 0;
    TipoCampoDeColumna(*columna, tipo, tamanyo);
    EXPECT_EQ(tipo, TQorTipoCampo::wvString);
    EXPECT_GE(tamanyo, 36);   // a UUID's text
    bool unica = false;
    for (const TQorIndiceEsquema &indice : tabla.Indices)
        unica = unica || (indice.Unico && indice.Condicion.isEmpty() && indice.Columnas == QStringList{QStringLiteral("token")});
    EXPECT_TRUE(unica);
}

TEST(EsquemaCabeceraDocumento, LaListaTomaSusColumnasDelEsquema)
{
    TCamposConsultaMaestroDetalle campos;
    campos.STablaBase = QStringLiteral("facturas");
    campos.DefinirTipoCampos();
    ASSERT_FALSE(campos.ListaCampos.isEmpty());
    ComprobarContraElEsquema(campos.ListaCampos);
}

} // namespace
