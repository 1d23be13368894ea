// "Cancelar proceso" of the background jobs' progress forms: the job is
// stopped only while it is still there and running, also when it ended
// while the confirmation question was open (the question then goes away by
// itself); the window's close is "Cancelar proceso" too.
#include "uFProgresoTrabajo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ProgresoDePrueba : public TFProgresoTrabajo {
public:
    ProgresoDePrueba() : TFProgresoTrabajo(QStringLiteral("FProgresoDePrueba"), QStringLiteral("Prueba"), nullptr, nullptr)
    {
        trabajo_ = new QObject(this);
    }

    bool Responder = true;            // the answer to "¿Desea cancelar el proceso?"
    bool PreguntaReal = false;        // asked with the form's own question dialog instead
    bool TerminaDuranteLaPregunta = false;          // the job object goes
    bool AcabaDuranteLaPregunta = false;            // the job ends, its object stays
    int Preguntas = 0;
    int Cancelaciones = 0;

    void Terminar() { TrabajoTerminado(); }

protected:
    void Iniciar() override {}
    QObject *TrabajoSeguido() const override { return trabajo_.data(); }
    void CancelarTrabajo() override
    {
        ASSERT_TRUE(trabajo_) << "a job that is gone was cancelled";
        ++Cancelaciones;
    }
    bool ConfirmarCancelacion() override
    {
        ++Preguntas;
        if (PreguntaReal)
            return TFProgresoTrabajo::ConfirmarCancelacion();
        if (TerminaDuranteLaPregunta)
            delete trabajo_.data();
        if (AcabaDuranteLaPregunta)
            Terminar();
        return Responder;
    }

private:
    QPointer<QObject> trabajo_;
};

TEST(ProgresoTrabajo, CancelarPreguntaYDetieneElTrabajoQueSigue)
{
    ProgresoDePrueba progreso;
    progreso.CancelarProcesoClick();
    EXPECT_EQ(progreso.Preguntas, 1);
    EXPECT_EQ(progreso.Cancelaciones, 1);
    EXPECT_EQ(progreso.result(), QDialog::Rejected);
}

TEST(ProgresoTrabajo, ContestarNoDejaElTrabajoEnMarcha)
{
    ProgresoDePrueba progreso;
    progreso.Responder = false;
    progreso.setResult(QDialog::Accepted);
    progreso.CancelarProcesoClick();
    EXPECT_EQ(progreso.Cancelaciones, 0);
    EXPECT_EQ(progreso.result(), QDialog::Accepted);   // still open
}

TEST(ProgresoTrabajo, UnTrabajoQueTerminaDuranteLaPreguntaNoSeCancelaYLaVentanaSeCierra)
{
    ProgresoDePrueba progreso;
    progreso.TerminaDuranteLaPregunta = true;
    progreso.CancelarProcesoClick();
    EXPECT_EQ(progreso.Preguntas, 1);
    EXPECT_EQ(progreso.Cancelaciones, 0);
    EXPECT_EQ(progreso.result(), QDialog::Rejected);
}

// The job ends just before the user's "Sí": nothing is cancelled and the
// form closes as a finished job's.
TEST(ProgresoTrabajo, UnSiTrasElFinDelTrabajoNoCancelaNada)
{
    ProgresoDePrueba progreso;
    progreso.AcabaDuranteLaPregunta = true;
    progreso.CancelarProcesoClick();
    EXPECT_EQ(progreso.Preguntas, 1);
    EXPECT_EQ(progreso.Cancelaciones, 0);
    EXPECT_EQ(progreso.result(), QDialog::Accepted);
}

// The job ends while "¿Desea cancelar el proceso?" is on the screen: the
// question goes away by itself, nothing is cancelled, the form closes.
TEST(ProgresoTrabajo, LaPreguntaSeVaSolaSiElTrabajoTerminaMientrasEstaAbierta)
{
    ProgresoDePrueba progreso;
    progreso.PreguntaReal = true;
    progreso.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progreso));
    bool terminado = false, seguiaAbierta = false;
    QTimer vigilante;
    QElapsedTimer desde;
    QObject::connect(&vigilante, &QTimer::timeout, &progreso, [&] {
        auto *pregunta = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pregunta || !pregunta->isVisible())
            return;
        if (!terminado) {
            terminado = true;
            desde.start();
            progreso.Terminar();
        } else if (desde.elapsed() > 2000) {
            // Still there long after the end: the user answers "Sí".
            seguiaAbierta = true;
            pregunta->button(QMessageBox::Yes)->click();
        }
    });
    vigilante.start(10);
    progreso.CancelarProcesoClick();
    vigilante.stop();
    EXPECT_TRUE(terminado);
    EXPECT_FALSE(seguiaAbierta);
    EXPECT_EQ(progreso.Cancelaciones, 0);
    EXPECT_EQ(progreso.result(), QDialog::Accepted);
    EXPECT_FALSE(progreso.isVisible());
}

// The window's close (Alt+F4) asks as "Cancelar proceso" does: "No" keeps
// the job and the form, "Sí" stops it.
TEST(ProgresoTrabajo, CerrarLaVentanaEsCancelarElProceso)
{
    ProgresoDePrueba progreso;
    progreso.show();
    progreso.Responder = false;
    progreso.close();
    EXPECT_EQ(progreso.Preguntas, 1);
    EXPECT_TRUE(progreso.isVisible());
    EXPECT_EQ(progreso.Cancelaciones, 0);
    progreso.Responder = true;
    progreso.close();
    EXPECT_EQ(progreso.Preguntas, 2);
    EXPECT_FALSE(progreso.isVisible());
    EXPECT_EQ(progreso.Cancelaciones, 1);
    EXPECT_EQ(progreso.result(), QDialog::Rejected);
}

} // namespace
