/*
 * Carries out the steps shared by every record edit page. It builds the header's Aceptar button
 * and the data panel, saves through the page's record manager and reports refusals and errors. It
 * also loads the record handed over and hands the saved record back by signal. tbAceptarClick runs
 * the subclass's hooks in a fixed order: the checks, the save, then the hand-back, TrasGuardar and
 * closing.
 */
#include "QorPaginaFicha.h"

#include "QorBaseRegistros.h"
#include "QorGestorMensajes.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TQorPaginaFicha::TQorPaginaFicha(TQorParametros *parametro, const QString &nombre) : TFrFrmBase(parametro)
{
    setObjectName(nombre);
}

TQorPaginaFicha::TQorCuerpoFicha TQorPaginaFicha::CrearCuerpo(const QString &titulo, QLabel **lbTitulo)
{
    tbAceptar = AnyadirBotonGuardar(QStringLiteral("Aceptar"), [this] { tbAceptarClick(); }, [this] { tbSalirClick(); });
    QVBoxLayout *capa = ColumnaCentral(titulo, lbTitulo);
    auto *datos = new QWidget(pnCentral);
    datos->setObjectName(QStringLiteral("pnDatos"));
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);
    return {capa, datos, rejilla};
}

void TQorPaginaFicha::tbAceptarClick()
{
    if (!ComprobarAntesDeGuardar())
        return;
    // A refused save returns here, so the page stays open with what the user typed.
    if (!Gestor()->GuardarRegistro()) {
        MostrarRechazoGuardado();
        return;
    }
    // A change found stored after the reply to its COMMIT was lost: said
    // calmly as the page closes.
    if (Gestor()->HalladoGuardado() && !Gestor()->Mensajes.isEmpty())
        GMensajes->ShowMensaje(Gestor()->Mensajes.join(QLatin1Char('\n')));
    // The id and description are sent out before TrasGuardar runs and before the page closes.
    DevolverRegistroGuardado(Gestor()->IId.IValor, DescripcionGuardada());
    TrasGuardar();
    CerrarFrame();
}

void TQorPaginaFicha::tbSalirClick() { CancelarCambios(); }

void TQorPaginaFicha::MostrarRechazoGuardado()
{
    QStringList avisos = Gestor()->Mensajes;
    // What a change whose outcome is not known yet (or was stored before the
    // later edits) says is a notice: the user waits, or does it again.
    if (Gestor()->AvisoDelCambio())
        avisos << Gestor()->Errores.join(QLatin1Char('\n')).trimmed();
    if (!avisos.isEmpty())
        MostrarNotificacion(avisos.join(QLatin1Char('\n')));
    if (!Gestor()->AvisoDelCambio())
        MostrarErroresGuardado();
}

void TQorPaginaFicha::MostrarErroresGuardado()
{
    const QString errores = Gestor()->Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

int TQorPaginaFicha::IdRegistroTraspasado() const { return Apertura.IdRegistro; }

bool TQorPaginaFicha::CargarRegistroTraspasado(TQorAvisoNoEncontrado aviso)
{
    const int id = IdRegistroTraspasado();
    // Zero or a negative id means a new record: nothing is loaded and nothing is shown to the
    // user.
    if (id <= 0)
        return false;
    Gestor()->CargarRegistro(id);
    // The manager's id reaches 1 or more only when the record was loaded.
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
    // A text made only of whitespace counts as blank.
    if (!control->text().trimmed().isEmpty())
        return true;
    MostrarNotificacion(aviso);
    control->setFocus();
    return false;
}

void TQorPaginaFicha::DevolverRegistroGuardado(int id, const QString &descripcion)
{
    emit RegistroDevuelto(id, descripcion);
}
