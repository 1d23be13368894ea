#pragma once
// The update dialogs' controls as the updater's progress: every call from
// the worker thread is handed to the controls' thread and waited for.

#include "QorActualizador.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

class TQorProgresoActualizacionWidgets : public QObject, public IQorProgresoActualizacion {
    Q_OBJECT
public:
    explicit TQorProgresoActualizacionWidgets(QObject *padre = nullptr) : QObject(padre) {}

    QPointer<QProgressBar> BarraPrincipal;
    QPointer<QProgressBar> BarraSecundaria;
    QPointer<QLabel> Etiqueta;
    QPointer<QPlainTextEdit> Memo;

    void AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion) override;
    void AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo) override;
    void AsignarTextoALabel(const QString &texto) override;
    void InsertarTextoMemoLogs(const QString &texto) override;
    void LimpiarMemoLogs() override;

private:
    void EnSuHilo(const std::function<void()> &accion);
    QProgressBar *BarraDe(IQorProgresoActualizacion::Barra barra) const;
};
