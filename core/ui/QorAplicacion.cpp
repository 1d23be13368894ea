/*
 * Builds the application object: it loads Qt's own translations for the screen's locale and
 * installs the paste and wheel event filters. It also routes every event delivery through
 * EntregarEventoProtegido, so an exception that escapes a handler is logged and then shown through
 * the message service of the assigned parameters.
 */
#include "QorAplicacion.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGestorMensajes.h"
#include "QorGuardaPegado.h"
#include "QorRuedaConFoco.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

#include <memory>

bool EntregarEventoProtegido(const std::function<bool()> &entrega, const std::function<void(const QString &)> &informar)
{
    // Shared across all calls and set while `informar` runs. The error dialog runs its own event
    // loop, whose deliveries come back through here, and a fault raised meanwhile is only logged.
    static bool informando = false;
    QString texto;
    try {
        return entrega();
    } catch (const std::exception &e) {
        texto = MensajeDeExcepcion(e);
    } catch (...) {
        texto = QStringLiteral("Se ha producido un error inesperado.");
    }
    if (informando) {
        qWarning().noquote() << "Error mientras se mostraba otro:" << texto;
        return false;
    }
    informando = true;
    try {
        informar(texto);
    } catch (...) {
        qWarning().noquote() << "No se ha podido mostrar el error:" << texto;
    }
    // Reached even when `informar` throws, because that exception is caught just above; if the
    // flag stayed set, every later fault would only be logged.
    informando = false;
    return false;
}

bool CargarTraduccionesQt(QCoreApplication &aplicacion)
{
    auto traductor = std::make_unique<QTranslator>();
    // On failure the unique_ptr deletes the unused translator when the function returns.
    if (!traductor->load(LocalePantalla(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    traductor->setParent(&aplicacion);
    QCoreApplication::installTranslator(traductor.release());
    return true;
}

TQorAplicacion::TQorAplicacion(int &argc, char **argv) : QApplication(argc, argv)
{
    CargarTraduccionesQt(*this);
    installEventFilter(new TQorGuardaPegado(this));
    installEventFilter(new TQorRuedaConFoco(this));
}

bool TQorAplicacion::notify(QObject *receptor, QEvent *evento)
{
    return EntregarEventoProtegido([&] { return QApplication::notify(receptor, evento); },
                                   [this](const QString &texto) { InformarFallo(texto); });
}

void TQorAplicacion::InformarFallo(const QString &texto)
{
    qWarning().noquote() << "Error no controlado:" << texto;
    TQorGestorMensajes(nullptr, parametros_).ShowError(texto);
}
