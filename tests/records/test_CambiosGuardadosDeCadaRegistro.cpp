// Every record the program saves through its pages writes its change's
// token into cambios_guardados, once per save, naming its table: the key a
// save whose reply to COMMIT was lost is kept from being stored twice by. A
// manager that saved without it would store a repeat silently.

#include "PruebaBaseDatos.h"
#include "QorGApache.h"
#include "QorGArticulo.h"
#include "QorGClientes.h"
#include "QorGEmpresa.h"
#include "QorGImpuestos.h"
#include "QorGProveedores.h"
#include "QorGRegistrosBasicos.h"
#include "QorGUsuarios.h"
#include "QorParametros.h"

#include <functional>
#include <memory>

namespace {

class CambiosGuardadosDeCadaRegistro : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        contexto_.Conexion = Conexion();
        contexto_.idUsuario = 3;
        contexto_.Rutas.TMP = Carpeta() + QLatin1Char('/');
        contexto_.Rutas.Local = Carpeta() + QLatin1Char('/');
        contexto_.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
    }
    TQorParametros contexto_;
};

// The controls of a catalogue table's dialog: what the user typed.
class TQorControlesCatalogo : public IQorEnlaceControles {
public:
    QVariantMap Tecleado;
    void MostrarValor(const QString &, TQorTipoCampo, const QVariant &, TQorOrigenEnlace) override {}
    void LeerValor(const QString &nombre, TQorTipoCampo, QVariant &valor, TQorOrigenEnlace) override
    {
        if (Tecleado.contains(nombre))
            valor = Tecleado.value(nombre);
    }
};

// A record of one kind: made, given what it needs, saved (true when saved).
struct TTipoRegistro {
    const char *Tabla;
    std::function<bool(TQorParametros &)> GuardarUno;
};

template <class G>
bool Guardar(TQorParametros &p, const std::function<void(G &)> &rellenar)
{
    G registro(nullptr, &p);
    rellenar(registro);
    const bool guardado = registro.GuardarRegistro();
    EXPECT_TRUE(guardado) << registro.Errores.join(QLatin1Char('\n')).toStdString();
    return guardado;
}

const TTipoRegistro kTiposRegistro[] = {
    {"clientes", [](TQorParametros &p) { return Guardar<TQorGClientes>(p, [](auto &r) { r.SNombre.SValor = QStringLiteral("Bar Paco"); }); }},
    {"proveedores", [](TQorParametros &p) { return Guardar<TQorGProveedores>(p, [](auto &r) { r.SNombre.SValor = QStringLiteral("Cafés"); }); }},
    {"empresas", [](TQorParametros &p) { return Guardar<TQorGEmpresa>(p, [](auto &r) { r.SNombre.SValor = QStringLiteral("Tienda"); }); }},
    {"usuarios", [](TQorParametros &p) {
         static int veces = 0;
         return Guardar<TQorGUsuarios>(p, [](auto &r) { r.SUsuario.SValor = QStringLiteral("ANA%1").arg(++veces); });
     }},
    {"impuestos", [](TQorParametros &p) { return Guardar<TQorGImpuestos>(p, [](auto &r) { r.SDescripcion.SValor = QStringLiteral("IGIC"); }); }},
    {"parametros_apache", [](TQorParametros &p) { return Guardar<TQorGApache>(p, [](auto &r) { r.SServidor.SValor = QStringLiteral("Apache2.4"); }); }},
    {"articulos", [](TQorParametros &p) { return Guardar<TQorGArticulo>(p, [](auto &r) { r.SDescripcion.SValor = QStringLiteral("Tornillo"); }); }},
    {"almacenes", [](TQorParametros &p) {
         // The dialog of a catalogue table: what is typed, a row added.
         static int veces = 0;
         const QString descripcion = QStringLiteral("Almacén %1").arg(++veces);
         TQorControlesCatalogo controles;
         controles.Tecleado[QStringLiteral("descripcion")] = descripcion;
         TQorGRegistrosBasicos registro(nullptr, &p, TQorTipoRegistroBasico::wvRB_Almacenes, &controles);
         registro.CargarRegistros();
         registro.InsertarRegistro(descripcion);
         EXPECT_TRUE(registro.Errores.isEmpty()) << registro.Errores.join(QLatin1Char('\n')).toStdString();
         return registro.Errores.isEmpty();
     }},
};

TEST_P(CambiosGuardadosDeCadaRegistro, CadaGuardadoEscribeUnTokenNuevoConSuTabla)
{
    for (const TTipoRegistro &tipo : kTiposRegistro) {
        SCOPED_TRACE(tipo.Tabla);
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        const int antes = ContarFilas(QStringLiteral("cambios_guardados"));
        ASSERT_TRUE(tipo.GuardarUno(contexto_));
        ASSERT_TRUE(tipo.GuardarUno(contexto_));
        EXPECT_EQ(ContarFilas(QStringLiteral("cambios_guardados")), antes + 2);
        EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT count(DISTINCT token) FROM cambios_guardados WHERE tabla = :t"),
                                  {{QStringLiteral("t"), tabla}}),
                  QStringList{QStringLiteral("2")});
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(CambiosGuardadosDeCadaRegistro);

} // namespace
