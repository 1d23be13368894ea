#pragma once
// Runs a list's totals statement on a thread of its own, on a connection of
// its own, so that a screen stays responsive while a big list adds up. One
// statement runs at a time; a request made meanwhile waits, and only the
// latest one waiting runs (the earlier ones are out of date). The answer comes
// back on the owner's thread through the callback given.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <thread>

class TQorConnection;

struct TQorResultadoTotales {
    QStringList Nombres;                    // column names of the answer
    QVector<QVector<QVariant>> Filas;       // its rows
    QString Error;                          // not empty: the statement failed
};

class TQorTotalesSegundoPlano : public QObject {
    Q_OBJECT
public:
    using TRespuesta = std::function<void(const TQorResultadoTotales &)>;

    explicit TQorTotalesSegundoPlano(TRespuesta respuesta, QObject *owner = nullptr);
    ~TQorTotalesSegundoPlano() override;

    // Asks for the totals of this statement, on a clone of that connection.
    void Pedir(TQorConnection *conexion, const QString &sql, const QVariantMap &valores);
    // Waits for the statement under way and drops what is waiting; no answer follows.
    void Detener();
    // Waits for the answer to the latest request (the one waiting runs
    // too) and gives it through the callback now, on this thread; the
    // answers already on their way are not given again. False, and no
    // answer, when nothing is under way.
    bool Esperar();
    bool Ocupado() const { return hilo_.joinable(); }

private:
    void Lanzar(TQorConnection *conexion, const QString &sql, const QVariantMap &valores);
    void Terminado(int generacion, const TQorResultadoTotales &resultado);

    TRespuesta respuesta_;
    std::thread hilo_;
    bool hayPendiente_ = false;
    bool detenido_ = false;
    int generacion_ = 0;   // of the statement under way
    TQorConnection *conexionPendiente_ = nullptr;   // borrowed
    QString sqlPendiente_;
    QVariantMap valoresPendientes_;
    // The answer of the last statement run: written by its thread before
    // it ends, read here only after joining it.
    TQorResultadoTotales ultimoResultado_;
};
