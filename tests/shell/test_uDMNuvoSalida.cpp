// At the program's exit the data module asks the backup service (made by the
// output layer's factory) to keep what still waits for the database, and
// tells the user whatever it could not keep.
#include "InicioDePrueba.h"
#include "uDMNuvo.h"

#include "QorServicioCopias.h"

namespace {

class CopiasDePrueba : public IQorServicioCopias {
public:
    QString Aviso;
    int Llamadas = 0;
    QString GuardarHistoricoAlSalir() override
    {
        ++Llamadas;
        return Aviso;
    }
};

TEST(SalidaDelPrograma, LoQueLasCopiasNoPuedenGuardarSeDiceAlSalir)
{
    QStringList mensajes;
    RecogerTextosDialogos(mensajes);
    for (const QString &aviso : {QString(), QStringLiteral("Estos intentos de copia de seguridad no quedarán anotados")}) {
        mensajes.clear();
        TDMNuvo datos;
        auto *copias = new CopiasDePrueba;
        copias->Aviso = aviso;
        datos.GestorBackUps.reset(copias);
        datos.GMensajes = std::make_unique<TQorGestorMensajes>(nullptr, datos.Parametros.get());
        datos.GuardarPendientesAlSalir();
        EXPECT_EQ(copias->Llamadas, 1);
        ASSERT_EQ(mensajes.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty())
            EXPECT_TRUE(mensajes.at(0).contains(aviso)) << mensajes.at(0).toStdString();
    }
    AsignarRespondedorDialogos({});
}

} // namespace
