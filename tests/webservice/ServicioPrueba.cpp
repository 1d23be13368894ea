/*
 * Builds SOAP 1.1 envelopes and login headers, and reads the fault text from an answer.
 * PruebaServicio::SetUp creates the service's tables, adds the user pepe with company 7 and writes
 * config.db with one connection profile naming this test's database. Llamar sends an operation
 * through TQorDespachadorServicio in the same process, with a configuration whose log collects the
 * service's lines in the shared registro_.
 */
#include "ServicioPrueba.h"

#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorQuery.h"

#include <QSqlDatabase>

QByteArray SobreSoap(const QString &cuerpo, const QString &cabecera)
{
    QString sobre = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">");
    // The Header element is written only when there is a header, so a call without a login has
    // none at all.
    if (!cabecera.isEmpty())
        sobre += QStringLiteral("<SOAP-ENV:Header SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">") +
                 cabecera + QStringLiteral("</SOAP-ENV:Header>");
    sobre += QStringLiteral("<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">") +
             cuerpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    return sobre.toUtf8();
}

QString CabeceraLogin(const QString &usuario, const QString &password)
{
    return QStringLiteral("<NS1:TQorDatosLogIn xmlns:NS1=\"urn:utipos\" xsi:type=\"NS1:TQorDatosLogIn\">"
                          "<Usuario xsi:type=\"xsd:string\">%1</Usuario>"
                          "<Password xsi:type=\"xsd:string\">%2</Password></NS1:TQorDatosLogIn>")
        .arg(usuario.toHtmlEscaped(), password.toHtmlEscaped());
}

QString LlamadaSinParametros(const QString &operacion)
{
    return QStringLiteral("<NS2:%1 xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"/>").arg(operacion);
}

int NodoRespuesta(const TQorDocumentoSoap &doc)
{
    const int cuerpo = doc.Hijo(0, QStringLiteral("Body"));
    if (cuerpo < 0)
        return -1;
    // The answer element is the first child of Body without an Id; children that carry one are
    // passed over.
    for (int hijo : doc[cuerpo].Hijos)
        if (doc[hijo].Id.isEmpty())
            return hijo;
    return -1;
}

QString TextoFalta(const QByteArray &respuesta)
{
    const TQorLimitesSoap limites;
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(respuesta, limites);
    const int nodo = NodoRespuesta(doc);
    // An answer that is not a Fault, or cannot be read into a node, gives an empty string.
    if (nodo < 0 || doc[nodo].Nombre != QLatin1String("Fault"))
        return {};
    const int texto = doc.Hijo(nodo, QStringLiteral("faultstring"));
    return texto < 0 ? QString() : doc[texto].Texto;
}

void PruebaServicio::SetUp()
{
    PruebaBaseDatos::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    CrearEsquema({"usuarios", "usuarios_empresas", "impuestos", "tipo_impuestos", "rutas_sistema"});
    TQorQuery q(Conexion());
    // The password is stored encrypted with kClaveCifradoPasswords, as the service expects to find
    // it.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (usuario, password, inactivo) VALUES (:u, :p, 0)"),
                       {{QStringLiteral("u"), QStringLiteral("pepe")},
                        {QStringLiteral("p"), CifrarTexto(QStringLiteral("secreta"), kClaveCifradoPasswords)}});
    // ref_usuario 1 is pepe, the only user inserted into the new table.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa, predeterminada) "
                                      "VALUES (1, 7, 1)"));
    EscribirConfigDb();
}

void PruebaServicio::EscribirConfigDb(const QString &idPerfil, int puertoServidor) const
{
    TQorConnection config;
    PrepararConexionConfig(config, Carpeta());
    config.Open();
    TQorQuery q(&config);
    // The table is emptied first, so config.db always holds just the one profile written here.
    q.EjecutarConsulta(QStringLiteral("DELETE FROM conexiones"));
    QString db, server, puerto, usuario, password;
    const QStringList parametros = Parametros();
    const auto valor = [&](const QString &nombre) {
        // Parametros() holds lines of the form "Name=value"; a name that is missing reads as
        // empty.
        for (const QString &linea : parametros)
            if (linea.startsWith(nombre + QLatin1Char('=')))
                return linea.mid(nombre.size() + 1);
        return QString();
    };
    if (EsMySQL()) {
        db = valor(QStringLiteral("Database"));
        server = valor(QStringLiteral("Server"));
        // A positive puertoServidor replaces the configured port.
        puerto = puertoServidor > 0 ? QString::number(puertoServidor) : valor(QStringLiteral("Port"));
        usuario = valor(QStringLiteral("User_Name"));
        password = valor(QStringLiteral("Password"));
    } else {
        // prueba.db in the service's folder is this test's database.
        db = QStringLiteral("prueba"); // prueba.db in the service's folder: this test's database
    }
    q.EjecutarConsulta(QStringLiteral("INSERT INTO conexiones (id, server, puerto, db, driver, usuario, password) "
                                      "VALUES (:id, :server, :puerto, :db, :driver, :usuario, :password)"),
                       {{QStringLiteral("id"), idPerfil},
                        {QStringLiteral("server"), server},
                        {QStringLiteral("puerto"), puerto.isEmpty() ? QStringLiteral("0") : puerto},
                        {QStringLiteral("db"), db},
                        {QStringLiteral("driver"), EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite")},
                        {QStringLiteral("usuario"), usuario},
                        {QStringLiteral("password"), CifrarPasswordConexion(password, kSemillaPasswordConexion)}});
}

TQorConfiguracionServicio PruebaServicio::Configuracion() const
{
    TQorConfiguracionServicio c;
    c.CarpetaConfiguracion = Carpeta();
    // The lambda holds its own copy of the shared pointer, so the log stays alive as long as the
    // configuration does.
    const std::shared_ptr<TRegistroPrueba> registro = registro_;
    c.Registro = [registro](const QString &texto) {
        // The lock makes concurrent calls append their lines one at a time.
        QMutexLocker bloqueo(&registro->Cerrojo);
        registro->Lineas << texto;
    };
    return c;
}

TQorRespuestaServicio PruebaServicio::Llamar(const QString &operacion, const QString &cabecera,
                                             const QString &parametros) const
{
    const TQorDespachadorServicio despachador(Configuracion());
    const QString cuerpo = QStringLiteral("<NS2:%1 xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">%2</NS2:%1>")
                               .arg(operacion, parametros);
    // The SOAPAction is quoted and names the operation within the service's namespace, as
    // LlamadaSoapHttp sends it over HTTP.
    return despachador.AtenderSoap(QStringLiteral("\"urn:ws_corvenaIntf-Iws_corvena#") + operacion + QLatin1Char('"'),
                                   SobreSoap(cuerpo, cabecera));
}

// Lists the names of every QSqlDatabase connection still registered in the process.
QStringList PruebaServicio::ConexionesAbiertas() { return QSqlDatabase::connectionNames(); }
