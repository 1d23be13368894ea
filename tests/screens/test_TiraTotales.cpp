// The totals strip of every document list page, opened by name with real
// amounts in its boxes, in a window of a small screen (1 024 px) and of a
// full one: each total shown whole with its title and symbol, none over
// another, and the strip inside the page (its extra rows not cut off).
#include "PantallasDocumentosDePrueba.h"
#include "QorTiraTotales.h"
#include "TiraTotalesDePrueba.h"
#include "uFrmBase.h"

#include <gtest/gtest.h>

namespace {

class TiraTotalesDocumentos : public PruebaPantallasDocumentos {};

} // namespace

TEST_P(TiraTotalesDocumentos, CadaTotalSeVeEnteroYSinPisarseALosAnchosDePantalla)
{
    const QSize tamanyos[] = {{1024, 740}, {1920, 1040}};
    const char *paginas[] = {"FrICajasDiarias",    "FHFacturas",       "FHAlbaranes",
                             "FHPresupuestos",     "FHFacturasPeriodicas", "FHFacturasGastos",
                             "FHGastosPeriodicos", "FHMovimientoAlmacenes"};
    for (const QSize &tamanyo : tamanyos) {
        Pestanyas.resize(tamanyo);
        Pestanyas.show();
        for (const char *nombre : paginas) {
            SCOPED_TRACE(QStringLiteral("%1 a %2 px").arg(QLatin1String(nombre)).arg(tamanyo.width()).toStdString());
            ASSERT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(nombre)));
            QPointer<TFrFrmBase> pagina = Pestanyas.currentWidget()->findChild<TFrFrmBase *>();
            ASSERT_TRUE(pagina);
            auto *tira = pagina->findChild<TQorTiraTotales *>();
            ASSERT_TRUE(tira);
            LlenarTiraTotales(tira);
            Procesar();
            EXPECT_EQ(DefectosTiraTotales(tira, pagina->viewport()).toStdString(), "");
            pagina->Liberar();
            Procesar();
        }
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(TiraTotalesDocumentos);
