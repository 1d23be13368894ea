// corvena: the desktop program.
#include "QorArgumentosPrograma.h"
#include "QorActualizador.h"
#include "QorBackUps.h"
#include "QorClasesBase.h"
#include "QorImagenes.h"
#include "QorParametros.h"
#include "PantallasCorreo.h"
#include "PantallasDocumentos.h"
#include "PantallasRegistros.h"
#include "PantallasSalida.h"
#include "QorGestorCorreosPantalla.h"
#include "uDMNuvo.h"
#include "uFCopiaActualizacion.h"
#include "uLogin.h"

#include "QorAplicacion.h"

int main(int argc, char *argv[])
{
    AsignarFormatoRegional();
    TQorAplicacion aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvena"));
    LimitarMemoriaDeImagenes(); // Qt decodes no picture larger than the program admits
    RegistrarPantallasSalida();
    RegistrarPantallasRegistros();
    RegistrarPantallasDocumentos();
    RegistrarPantallasCorreo();
    // The factories are static members of TDMNuvo. They are set here, before the data module below
    // is constructed, so they are in place whenever that object uses them.
    TDMNuvo::FabricaGestorCorreosElectronicos = CrearGestorCorreosPantalla;
    TDMNuvo::FabricaActualizador = []() -> std::unique_ptr<IQorActualizadorApp> {
        return TQorActualizadorApp::CrearDelPrograma();
    };
    TDMNuvo::FabricaGestorBackUps = [](TQorParametros *p) -> IQorServicioCopias * {
        auto copias = TQorBackUps::CrearDelPrograma(p);
        copias->ProgramarCopiasAutomaticas(60 * 1000);   // the scheduled copies, while the program runs
        // release hands the copy service out as a raw pointer, so from here on whoever calls
        // FabricaGestorBackUps owns it.
        return copias.release();
    };

    // The data module owns the context the login form works with.
    TDMNuvo datos;
    TFLogin login(&datos);
    // The lambda keeps a reference to datos, which is declared before login and so outlives it.
    login.MostrarCopiaActualizacion = [&datos] {
        return TFormularioBase::CrearFormulario<TFCopiaActualizacion>(datos.Parametros.get())->exec();
    };
    // mid(1) drops the program path at the front of the arguments, so only the user's arguments
    // reach the parameters.
    AsignarArgumentosPrograma(QApplication::arguments().mid(1), *datos.Parametros);
    aplicacion.AsignarParametros(datos.Parametros.get());

    login.show();
    return QApplication::exec();
}
