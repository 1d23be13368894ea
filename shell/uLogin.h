#pragma once
// The login form: the application's main window. Its first activation opens
// the main database from the connection profile (or, when that fails, the
// profile dialog) and has the data module create the shared services; the
// start-up checks look for a new version under a lock that only one station
// holds at a time. A good login shows the main window; leaving it ends the
// program.

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class TDMNuvo;
class TFBase;
class TQorButton;

class TFLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFLogin(TDMNuvo *datos, QWidget *padre = nullptr);
    ~TFLogin() override;

    QLineEdit *edUsuario = nullptr;
    QLineEdit *edPassword = nullptr;
    QLabel *lbErrorLogin = nullptr;
    QLabel *lbTitulo = nullptr;
    TQorButton *qorbLogin = nullptr;
    TQorButton *qorbSalir = nullptr;
    QTimer tmGestorConexiones; // 500 ms: the profile dialog
    QTimer tmInicio;           // 100 ms: the start-up checks
    bool EsPrimero = true;

    // How the main window and the profile dialog are shown. Tests replace
    // them to look at the window instead of entering its modal loop.
    std::function<void(TFBase &)> MostrarVentanaPrincipal;
    std::function<void()> MostrarDialogoConexiones;
    // The local update copy dialog (built with the updater); without it a
    // local copy cannot be made.
    std::function<int()> MostrarCopiaActualizacion;
    // Starts this program again after a local update copy; tests replace it.
    std::function<void(const QString &programa, const QString &carpeta, const QStringList &argumentos)>
        ReiniciarPrograma;

    void FormActivate();
    void ValidarAcceso();
    void ComprobarActualizaciones();
    // True when the start-up check held the update lock.
    bool UltimaComprobacionConBloqueo() const { return comproboConBloqueo_; }

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void tmGestorConexionesTimer();
    void ComprobarCopiaLocal(bool forzar);
    void DarDatosAlActualizador();
    void qorbSalirClick();
    // The rest of the start once the database is found ready at a login
    // try; false when the login must stop there.
    bool TerminarInicio();
    // An error met reading the database at the start or a login try: a
    // damaged embedded file is told with the steps back to a copy.
    void MostrarErrorDeInicio(const QString &error);
    // When the disk of the embedded database's folder is full: what to tell
    // the user; else empty.
    QString TextoDiscoLleno() const;

    TDMNuvo *datos_;
    bool comproboConBloqueo_ = false;
    QString baseNoPreparada_; // what to tell while the database lacks a table or function
    bool conectadaAlIniciar_ = false; // the start opened the main connection
    bool inicioIncompleto_ = false;   // the start could not read the database (a full disk): a login try finishes it
    bool saliendo_ = false;
};
