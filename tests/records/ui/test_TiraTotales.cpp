// The totals strip of the record lists and pickers, opened by name with real
// amounts in its boxes, in a window of a small screen (1 024 px) and of a
// full one: each total shown whole with its title and symbol, none over
// another, and the strip inside the screen. The article list is tried with
// the switches that rename a total or leave totals out.
#include "PantallasArticulosDePrueba.h"
#include "QorTiraTotales.h"
#include "TiraTotalesDePrueba.h"
#include "uFSelCliente.h"
#include "uFSelProveedor.h"
#include "uFrmBase.h"
#include "uMuestraFrame.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class TiraTotalesRegistros : public PruebaPantallasArticulos {
protected:
    void SetUp() override
    {
        PruebaPantallasArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();   // the customer and supplier tables too
    }
};

struct PantallaConTira {
    const char *Nombre;
    const char *Interruptor;   // switched on before it opens, or nullptr
    // A picker, made by hand (the launcher shows it modally); none for a page.
    std::function<std::unique_ptr<QDialog>(TQorParametros *)> Dialogo;
};

template <class T> std::unique_ptr<QDialog> Selector(TQorParametros *parametros)
{
    return TFormularioBase::CrearFormulario<T>(parametros);
}

} // namespace

TEST_P(TiraTotalesRegistros, CadaTotalSeVeEnteroYSinPisarseALosAnchosDePantalla)
{
    const QSize tamanyos[] = {{1024, 740}, {1920, 1040}};
    const PantallaConTira pantallas[] = {
        {"FHArticulos", nullptr, {}},
        {"FHArticulos", "version_quorvel", {}},   // the cost total titled "Código", without its symbol
        {"FHArticulos", "tarifas_en_articulos", {}},   // only the count
        {"FHClientes", nullptr, {}},
        {"FSelCliente", nullptr, Selector<TFSelCliente>},
        {"FSelProveedor", nullptr, Selector<TFSelProveedor>},
    };
    for (const QSize &tamanyo : tamanyos) {
        for (const PantallaConTira &pantalla : pantallas) {
            SCOPED_TRACE(QStringLiteral("%1 %2 a %3 px")
                             .arg(QString::fromLatin1(pantalla.Nombre), QString::fromLatin1(pantalla.Interruptor))
                             .arg(tamanyo.width())
                             .toStdString());
            EjecutarSentencia(QStringLiteral("DELETE FROM parametros"));
            if (pantalla.Interruptor)
                Interruptor(QString::fromLatin1(pantalla.Interruptor));
            std::unique_ptr<QDialog> dialogo;
            QPointer<TFrFrmBase> pagina;
            QWidget *visible = nullptr;
            if (pantalla.Dialogo) {
                dialogo = pantalla.Dialogo(&Parametros);
                dialogo->resize(tamanyo);
                dialogo->show();
                visible = dialogo.get();
            } else {
                Pestanyas.resize(tamanyo);
                Pestanyas.show();
                ASSERT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(pantalla.Nombre)));
                pagina = Pestanyas.currentWidget()->findChild<TFrFrmBase *>();
                ASSERT_TRUE(pagina);
                visible = pagina->viewport();
            }
            auto *tira = visible->findChild<TQorTiraTotales *>();
            ASSERT_TRUE(tira);
            LlenarTiraTotales(tira);
            Procesar();
            EXPECT_EQ(DefectosTiraTotales(tira, visible).toStdString(), "");
            if (pagina)
                pagina->Liberar();
            Procesar();
        }
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(TiraTotalesRegistros);
