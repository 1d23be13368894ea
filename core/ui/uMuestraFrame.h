#pragma once
// The two launchers that open every screen by name, after checking the
// user's permission for that name:
//   MuestraFrame: a page frame as a tab of the main window;
//   MuestraForm:  a modal dialog, freed when it closes.
//
// A screen joins by registering a factory under its name, next to its class:
//   RegistrarFrame<TFrHEmpresas>(QStringLiteral("FHEmpresas"));
//   RegistrarFormulario<TFGSeries>(QStringLiteral("FGSeries"));
// A name is compared exactly (letter case included) with the screen tables,
// in their order.
//
// The caller hands what the screen opens with (TQorApertura) to the
// launcher, and hears of the record the screen saves or chooses through
// alDevolver (connected to the screen's RegistroDevuelto; a frame's answer
// stops reaching its caller once the caller is gone).

#include "uFormularioBase.h"
#include "uFrmBase.h"

#include <QStringList>

#include <functional>
#include <memory>

class TQorRegistroPantallas {
public:
    using TFabricaFrame = std::function<TFrFrmBase *(TQorParametros *, const TQorApertura &)>;
    using TFabricaFormulario = std::function<std::unique_ptr<TFormularioBase>(TQorParametros *, const TQorApertura &)>;

    static TQorRegistroPantallas &Instancia();

    // The names of the program's frames and dialogs, in the order compared.
    static const QStringList &NombresFrames();
    static const QStringList &NombresFormularios();

    void RegistrarFrame(const QString &nombre, TFabricaFrame fabrica);
    void RegistrarFormulario(const QString &nombre, TFabricaFormulario fabrica);
    // The factory of the first table entry equal to the name, or an empty one.
    TFabricaFrame Frame(const QString &nombre) const;
    TFabricaFormulario Formulario(const QString &nombre) const;

private:
    TQorRegistroPantallas();
    QList<QPair<QString, TFabricaFrame>> frames_;
    QList<QPair<QString, TFabricaFormulario>> formularios_;
};

template <class T>
void RegistrarFrame(const QString &nombre)
{
    TQorRegistroPantallas::Instancia().RegistrarFrame(
        nombre, [](TQorParametros *p, const TQorApertura &a) -> TFrFrmBase * { return TFrFrmBase::CrearFrame<T>(p, a); });
}

template <class T>
void RegistrarFormulario(const QString &nombre)
{
    TQorRegistroPantallas::Instancia().RegistrarFormulario(
        nombre, [](TQorParametros *p, const TQorApertura &a) -> std::unique_ptr<TFormularioBase> {
            return TFormularioBase::CrearFormulario<T>(p, a);
        });
}

bool MuestraFrame(TQorParametros *parametros, const QString &nombreFrame, QObject *frameOrigen = nullptr,
                  const TQorApertura &apertura = {}, const TQorAlDevolverRegistro &alDevolver = {});
bool MuestraForm(TQorParametros *parametros, const QString &nombreFormulario, const TQorApertura &apertura = {},
                 const TQorAlDevolverRegistro &alDevolver = {});

// The permission check of both launchers: false, with the message to the
// user, when the user may not open the screen. A lookup that cannot run
// throws its cause (TQorParametros::TienePermiso): the launchers show it.
bool ComprobarPermisoPantalla(TQorParametros *parametros, const QString &nombre);
