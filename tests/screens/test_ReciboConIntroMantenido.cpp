// "Insertar Recibo" of an invoice's "Datos Cobro" pressed with Enter held
// down, the keys coming through the keyboard's queue: the first press opens
// the receipt dialog; the key's repeats, still coming once the dialog is on
// the screen, accept no receipt and open no other dialog.

#include "PantallasDocumentosDePrueba.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorTeclasDialogo.h"
#include "TeclasEncoladas.h"
#include "uFGRecibos.h"

#include <QTabWidget>
#include <QToolButton>

namespace {

// Counts the receipt dialogs shown.
struct VigiaRecibos : QObject {
    int Abiertos = 0;
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && qobject_cast<TFGRecibos *>(objeto))
            ++Abiertos;
        return false;
    }
};

class ReciboConIntroMantenido : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarFormulario<TFGRecibos>(QStringLiteral("FGRecibos"));   // the real dialog
        // The pages' window follows the key rule, as the main window does.
        new TQorTeclasDialogo(&Pestanyas);
        cliente_ = InsertarCliente(QStringLiteral("Hostal Ebro"));
    }
    int cliente_ = -1;
};

TEST_P(ReciboConIntroMantenido, LasRepeticionesDelIntroNoAceptanElReciboNiAbrenOtro)
{
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGFacturas")));
    TFGMaestroDetalle *pagina = FrameVisible<TFGMaestroDetalle>();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, cliente_, QStringLiteral("Hostal Ebro"));
    ASSERT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Menú del día"), "2", "17,75", "21"));
    pagina->pgcCabeceraMaestroDetalle->setCurrentWidget(pagina->PestanyaCobros);
    ASSERT_NO_FATAL_FAILURE(EnPantalla());
    pagina->PestanyaCobros->tbNuevoRecibo->setFocus();
    Procesar();
    ASSERT_EQ(QApplication::focusWidget(), pagina->PestanyaCobros->tbNuevoRecibo);

    VigiaRecibos vigia;
    qApp->installEventFilter(&vigia);
    bool abiertoTrasRepetir = false, comprobado = false;
    TeclasEncoladas::CuandoEsteEnPantalla([] { return qobject_cast<TFGRecibos *>(QApplication::activeModalWidget()); },
                                          [&](QWidget &dialogo) {
                                              // The key is still held: its repeats keep coming.
                                              TeclasEncoladas::PulsarRepetidas(Qt::Key_Return, 12);
                                              TeclasEncoladas::Encolar(QEvent::KeyRelease, Qt::Key_Return);
                                              QTimer::singleShot(200, &dialogo, [&, d = &dialogo] {
                                                  abiertoTrasRepetir = d->isVisible();
                                                  comprobado = true;
                                              });
                                          });
    // Any receipt dialog still up once it was looked at is closed, unanswered.
    QTimer cierre;
    QObject::connect(&cierre, &QTimer::timeout, &cierre, [&] {
        if (auto *d = qobject_cast<TFGRecibos *>(QApplication::activeModalWidget()); d && comprobado)
            d->done(QDialog::Rejected);
    });
    cierre.start(20);
    TeclasEncoladas::Encolar(QEvent::KeyPress, Qt::Key_Return);   // the key goes down on "Insertar Recibo"
    EXPECT_TRUE(QTest::qWaitFor([&] { return comprobado && !QApplication::activeModalWidget(); }, 5000));
    QTest::qWait(100);   // time for a repeat still queued to open a second dialog, which must not come
    cierre.stop();
    qApp->removeEventFilter(&vigia);
    EXPECT_TRUE(abiertoTrasRepetir);
    EXPECT_EQ(vigia.Abiertos, 1);
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().Recibos->RecordCount(), 0);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(ReciboConIntroMantenido);
