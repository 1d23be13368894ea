#include "uLogin.h"

#include "ConfConexBD.h"
#include "QorButton.h"
#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorDialecto.h"
#include "QorEscritorio.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorGestorManejadores.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorTeclasDialogo.h"
#include "uBase.h"
#include "uDMNuvo.h"
#include "uMuestraFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The login's words for a main connection that is not open, as they stand.
const QString kSinConexionLogin = QStringLiteral("No se ha podido establecer conexion con la base de datos");
} // namespace

TFLogin::TFLogin(TDMNuvo *datos, QWidget *padre) : QDialog(padre), datos_(datos)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *capa = new QVBoxLayout(this);
    lbTitulo = new QLabel(datos_->Parametros->NombreAplicacion, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setAlignment(Qt::AlignCenter);
    lbTitulo->setStyleSheet(QStringLiteral("font: bold 24px Verdana; color: #1a6fc0;"));
    capa->addWidget(lbTitulo);

    auto *rejilla = new QGridLayout;
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    rejilla->addWidget(new QLabel(QStringLiteral("Usuario"), this), 0, 0);
    rejilla->addWidget(edUsuario, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Contraseña"), this), 1, 0);
    rejilla->addWidget(edPassword, 1, 1);
    capa->addLayout(rejilla);

    lbErrorLogin = new QLabel(QStringLiteral("Usuario o Contraseña incorrectos"), this);
    lbErrorLogin->setObjectName(QStringLiteral("lbErrorLogin"));
    lbErrorLogin->setStyleSheet(QStringLiteral("color: #c00000;"));
    lbErrorLogin->hide();
    capa->addWidget(lbErrorLogin);

    auto *botones = new QHBoxLayout;
    qorbLogin = new TQorButton(this);
    qorbLogin->setObjectName(QStringLiteral("qorbLogin"));
    qorbLogin->setText(QStringLiteral("Login"));
    qorbLogin->setToolTip(QStringLiteral("Login"));
    qorbSalir = new TQorButton(this);
    qorbSalir->setObjectName(QStringLiteral("qorbSalir"));
    qorbSalir->setText(QStringLiteral("Salir"));
    qorbSalir->setToolTip(QStringLiteral("Salir"));
    botones->addWidget(qorbLogin);
    botones->addWidget(qorbSalir);
    capa->addLayout(botones);

    connect(qorbLogin, &QAbstractButton::clicked, this, &TFLogin::ValidarAcceso);
    connect(qorbSalir, &QAbstractButton::clicked, this, &TFLogin::qorbSalirClick);
    edUsuario->installEventFilter(this);
    edPassword->installEventFilter(this);
    new TQorTeclasDialogo(this, qorbLogin, qorbSalir);

    tmGestorConexiones.setSingleShot(true);
    tmGestorConexiones.setInterval(500);
    connect(&tmGestorConexiones, &QTimer::timeout, this, &TFLogin::tmGestorConexionesTimer);
    tmInicio.setSingleShot(true);
    tmInicio.setInterval(100);
    connect(&tmInicio, &QTimer::timeout, this, [this] {
        tmInicio.stop();
        ComprobarActualizaciones();
    });

    MostrarVentanaPrincipal = [](TFBase &ventana) { ventana.exec(); };
    ReiniciarPrograma = [](const QString &programa, const QString &carpeta, const QStringList &argumentos) {
        EjecutarArchivo(nullptr, programa, carpeta, false, false, argumentos);
    };
    MostrarDialogoConexiones = [this] {
        TFConfConexBD dialogo(datos_->Parametros.get());
        dialogo.exec();
    };
    EsPrimero = true;
}

TFLogin::~TFLogin() = default;

bool TFLogin::event(QEvent *evento)
{
    const bool resultado = QDialog::event(evento);
    if (evento->type() == QEvent::WindowActivate)
        FormActivate();
    return resultado;
}

bool TFLogin::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in either box logs in.
    if ((objeto == edUsuario || objeto == edPassword) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            qorbLogin->click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFLogin::FormActivate()
{
    if (!EsPrimero)
        return;
    EsPrimero = false;
    TQorParametros *p = datos_->Parametros.get();
    setWindowTitle(p->NombreAplicacion + QLatin1Char(' ') + p->VersionAplicacion);
    bool conectada = false;
    QString error;
    try {
        conectada = p->GenerarConexionDB(false);
    } catch (const EQorExcepcion &e) {
        // The profile connected but the database could not be read: say so
        // now rather than let the error escape the event loop.
        error = e.Message();
        conectada = p->Conexion && p->Conexion->Connected();
    }
    // A database nobody has prepared yet, or one without a table or the
    // function the program needs (a copy restored without it): say which
    // command adds what is missing instead of the SQL errors every step
    // would meet. No login until it is there.
    if (conectada) {
        try {
            baseNoPreparada_ = MensajeBaseDatosNoPreparada(*p, QCoreApplication::applicationDirPath());
        } catch (const EQorExcepcion &e) {
            if (error.isEmpty())
                error = e.Message();
        }
    }
    // A file the start could not read whole: the steps back to a copy, not
    // the database's words.
    if (conectada && baseNoPreparada_.isEmpty())
        baseNoPreparada_ = MensajeBaseDatosDanada(*p, error);
    conectadaAlIniciar_ = conectada;
    // The disk of the database's folder full: SQLite cannot even read the
    // file there. Said as that, naming the folder, not in SQLite's words;
    // as good as no connection: the profiles are shown (config.db, on the
    // same disk, is read as it stands), and each login try looks again,
    // finishing the start once the disk has room. config.db read that way
    // with the database elsewhere is told as well.
    QString discoLleno;
    if (baseNoPreparada_.isEmpty() && conectada && !error.isEmpty()) {
        discoLleno = TextoDiscoLleno();
        if (!discoLleno.isEmpty()) {
            p->Conexion->Close();
            conectada = false;
            inicioIncompleto_ = true;
            error.clear();
        }
    }
    if (discoLleno.isEmpty() && p->ConnectionLocal && ConexionConfigSoloLectura(*p->ConnectionLocal))
        discoLleno = TextoCarpetaLocalLlena(p->Rutas.Local);
    if (!baseNoPreparada_.isEmpty()) {
        TQorGestorMensajes(nullptr, p).ShowMensaje(baseNoPreparada_);
    } else {
        if (!discoLleno.isEmpty())
            TQorGestorMensajes(nullptr, p).ShowMensaje(discoLleno);
        if (!error.isEmpty())
            TQorGestorMensajes(nullptr, p).ShowError(error);
    }
    if (conectada && baseNoPreparada_.isEmpty())
        tmInicio.start();
    else if (!conectada)
        tmGestorConexiones.start();
    datos_->GenerarClases();
    edUsuario->setFocus();
}

void TFLogin::tmGestorConexionesTimer()
{
    tmGestorConexiones.stop();
    hide();
    if (MostrarDialogoConexiones)
        MostrarDialogoConexiones();
    tmInicio.start();
    show();
}

void TFLogin::DarDatosAlActualizador()
{
    TQorParametros *p = datos_->Parametros.get();
    IQorActualizadorApp &actualizador = *datos_->Actualizador;
    actualizador.CadenaConexion = p->Conexion ? p->Conexion->Params.join(QLatin1Char('\n')) : QString();
    actualizador.NombreApp = p->NombreAplicacion;
    actualizador.VersionApp = p->VersionAplicacion;
    actualizador.NombreBD = p->DatosDB.Nombre;
}

void TFLogin::ComprobarActualizaciones()
{
    comproboConBloqueo_ = false;
    TQorParametros *p = datos_->Parametros.get();
    if (!p->Conexion || !p->Conexion->Connected())
        return;
    const auto buscarVersionNueva = [this, p] {
        DarDatosAlActualizador();
        if (!datos_->Actualizador->ActualizacionDisponible())
            return;
        hide();
        bool aceptado = false;
        if (const auto fabrica = TQorRegistroPantallas::Instancia().Formulario(QStringLiteral("FActualizador"))) {
            std::unique_ptr<TFormularioBase> dialogo = fabrica(p, {});
            aceptado = dialogo->exec() == QDialog::Accepted;
        }
        show();
        if (aceptado)
            ComprobarCopiaLocal(true);
    };

    // Runs from a timer: no error may escape into the event loop, and a
    // failed check must not keep the other stations from checking.
    try {
        ComprobarCopiaLocal(false);

        TQorGestorBloqueos *bloqueos = datos_->GestorBloqueos.get();
        bloqueos->AsignarTiempoMaximoDeBloqueo(0, 15, 0);
        bloqueos->AsignarTabla(QStringLiteral("comprobar_actualizacion"));
        if (bloqueos->GenerarBloqueo(-1, true)) {
            comproboConBloqueo_ = true;
            auto liberarAlFallar = qScopeGuard([bloqueos] {
                try {
                    bloqueos->Desbloquear(-1);
                } catch (...) {
                    // the search's error is the one worth telling
                }
            });
            buscarVersionNueva();
            liberarAlFallar.dismiss();
            bloqueos->Desbloquear(-1); // a failure here is told
        }
    } catch (const std::exception &e) {
        TQorGestorMensajes(nullptr, p).ShowError(MensajeDeExcepcion(e));
    }
}

void TFLogin::ComprobarCopiaLocal(bool forzar)
{
    TQorParametros *p = datos_->Parametros.get();
    IQorActualizadorApp &actualizador = *datos_->Actualizador;
    DarDatosAlActualizador();
    actualizador.RutaArchivosACT = p->Rutas.Actualizacion;
    actualizador.RutaArchivosImpresos = p->Rutas.Listados;
    actualizador.RutaLocal = p->Rutas.Local;
    actualizador.RutaBakUps = p->Rutas.BackUps;
    if (!actualizador.ActualizacionLocalDisponible())
        return;
    if (!forzar &&
        !datos_->GMensajes->ShowMensajeDLG(QStringLiteral("Se ha encontrado una nueva versión disponible en su servidor") +
                                           QLatin1Char('\r') + QStringLiteral("¿Desea actualizar?")))
        return;
    if (!MostrarCopiaActualizacion || MostrarCopiaActualizacion() != QDialog::Accepted)
        return;
    // Start again from the local folder; the kept arguments go as separate arguments.
    ReiniciarPrograma(QCoreApplication::applicationFilePath(), p->Rutas.Local,
                      {p->ParamProg1, p->ParamProg2, p->ParamProg3});
    qorbSalir->click();
}

void TFLogin::ValidarAcceso()
{
    TQorParametros *p = datos_->Parametros.get();
    TQorGestorMensajes mensajes(nullptr, p);
    if (conectadaAlIniciar_ && p->Conexion && !p->Conexion->Connected()) {
        // The start's connection, closed by a reconnection that found the
        // server out of reach at an earlier try: once the server answers
        // again the user gets in without starting the program again.
        try {
            p->Conexion->Open();
        } catch (const EQorExcepcion &e) {
            mensajes.ShowError(kSinConexionLogin + QStringLiteral(": ") + e.Message());
            return;
        }
    }
    if (!p->Conexion || !p->Conexion->Connected()) {
        mensajes.ShowError(kSinConexionLogin);
        return;
    }
    // The start check again at each try: the command it names may have been
    // run with this window open, and then the user gets in without starting
    // the program again.
    const bool estabaSinPreparar = !baseNoPreparada_.isEmpty() || inicioIncompleto_;
    try {
        baseNoPreparada_ = MensajeBaseDatosNoPreparada(*p, QCoreApplication::applicationDirPath());
    } catch (const EQorExcepcion &e) {
        MostrarErrorDeInicio(e.Message());
        return;
    }
    if (!baseNoPreparada_.isEmpty()) {
        mensajes.ShowMensaje(baseNoPreparada_);
        return;
    }
    if (estabaSinPreparar && !TerminarInicio())
        return;
    QString password = edPassword->text();
    if (!password.isEmpty())
        password = CifrarTexto(password, p->ClaveCifradoPasswords());
    bool valido = false;
    try {
        valido = p->CargarDatosUsuario(edUsuario->text(), password, false);
    } catch (const EQorExcepcion &e) {
        MostrarErrorDeInicio(e.Message()); // a database error: the form stays
        return;
    }
    if (!valido) {
        lbErrorLogin->show();
        return;
    }
    lbErrorLogin->hide();
    try {
        // Lock rows left by stations that ended without releasing them (this
        // one's own of a run before, killed or cut off) go now.
        TQorGestorBloqueos(nullptr, p, QString()).EliminarFilasAbandonadas();
    } catch (const std::exception &) {
        // Not a reason to refuse the login: each lock asks about its holder again.
    }
    TFBase ventana(p);
    hide();
    ventana.lbUsuarioActivo->setText(edUsuario->text());
    MostrarVentanaPrincipal(ventana);
    qorbSalir->click();
}

bool TFLogin::TerminarInicio()
{
    // What the start could not read from a database without its tables,
    // and the start-up checks it left for a prepared database.
    TQorParametros *p = datos_->Parametros.get();
    try {
        p->CargarImpuestos();
        p->ObtenerRutasSistema();
    } catch (const std::exception &e) {
        MostrarErrorDeInicio(MensajeDeExcepcion(e));
        return false;
    }
    inicioIncompleto_ = false;
    ComprobarActualizaciones();
    return !saliendo_; // an update copy made: the program starts again
}

void TFLogin::MostrarErrorDeInicio(const QString &error)
{
    TQorParametros *p = datos_->Parametros.get();
    QString texto = MensajeBaseDatosDanada(*p, error);
    if (texto.isEmpty())
        texto = TextoDiscoLleno();
    if (texto.isEmpty())
        TQorGestorMensajes(nullptr, p).ShowError(error);
    else
        TQorGestorMensajes(nullptr, p).ShowMensaje(texto);
}

QString TFLogin::TextoDiscoLleno() const
{
    const TQorParametros *p = datos_->Parametros.get();
    if (!p->Conexion || !p->Conexion->Dialecto().BaseIncrustada())
        return {};
    const QString carpeta = QFileInfo(p->Conexion->Param(QStringLiteral("Database"))).absolutePath();
    return CarpetaSinEspacio(carpeta) ? TextoCarpetaLocalLlena(carpeta + QLatin1Char('/')) : QString();
}

void TFLogin::qorbSalirClick()
{
    saliendo_ = true;
    datos_->GuardarPendientesAlSalir();
    datos_->GestorManejadores->LiberarManejadores();
    close();
    QCoreApplication::quit();
}
