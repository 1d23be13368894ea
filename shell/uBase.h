#pragma once
// The main window: the page control where every frame opens as a tab, the
// program's menu, "Finalizar Sesión", the e-mail status bar and the user's
// name. The login form shows it modally; leaving it ends the session.

#include "QorParametros.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class TQorGestorMensajes;

class TFBase : public QDialog {
    Q_OBJECT
public:
    explicit TFBase(TQorParametros *parametros, QWidget *padre = nullptr);
    ~TFBase() override;

    // The menu entry with the given caption (top entries and sub-entries).
    QAction *EntradaMenu(const QString &caption) const;
    QList<QAction *> EntradasVisibles() const;

    // "Finalizar Sesión": asks, and closes the window on yes.
    void QorButton1Click();
    // Quick menu: "Mostrar" opens it to its full width and hides the strip;
    // "Ocultar" (Image2) narrows it to the strip.
    void imgMostrarMenuResumenClick();
    void Image2Click();
    static constexpr int kAnchoMenuRapido = 200;
    static constexpr int kAnchoTiraMenuRapido = 16;

    QToolButton *QorButton2 = nullptr; // "Menú"
    QToolButton *QorButton1 = nullptr; // "Finalizar Sesión"
    QToolButton *Button1 = nullptr;    // hidden: starts an e-mail run
    QMenu *gmbPreviewMenu = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QWidget *tbsNoticias = nullptr;
    QTextBrowser *wbCorvena = nullptr;
    QWidget *tbsRichview = nullptr;
    QTextEdit *advREEmail = nullptr;
    QWidget *pnlMenuRapido = nullptr;        // hidden at start
    QWidget *pnlMostrarMenuRapido = nullptr; // the 16 px strip
    QToolButton *imgMostrarMenuResumen = nullptr; // "Mostrar"
    QWidget *pnlMenuResumen = nullptr;
    QToolButton *imgActualizarDatos = nullptr;    // "Actualizar datos": runs an e-mail pass
    QToolButton *Image2 = nullptr;                // "Ocultar"
    QTreeWidget *tvMenuResumen = nullptr;         // no entries of the program's own
    QWidget *pnlVendalia = nullptr;
    QWidget *pnlEmails = nullptr;
    QLabel *lbDescripcionEmails = nullptr;
    QProgressBar *BarraProgresoEMails = nullptr;
    QWidget *pnlErroresMail = nullptr;
    QToolButton *imgWarningEmails = nullptr;
    QToolButton *imgSincronizar = nullptr;
    QWidget *pnlQtsoft = nullptr;
    QLabel *lbUsuarioActivo = nullptr;
    QToolButton *imgSoporte = nullptr;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void FormCreate();
    void FormClose();
    void ConstruirMenu();
    void ConstruirBarraEstado(QWidget *barra);
    void ConstruirMenuRapido(QWidget *padre);
    void CargarNoticias();
    void AbrirDireccion(const QString &clave, const QString &queEs);
    void imgSincronizarClick();
    void imgWarningEmailsClick();
    QString RutaConfigIni() const;
    void LiberarFramesAbiertos();
    // Runs a user action from a slot: an error is shown, never thrown into
    // Qt's event loop.
    void EjecutarAccion(const std::function<void()> &accion);

    TQorParametros *parametros_;
    TQorGestorMensajes *mensajes_;
    bool cerrando_ = false;
};
