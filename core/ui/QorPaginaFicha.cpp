#include "QorPaginaFicha.h"

#include "QorBaseRegistros.h"
#include "QorGestorMensajes.h"

#include <QLineEdit>
#include <QToolButton>

TQorPaginaFicha::TQorPaginaFicha(TQorParametros *parametro, const QString &nombre) : TFrFrmBase(parametro)
{
    setObjectName(nombre);
}

QVBoxLayout *TQorPaginaFicha::CrearCabecera(const QString &titulo, QLabel **lbTitulo)
{
    tbAceptar = AnyadirBotonGuardar(QStringLiteral("Aceptar"), [this] { tbAceptarClick(); }, [this] { tbSalirClick(); });
    return ColumnaCentral(titulo, lbTitulo);
}

void TQorPaginaFicha::tbAceptarClick()
{
    if (!ComprobarAntesDeGuardar())
        return;
    if (!Gestor()->GuardarRegistro()) {
        MostrarRechazoGuardado();
        return;
    }
    DevolverRegistroGuardado(Gestor()->IId.IValor, DescripcionGuardada());
    TrasGuardar();
    CerrarFrame();
}

void TQorPaginaFicha::tbSalirClick() { CancelarCambios(); }

void TQorPaginaFicha::MostrarRechazoGuardado()
{
    if (!Gestor()->Mensajes.isEmpty())
        MostrarNotificacion(Gestor()->Mensajes.join(QLatin1Char('\n')));
    MostrarErroresGuardado();
}

void TQorPaginaFicha::MostrarErroresGuardado()
{
    const QString errores = Gestor()->Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

int TQorPaginaFicha::IdRegistroTraspasado() const { return DatosTraspasados.IdRegistro; }

bool TQorPaginaFicha::CargarRegistroTraspasado(TQorAvisoNoEncontrado aviso)
{
    const int id = IdRegistroTraspasado();
    if (id <= 0)
        return false;
    Gestor()->CargarRegistro(id);
    if (Gestor()->IId.IValor >= 1)
        return true;
    const QString texto = QStringLiteral("No se ha encontrado el registro con el identificador: ") + QString::number(id);
    if (aviso == TQorAvisoNoEncontrado::Error)
        GMensajes->ShowError(texto);
    else
        GMensajes->ShowMensaje(texto);
    return false;
}

bool TQorPaginaFicha::TextoRequerido(QLineEdit *control, const QString &aviso)
{
    if (!control->text().trimmed().isEmpty())
        return true;
    MostrarNotificacion(aviso);
    control->setFocus();
    return false;
}

void TQorPaginaFicha::DevolverRegistroGuardado(int id, const QString &descripcion)
{
    Parametro->DatosDevueltos.IdRegistro = id;
    Parametro->DatosDevueltos.Descripcion = descripcion;
}

void TQorPaginaFicha::DevolverNingunRegistro()
{
    if (Parametro)
        Parametro->DatosDevueltos.IdRegistro = -1;
}
