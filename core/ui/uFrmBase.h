#pragma once
// Base of every page frame: a screen shown as a tab of the main window.
//
// A derived frame overrides InicializaFrame (set SCaptionPagina, build its
// managers, load), OnActivateFrame (a frame it opened in its tab has closed)
// and DestruyeFrame (its own clean-up). Frames are made by the launcher
// through CrearFrame<T>, which places the frame on its tab and then runs
// InicializaFrame; a frame frees itself after CerrarFrame, once the event
// handler that closed it has returned.
//
// Frames opened from a frame share its tab: the caller is hidden and comes
// back, with its tab caption, when the new frame closes. What the frame opens
// with arrives in Apertura; the record it saves goes back to its caller
// through RegistroDevuelto.

#include "QorApertura.h"
#include "QorParametros.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TQorGestorMensajes;
class TQorEnlaceWidgets;
class TQorFrameListadoWidgets;
class TQorTiraNotificacion;

class TFrFrmBase : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kAnchoDiseno = 1000;
    static constexpr int kAltoDiseno = 600;
    static constexpr int kTagSimboloMoneda = 1500;

    explicit TFrFrmBase(TQorParametros *parametro);
    ~TFrFrmBase() override;

    // Makes a frame of class T on its tab and runs its set-up. When the
    // set-up throws, the frame is taken down again (its tab removed, the
    // calling frame shown) and the exception goes to the caller.
    template <class T>
    static T *CrearFrame(TQorParametros *parametro, const TQorApertura &apertura = {})
    {
        auto *frame = new T(parametro);
        frame->Apertura = apertura;
        frame->Construir();
        return frame;
    }

    void MostrarNotificacion(const QString &texto);
    void OcultarNotificacion();
    void AsignarSimboloMoneda();
    void CerrarFrame();
    void CancelarCambios();
    // A record's edit page: the save button (its text) goes into the header
    // before "Salir", which alSalir then answers; the central column gets
    // its margins and the page title. Returns the button and the column.
    QToolButton *AnyadirBotonGuardar(const QString &texto, std::function<void()> alGuardar,
                                     std::function<void()> alSalir);
    QVBoxLayout *ColumnaCentral(const QString &titulo, QLabel **lbTitulo = nullptr);
    // Runs the frame's clean-up and frees it; once only. CerrarFrame gets
    // here through the posted message; the main window calls it for the
    // frames still open when it closes.
    void Liberar();

    // Size of scBase for a frame of the given size: never below the design
    // size, so the frame scrolls when it is smaller.
    static QSize TamanyoScBase(const QSize &nuevo);

    // The screen's controls, by objectName, for the managers (record fields)
    // and the lists (filters and totals) the screen creates.
    TQorEnlaceWidgets *EnlaceControles();
    TQorFrameListadoWidgets *FrameListado();

    std::function<void()> OnCreate;
    std::function<void()> OnDestroy;

    QPointer<TFrFrmBase> FrameAnterior;
    QPointer<QWidget> PaginaContenedora;
    bool FrameInicializado = false;
    TQorParametros *Parametro = nullptr;
    TQorApertura Apertura; // what the caller opened this frame with
    QString SCaptionPagina;
    TQorGestorMensajes *GMensajes = nullptr;

    QTimer *TimerOcultaNotificacion();

    // The design: header, content area for the derived screen, bottom bar.
    QWidget *scBase = nullptr;
    QWidget *pnSuperior = nullptr;
    QLabel *AdvSmoothLabel4 = nullptr;
    TQorTiraNotificacion *lbErrores = nullptr;
    QToolButton *tbSalir = nullptr;
    QWidget *pnCentral = nullptr;
    QWidget *pnInferior = nullptr;

signals:
    // An edit page saved its record (or a picker chose one): its id and
    // description, for the screen that opened it.
    void RegistroDevuelto(int id, const QString &descripcion);

protected:
    virtual void EjecutaOnCreate();
    virtual void EjecutaOnDestroy();
    virtual void InicializaFrame() = 0;
    virtual void OnActivateFrame() = 0;
    virtual void DestruyeFrame() = 0;

    bool event(QEvent *evento) override;

private:
    std::unique_ptr<TQorEnlaceWidgets> enlace_;
    std::unique_ptr<TQorFrameListadoWidgets> frameListado_;
    void Construir();
    void Descartar();
    bool cierrePedido_ = false;
    bool liberado_ = false;
    void AsignarCaptionPestanya(const QString &caption);
    QTabWidget *ControlDePaginas() const;
};

// The message that asks a closed frame to free itself.
extern const QEvent::Type WM_LIBERAR_FRAME;
