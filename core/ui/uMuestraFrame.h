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

#include "uFormularioBase.h"
#include "uFrmBase.h"

#include <QStringList>

#include <functional>
#include <memory>

class TQorRegistroPantallas {
public:
    using TFabricaFrame = std::function<TFrFrmBase *(TQorParametros *)>;
    using TFabricaFormulario = std::function<std::unique_ptr<TFormularioBase>(TQorParametros *)>;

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
        nombre, [](TQorParametros *p) -> TFrFrmBase * { return TFrFrmBase::CrearFrame<T>(p); });
}

template <class T>
void RegistrarFormulario(const QString &nombre)
{
    TQorRegistroPantallas::Instancia().RegistrarFormulario(
        nombre, [](TQorParametros *p) -> std::unique_ptr<TFormularioBase> { return TFormularioBase::CrearFormulario<T>(p); });
}

bool MuestraFrame(TQorParametros *parametros, const QString &nombreFrame, QObject *frameOrigen = nullptr);
bool MuestraForm(TQorParametros *parametros, const QString &nombreFormulario);

// The permission check of both launchers: false, with the message to the
// user, when the user may not open the screen.
bool ComprobarPermisoPantalla(TQorParametros *parametros, const QString &nombre);
