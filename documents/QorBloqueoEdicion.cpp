#include "QorBloqueoEdicion.h"

#include "QorBaseRegistros.h"
#include "QorBloqueosOrigenes.h"
#include "QorDatosMaestroDetalle.h"
#include "QorGestorBloqueos.h"

#include <utility>

namespace {

// An edit lock has no age limit: it lasts while its row is there.
constexpr double kSinCaducidadDias = 36500;

} // namespace

TQorBloqueoEdicion::TQorBloqueoEdicion(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos)
    : registro_(registro), datos_(datos),
      gestor_(std::make_unique<TQorGestorBloqueos>(nullptr, registro.ParamForm, registro.STabla))
{
}

TQorBloqueoEdicion::~TQorBloqueoEdicion() = default;

QString TQorBloqueoEdicion::UsuarioBloqueo() const { return gestor_->SUsuarioBloqueo; }

bool TQorBloqueoEdicion::Tomar(int id)
{
    Soltar();
    gestor_->AsignarTabla(registro_.STabla);
    gestor_->IRef_Empresa = datos_.IRef_Empresa.IValor;
    gestor_->DTiempoMaximoBloqueo = kSinCaducidadDias;
    datos_.BloqueadoPorOtro = false;
    if (TQorBloqueosOrigenes::TomadoPorEsteGuardado(registro_.STabla, datos_.IRef_Empresa.IValor, id)) {
        id_ = id;
        prestado_ = true;
        return true;
    }
    if (gestor_->GenerarBloqueo(id, true)) {
        id_ = id;
        return true;
    }
    datos_.BloqueadoPorOtro = true;
    gestor_->Bloqueado(id, false);   // who holds it
    registro_.Mensajes << QStringLiteral("El registro está bloqueado por el usuario ") + gestor_->SUsuarioBloqueo;
    return false;
}

void TQorBloqueoEdicion::Soltar()
{
    if (id_ <= 0)
        return;
    const int id = std::exchange(id_, -1);
    if (std::exchange(prestado_, false))
        return;   // the save that holds it lets it go
    if (gestor_->IdRegistroCola > 0)
        gestor_->Desbloquear(id);   // only the own row
}

void TQorBloqueoEdicion::Liberar()
{
    gestor_->Liberar();
    id_ = -1;
    prestado_ = false;
}

bool TQorBloqueoEdicion::BloqueadoPorOtroUsuario(int id)
{
    gestor_->IRef_Empresa = datos_.IRef_Empresa.IValor;
    if (gestor_->Bloqueado(id, true))
        return false;
    return gestor_->Bloqueado(id, false);
}

void TQorBloqueoEdicion::Quitar(int id, bool forzar)
{
    if (prestado_ && id_ == id) {
        Soltar();   // the save that holds it lets it go
        return;
    }
    gestor_->IRef_Empresa = datos_.IRef_Empresa.IValor;
    if (forzar || gestor_->Bloqueado(id, true)) {
        if (id_ != id)
            gestor_->IdRegistroCola = -1;   // every row of the document, not a row of another record
        gestor_->Desbloquear(id);
        id_ = -1;
    }
}

TQorBloqueoEdicion::TEstado TQorBloqueoEdicion::EstadoAlGuardar(int id)
{
    if (id_ != id)
        return Tomar(id) ? TEstado::Propio : TEstado::DeOtro;
    if (prestado_ || gestor_->MantieneBloqueo())
        return TEstado::Propio;
    // The lock taken at load is gone. Another station may have changed the
    // document since, so what this one shows is never saved over it.
    gestor_->AsignarTabla(registro_.STabla);
    return gestor_->Bloqueado(id, false) ? TEstado::DeOtro : TEstado::Retirado;
}
