#pragma once
// The desktop program's application object: Qt's own dialogs (print, file,
// colour) speak Spanish, and an exception that escapes an event handler or a
// slot is shown to the user instead of ending the program with the unsaved
// work in it. A paste of an empty clipboard into a multi-line box does
// nothing, where Qt 6.4 would end the program (QorGuardaPegado.h). The wheel
// changes a combo, number or date box only while it has the focus
// (QorRuedaConFoco.h).

#include <QApplication>
#include <QString>

#include <functional>

class TQorParametros;

// Runs one delivery of an event; an exception it lets out is handed to
// `informar` with its text and the delivery counts as not handled. A fault
// raised while the previous one is still being shown (its dialog runs its
// own event loop) is only logged, so the user never gets a cascade.
bool EntregarEventoProtegido(const std::function<bool()> &entrega, const std::function<void(const QString &)> &informar);

// Loads Qt's Spanish translations ("qtbase_es") into the application.
// False when the translation files are not installed: the program then runs
// with Qt's English texts.
bool CargarTraduccionesQt(QCoreApplication &aplicacion);

class TQorAplicacion : public QApplication {
    Q_OBJECT
public:
    TQorAplicacion(int &argc, char **argv);

    // The context whose message service shows the faults; null: a plain box.
    void AsignarParametros(TQorParametros *parametros) { parametros_ = parametros; }

    bool notify(QObject *receptor, QEvent *evento) override;

private:
    void InformarFallo(const QString &texto);
    TQorParametros *parametros_ = nullptr;
};
