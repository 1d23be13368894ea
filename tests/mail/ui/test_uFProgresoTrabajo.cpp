// "Cancelar proceso" of the background jobs' progress forms: the job is
// stopped only while it is still there, also when it ended while the
// confirmation question was open.
#include "uFProgresoTrabajo.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

class ProgresoDePrueba : public TFProgresoTrabajo {
public:
    ProgresoDePrueba() : TFProgresoTrabajo(QStringLiteral("FProgresoDePrueba"), QStringLiteral("Prueba"), nullptr, nullptr)
    {
        trabajo_ = new QObject(this);
    }

    bool Responder = true;            // the answer to "¿Desea cancelar el proceso?"
    bool TerminaDuranteLaPregunta = false;
    int Preguntas = 0;
    int Cancelaciones = 0;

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
        if (TerminaDuranteLaPregunta)
            delete trabajo_.data();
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

} // namespace
