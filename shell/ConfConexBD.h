#pragma once
// The connection-profile dialog: lists the profiles of config.db and adds,
// changes, deletes and tests them. Opened modally by the login form when the
// program could not connect, and from the main window's "Conexión BD".
//
// A stored password never comes back into the password box: on a change an
// empty box keeps the stored password and a typed one replaces it.

#include "QorConnection.h"

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TQorButton;
class TQorComboBox;
class TQorParametros;

class TFConfConexBD : public QDialog {
    Q_OBJECT
public:
    // conexionConfig: the config.db connection (see PrepararConexionConfig);
    // idPerfil: the profile id the program was started with, proposed for a new profile.
    TFConfConexBD(TQorConnection *conexionConfig, const QString &idPerfil, QWidget *owner = nullptr);
    // The context's local connection and ParamProg1.
    explicit TFConfConexBD(TQorParametros *parametros, QWidget *owner = nullptr);
    ~TFConfConexBD() override;

    // How the dialog tells and asks the user; tests replace them to answer
    // without a modal loop.
    std::function<void(const QString &texto)> MostrarMensaje;
    std::function<bool(const QString &pregunta)> Confirmar;

    // The steps behind the dialog's controls.
    void FormActivate();
    void Modificar();
    void Eliminar();
    void Guardar();
    void Cancelar();
    void Resetear();
    void ComprobarConexion();

    bool Modificando() const { return filaEditada_ >= 0; }
    TQorConnection &ConexionPrueba() { return conexionPrueba_; }

    // "Salir", Escape and the window's close: the dialog goes only while
    // "Salir" may be used (not while a profile is being changed).
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void CrearControles();
    void CargarPerfiles(qint64 filaASeleccionar = -1);
    qint64 FilaActual() const;
    QString PasswordGuardado(qint64 fila);
    bool Validar();

    TQorConnection *config_;
    QString idPerfil_;
    TQorConnection conexionPrueba_;
    qint64 filaEditada_ = -1; // rowid of the profile being changed

    QStandardItemModel *modelo_ = nullptr;
    QLabel *lbTitulo = nullptr;
    QTableView *grdConexiones = nullptr;
    QAction *actModificar = nullptr;
    QAction *actEliminar = nullptr;
    QLineEdit *edParametro = nullptr;
    QLineEdit *edServidor = nullptr;
    QLineEdit *edPuerto = nullptr;
    QLineEdit *edBaseDatos = nullptr;
    QLineEdit *edUsuario = nullptr;
    QLineEdit *edPassword = nullptr;
    TQorComboBox *qorcbDriver = nullptr;
    TQorButton *qorbGuardar = nullptr;
    TQorButton *qorbCancelar = nullptr;
    TQorButton *qorbSalir = nullptr;
    TQorButton *qorbComprobar = nullptr;
};
