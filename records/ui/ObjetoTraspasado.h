#pragma once
// Dialogs that work on an object their caller passes in
// TQorApertura::Objeto (a manager already loaded) take it through here.

#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "uFormularioBase.h"

#include <QTimer>

// The passed object as a T; when it is missing or of another class, says so
// and closes the dialog once the event loop runs, and gives nullptr.
template <class T>
T *ObjetoTraspasado(TFormularioBase *dialogo)
{
    QObject *objeto = dialogo->Apertura.Objeto;
    if (T *recibido = qobject_cast<T *>(objeto))
        return recibido;
    const QString inicio = QStringLiteral("Error al cargar el formulario") + dialogo->objectName();
    dialogo->GMensajes->ShowError(objeto ? inicio + QStringLiteral(" el objeto recibido ") +
                                               QLatin1String(objeto->metaObject()->className()) +
                                               QStringLiteral(" no es valido")
                                         : inicio + QStringLiteral(" no se ha recibido ningún objeto"));
    QTimer::singleShot(0, dialogo, [dialogo] { dialogo->done(QDialog::Rejected); });
    return nullptr;
}
