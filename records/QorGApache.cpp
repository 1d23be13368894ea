/*
 * Manages the web server's settings record in parametros_apache and restarts that server's
 * service. Loading takes the first row by id, decrypts the stored password into calc_password, and
 * sets calc_activo when a row exists. Saving encrypts the typed password, then either deletes the
 * table when the record is inactive or keeps only the loaded row. ReiniciarServicio gets a
 * systemctl command from OrdenReinicio, run locally or over ssh, and runs it with a time limit.
 * Refusals go to Mensajes, and failures go through InsertarError.
 */
#include "QorGApache.h"

#include "QorCamposEsquema.h"
#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

namespace {

// A service name: letters, digits and "_.@:-", not beginning with '-' (an
// option to the program) nor holding anything a shell reads as syntax.
bool EsNombreServicio(const QString &nombre)
{
    // The first character cannot be '-', and besides letters and digits only '_.@:-' are allowed,
    // 1 to 200 characters in all. So apache2 and httpd@1 pass, while -h and a;b are refused.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@:-]{0,199}$"));
    return patron.match(nombre).hasMatch();
}

// A host name, an IPv4 address or an IPv6 address.
bool EsNombreServidor(const QString &nombre)
{
    // A name must begin with a letter or digit and hold only letters, digits, '.' and '-'.
    // Otherwise QHostAddress parsing decides, so an IPv6 address such as ::1 is accepted; a
    // leading '-' is refused on that path too.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]{0,199}$"));
    if (patron.match(nombre).hasMatch())
        return true;
    QHostAddress direccion;
    return !nombre.startsWith(QLatin1Char('-')) && direccion.setAddress(nombre);
}

// A login name as ssh and the system take it.
bool EsNombreUsuario(const QString &nombre)
{
    // Login names are 1 to 50 characters and cannot begin with '.' or '-'.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,49}$"));
    return patron.match(nombre).hasMatch();
}

QString Recortado(const QByteArray &salida)
{
    // Output is decoded in the local 8-bit encoding and trimmed. It is then cut to 2000 characters
    // plus an ellipsis, so a long error still fits in a message.
    QString texto = QString::fromLocal8Bit(salida).trimmed();
    constexpr int kMaximo = 2000;
    if (texto.size() > kMaximo)
        texto = texto.left(kMaximo) + QStringLiteral("…");
    return texto;
}

} // namespace

const QString TQorGApache::kServicioNoActivado = QStringLiteral("El servicio no esta activado");
const QString TQorGApache::kSinConfiguracion = QStringLiteral("No se ha encontrado ninguna configuración de apache");

TQorGApache::TQorGApache(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    // The table name is set before DefinirCampos, which reads the column definitions from the
    // schema of STabla.
    STabla = QStringLiteral("parametros_apache");
    DefinirCampos();
    InicializarValores();
}

void TQorGApache::DefinirCampos()
{
    DefinirCampoId();
    const std::pair<TQorCampo *, const char *> campos[] = {
        {&SServidor, "servidor"}, {&SServicio, "servicio"}, {&SUsuario, "usuario"}, {&SPassword, "password"}};
    for (const auto &[campo, columna] : campos) {
        // Each stored column is defined from the schema, then STabla is set on the field and it
        // joins ListaCampos.
        DefinirCampoDesdeEsquema(*campo, STabla, QString::fromLatin1(columna));
        campo->STabla = STabla;
        ListaCampos << campo;
    }
    // The two calc_ fields are defined by hand rather than from the schema. They carry the active
    // flag and the clear password.
    BCalc_Activo.SCampo = QStringLiteral("calc_activo");
    BCalc_Activo.TTipoCampo = TQorTipoCampo::wvBoolean;
    SCalc_Password.SCampo = QStringLiteral("calc_password");
    SCalc_Password.TTipoCampo = TQorTipoCampo::wvString;
    SCalc_Password.ITamanyo = 50;
    ListaCampos << &BCalc_Activo << &SCalc_Password;
}

void TQorGApache::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    Errores.clear();
    InicializarValores();
    // The query takes no id: the first row in id order is loaded, whatever idRegistro is.
    SConsulta = QStringLiteral(" SELECT * FROM parametros_apache ORDER BY id ");
    ValoresConsulta.clear();
    // With no row, the record is left empty and inactive with id -1, and kSinConfiguracion is
    // reported.
    if (!CargarCamposDesdeConsulta()) {
        VaciarCampos();
        BCalc_Activo.BValor = false;
        IId.IValor = -1;
        InsertarError(kSinConfiguracion);
        return;
    }
    // Only a non-blank stored password is decrypted. The key comes from ParamForm when there is
    // one, and from the built-in constant otherwise.
    SCalc_Password.SValor = SPassword.SValor.trimmed().isEmpty()
                                ? QString()
                                : DescifrarTexto(SPassword.SValor, ParamForm ? ParamForm->ClaveCifradoPasswords()
                                                                             : kClaveCifradoPasswords);
    // The record counts as active exactly when a row with a positive id was loaded.
    BCalc_Activo.BValor = IId.IValor > 0;
    CargarDatosEnFormulario();
}

bool TQorGApache::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    Mensajes.clear();   // the refusals of this save
    return GuardarEnTransaccion([this] {
        ObtenerDatosDesdeFrame();
        const QString clara = SCalc_Password.SValor;
        // A blank clear password clears the stored one instead of encrypting whitespace.
        if (clara.trimmed().isEmpty()) {
            SPassword.SValor.clear();
        } else {
            // One Windows code page byte per character, four cipher
            // characters for every three: a password that would not come
            // back whole is refused, never stored cut.
            if (AnsiATexto(TextoAAnsi(clara)) != clara)
                throw EQorExcepcion(QStringLiteral("La contraseña contiene caracteres que no se pueden guardar"));
            const QString cifrada =
                CifrarTexto(clara, ParamForm ? ParamForm->ClaveCifradoPasswords() : kClaveCifradoPasswords);
            // ITamanyo bounds the encrypted text, and the message turns that bound back into clear
            // characters. For a size of 50: 50/4*3 is 36, plus max(0, 2-1) = 1, giving 37.
            if (SPassword.ITamanyo > 0 && cifrada.size() > SPassword.ITamanyo)
                throw EQorExcepcion(QStringLiteral("La contraseña es demasiado larga: admite como máximo %1 caracteres")
                                        .arg(SPassword.ITamanyo / 4 * 3 + std::max(0, SPassword.ITamanyo % 4 - 1)));
            SPassword.SValor = cifrada;
        }
        // Switching the record off deletes every row and skips GuardarCampos, so a later load
        // reports no configuration.
        if (!BCalc_Activo.BValor) {
            QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM parametros_apache "));
            IId.IValor = -1;
            return true;
        }
        // The one row stays the row loaded: it takes only what was changed
        // here, so what another station changed meanwhile in the rest stays
        // (and what both changed refuses the save). Without it, a new row.
        QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM parametros_apache WHERE id <> :id "),
                                        {{QStringLiteral("id"), IId.IValor}});
        if (IId.IValor > 0 && !ExisteRegistroEnTabla(IId.IValor, STabla, QStringLiteral("id")))
            IId.IValor = -1;
        return GuardarCampos();
    });
}

bool TQorGApache::EsEquipoLocal(const QString &servidor)
{
    const QString nombre = servidor.trimmed();
    if (nombre.isEmpty() || nombre.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
        nombre.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress direccion;
    return direccion.setAddress(nombre) && direccion.isLoopback();
}

TQorGApache::TOrden TQorGApache::OrdenReinicio(QString *motivo) const
{
    const QString servicio = SServicio.SValor.trimmed();
    const QString servidor = SServidor.SValor.trimmed();
    const QString usuario = SUsuario.SValor.trimmed();
    // Each refusal returns an empty TOrden, whose empty Programa the caller tests. The reason is
    // written to motivo only when a pointer was given.
    auto rechazar = [motivo](const QString &texto) {
        if (motivo)
            *motivo = texto;
        return TOrden{};
    };
    if (servicio.isEmpty())
        return rechazar(QStringLiteral("Debe de indicar el nombre del servicio"));
    if (!EsNombreServicio(servicio))
        return rechazar(QStringLiteral("El nombre del servicio no es válido: \"%1\"").arg(servicio));
    // A local server returns here, so the server and user names are validated only for the ssh
    // path.
    if (EsEquipoLocal(servidor))
        return {QStringLiteral("systemctl"), {QStringLiteral("restart"), servicio}};
    if (!EsNombreServidor(servidor))
        return rechazar(QStringLiteral("El nombre del servidor no es válido: \"%1\"").arg(servidor));
    if (!usuario.isEmpty() && !EsNombreUsuario(usuario))
        return rechazar(QStringLiteral("El nombre del usuario no es válido: \"%1\"").arg(usuario));
    // With server db1, user admin and service apache2, the command is ssh -o BatchMode=yes
    // admin@db1 systemctl restart apache2. BatchMode makes ssh fail instead of prompting.
    // Arguments go to the program as a list, with no shell involved.
    const QString destino = usuario.isEmpty() ? servidor : usuario + QLatin1Char('@') + servidor;
    return {QStringLiteral("ssh"),
            {QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), destino, QStringLiteral("systemctl"),
             QStringLiteral("restart"), servicio}};
}

bool TQorGApache::ReiniciarServicio()
{
    Errores.clear();
    Mensajes.clear();
    // Refusals, such as an inactive record or an invalid name, go to Mensajes and return false
    // without raising an error.
    if (!BCalc_Activo.BValor) {
        Mensajes << kServicioNoActivado;
        return false;
    }
    QString motivo;
    const TOrden orden = OrdenReinicio(&motivo);
    if (orden.Programa.isEmpty()) {
        Mensajes << motivo; // a refusal, not a failure
        return false;
    }

    const QString servicio = SServicio.SValor.trimmed();
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input is the null device, so neither ssh nor systemctl can stall waiting for typed
    // input.
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.start(orden.Programa, orden.Argumentos);
    if (!proceso.waitForStarted()) {
        InsertarError(QStringLiteral("No se ha podido ejecutar %1: %2").arg(orden.Programa, proceso.errorString()));
        return false;
    }
    // After the time limit, the process is killed and waited for. The message shows whole seconds,
    // so a limit of 30000 ms reads as 30.
    if (!proceso.waitForFinished(kEsperaMaximaMs)) {
        proceso.kill();
        proceso.waitForFinished();
        InsertarError(QStringLiteral("El reinicio del servicio %1 no ha terminado en %2 segundos")
                          .arg(servicio)
                          .arg(kEsperaMaximaMs / 1000));
        return false;
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        // Standard error is used as the detail; standard output is used only when standard error
        // is empty.
        QString detalle = Recortado(proceso.readAllStandardError());
        if (detalle.isEmpty())
            detalle = Recortado(proceso.readAllStandardOutput());
        // An abnormal end and a non-zero exit code get different texts, and only the latter shows
        // the code.
        QString texto = proceso.exitStatus() != QProcess::NormalExit
                            ? QStringLiteral("No se ha podido reiniciar el servicio %1: el proceso ha terminado de forma anómala")
                                  .arg(servicio)
                            : QStringLiteral("No se ha podido reiniciar el servicio %1 (código %2)")
                                  .arg(servicio)
                                  .arg(proceso.exitCode());
        if (!detalle.isEmpty())
            texto += QStringLiteral(": ") + detalle;
        InsertarError(texto);
        return false;
    }
    const QString servidor = SServidor.SValor.trimmed();
    // The success message names the server only when it is remote.
    Mensajes << (EsEquipoLocal(servidor)
                     ? QStringLiteral("Se ha reiniciado el servicio %1").arg(servicio)
                     : QStringLiteral("Se ha reiniciado el servicio %1 en %2").arg(servicio, servidor));
    return true;
}
