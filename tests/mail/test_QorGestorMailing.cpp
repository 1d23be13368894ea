// The mass-mailing job on both databases: the address rule, the destination
// list taken from the ticked rows of a list, the worker that queues one
// merged e-mail per valid destination (delivered by the private SMTP
// server), cancelling, and a job whose destinations are all invalid.
#include "CorreoDePrueba.h"
#include "QorClasesBase.h"
#include "QorCorreosElectronicos.h"
#include "QorGEMail.h"
#include "QorGestorMailing.h"
#include "QorMemTable.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

namespace {

// Address rule: a full address on a single line. The cases show that only final parts of two or
// three letters pass.
TEST(ReglaDireccionMailing, SoloDireccionesCompletasSinSaltosDeLinea)
{
    struct Caso {
        const char *direccion;
        bool valida;
    };
    // Each case pairs an address with whether the rule must accept it.
    const Caso casos[] = {
        {"ana@correo.es", true},
        {"Ana.Maria_G-1@Mail.Sub-Dominio.COM", true},
        {"a.b.c@d.e.fr", true},
        {"ana@correo.info", false},   // a final part of four letters
        {"ana@localhost", false},     // no dot after the at sign
        {"ana@correo.e", false},
        {"ana correo@x.es", false},
        {"@correo.es", false},
        {"", false},
        {"ana@correo.es\r\nBcc: x@y.es", false},
        {"x@y.es\nana@correo.es", false},   // one good line among others no longer passes
        {"ana@correo.es\n", false},
        {"\r\nBcc: x@y", false},
    };
    // Prints the failing address next to the mismatch.
    for (const Caso &caso : casos)
        EXPECT_EQ(TQorGestorMailing::EsDireccionCorreoValida(QString::fromUtf8(caso.direccion)), caso.valida)
            << caso.direccion;
}

// Fixture for the mailing job. It provides one company, one mail account built from the SMTP test
// variables, and an in-memory list of customers to tick.
class GestorMailing : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        CrearEsquema({"emails", "emails_direcciones_envio", "emails_adjuntos", "cuentas_correo", "bloqueos", "logs",
                      "clientes", "empresas"});
        PrepararContexto(parametros, Conexion(), Carpeta());
        TQorQuery q(Conexion());
        // The company's fiscal name is what <<nombre_empresa>> turns into in the subjects checked
        // later.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (nombre, nombrefiscal) VALUES ('Tienda', 'Tienda Peña S.L.')"));
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM empresas"));
        parametros.idEmpresa = q.FieldByName(QStringLiteral("id")).AsInteger();
        // The account's password is stored encrypted with kClaveCifradoPasswords. Server, user and
        // plain port come from the SMTP test variables.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO cuentas_correo (descripcion, activa, direccion, seguridad, usuario, "
                                          "password, servidor_smtp, puerto_smtp) VALUES ('Ventas', 1, 'ventas@corvena.es', 0, "
                                          ":u, :p, :s, :pto)"),
                           {{QStringLiteral("u"), VariableSMTP("USUARIO")},
                            {QStringLiteral("p"), CifrarTexto(VariableSMTP("PASSWORD"), kClaveCifradoPasswords)},
                            {QStringLiteral("s"), VariableSMTP("SERVIDOR")},
                            {QStringLiteral("pto"), VariableSMTP("PUERTO_PLANO").toInt()}});
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM cuentas_correo"));
        cuenta = q.FieldByName(QStringLiteral("id")).AsInteger();
        // The four column names here are the ones Cargar hands to the job.
        lista.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
        lista.AnyadirColumna(QStringLiteral("seleccionado"), TQorTipoCampo::wvInteger);
        lista.AnyadirColumna(QStringLiteral("nombre"), TQorTipoCampo::wvString, 100);
        lista.AnyadirColumna(QStringLiteral("email"), TQorTipoCampo::wvString, 150);
        lista.Open();
    }

    // A customer in the database and in the list; its id.
    int Cliente(const QString &nombre, const QString &email, bool marcado = true, const QString &fiscal = QString())
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO clientes (nombre, nombre_fiscal, direccion, email) "
                                          "VALUES (:n, :f, :d, :e)"),
                           {{QStringLiteral("n"), nombre},
                            {QStringLiteral("f"), fiscal},
                            {QStringLiteral("d"), QStringLiteral("Calle de ") + nombre},
                            {QStringLiteral("e"), email}});
        // Taking max(id) gives the new customer only because each call inserts a single row.
        q.EjecutaOpen(QStringLiteral("SELECT max(id) AS id FROM clientes"));
        const int id = q.FieldByName(QStringLiteral("id")).AsInteger();
        lista.Append();
        lista.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        lista.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(marcado ? 1 : 0);
        lista.FieldByName(QStringLiteral("nombre")).SetAsString(nombre);
        lista.FieldByName(QStringLiteral("email")).SetAsString(email);
        lista.Post();
        return id;
    }

    bool Cargar(TQorGestorMailing &job)
    {
        return job.CargarListaDestinosDesdeDataSet(&lista, QStringLiteral("id"), QStringLiteral("seleccionado"),
                                                   QStringLiteral("nombre"), QStringLiteral("email"));
    }

    // The composed message as the send page hands it: subject, body with a
    // merge field and typed placeholders, one attachment.
    void Componer(TQorGestorMailing &job, const QString &asunto)
    {
        QTextDocument cuerpo;
        QTextCursor cursor(&cuerpo);
        cursor.insertText(QStringLiteral("Hola "));
        QTextCharFormat campo;
        campo.setAnchor(true);
        campo.setAnchorHref(QStringLiteral("campo:nombre_cliente"));
        cursor.insertText(QStringLiteral("<<nombre_cliente>>"), campo);
        cursor.insertText(QStringLiteral(", de <<direccion_cliente>>, ofertas de <<mes_actual>>[<<numero_registro>>]"),
                          QTextCharFormat());
        // The composer and its document are gone once this returns, yet later sends still carry
        // the subject, body and attachment, so CargarDatosEMail keeps what the job needs.
        TQorGEMail correo(nullptr, &parametros);
        correo.AsignarRichEditor(&cuerpo);
        correo.IRef_Cuenta_Correo.IValor = cuenta;
        correo.SAsunto.SValor = asunto;
        // EscribirFichero returns the path of the file it wrote, which is handed straight to
        // InsertarAdjunto.
        ASSERT_TRUE(correo.InsertarAdjunto(EscribirFichero(Carpeta() + QStringLiteral("/origen/catalogo.pdf"), BytesDePrueba(9)),
                                           QString()));
        job.CargarDatosEMail(correo);
    }

    // E-mails in the queue are the rows not marked as deleted.
    int CorreosEnCola()
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM emails WHERE eliminado = 0"));
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // The first eight characters of a new UUID tag this run's subjects, so only its messages are
    // picked at the server.
    static QString Marca() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

    TQorParametros parametros;
    TQorMemTable lista;
    int cuenta = 0;
};

TEST_P(GestorMailing, LosMarcadosSonDestinosConSuComprobacionYLaListaQuedaComoEstaba)
{
    TQorGestorMailing job(nullptr, &parametros);
    // An empty list loads nothing and yields the kSinDestinos warning, not an error.
    EXPECT_FALSE(Cargar(job));   // an empty list
    EXPECT_EQ(job.SAvisos(), QStringList{TQorGestorMailing::kSinDestinos});

    const int ana = Cliente(QStringLiteral("Ana"), QStringLiteral("ana@correo.es"), false);
    EXPECT_FALSE(Cargar(job));   // nothing ticked
    EXPECT_EQ(job.SAvisos(), QStringList{TQorGestorMailing::kSinDestinos});
    EXPECT_TRUE(job.SErrores().isEmpty());

    Cliente(QStringLiteral("Blas"), QStringLiteral("blas@correo.es"));
    // Carmen has no address, Dario has a four-letter final part, Eva carries a header injection,
    // and Oculta is hidden by the filter below.
    Cliente(QStringLiteral("Carmen"), QString());
    Cliente(QStringLiteral("Dario"), QStringLiteral("dario@correo.info"));
    Cliente(QStringLiteral("Eva"), QStringLiteral("eva@correo.es\r\nBcc: x@y"));
    Cliente(QStringLiteral("Oculta"), QStringLiteral("oculta@correo.es"));
    lista.SetFilter(QStringLiteral("nombre <> 'Oculta'"));
    lista.SetFiltered(true);
    // Puts the list's cursor on the unticked Ana to check that loading restores it.
    ASSERT_TRUE(lista.Locate(QStringLiteral("id"), ana));

    // Loading walks the list but leaves its cursor, filter and visible count of 5 as they were.
    ASSERT_TRUE(Cargar(job));
    EXPECT_TRUE(job.SAvisos().isEmpty());
    EXPECT_EQ(lista.FieldByName(QStringLiteral("id")).AsInteger(), ana);
    EXPECT_EQ(lista.Filter(), QStringLiteral("nombre <> 'Oculta'"));
    EXPECT_TRUE(lista.Filtered());
    EXPECT_EQ(lista.RecordCount(), 5);

    TQorMemTable &d = *job.TablaDestinos;
    // The destination table is left on its first row.
    EXPECT_EQ(d.RecNo(), 1);
    QStringList vistos;
    for (d.First(); !d.Eof(); d.Next())
        vistos << d.FieldByName(QStringLiteral("nombre")).AsString() + QLatin1Char('|') +
                      (d.FieldByName(QStringLiteral("error")).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0")) +
                      QLatin1Char('|') + d.FieldByName(QStringLiteral("descripcion_error")).AsString();
    // Only ticked rows visible through the filter are taken, in list order. Ana is unticked and
    // Oculta is hidden. Each invalid row carries its reason.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Blas|0|"),
                                   QStringLiteral("Carmen|1|") + TQorGestorMailing::kSinDireccion,
                                   QStringLiteral("Dario|1|") + TQorGestorMailing::kDireccionNoValida,
                                   QStringLiteral("Eva|1|") + TQorGestorMailing::kDireccionNoValida}));
    // Only Blas has a valid address.
    EXPECT_EQ(job.NumeroDestinosValidos(), 1);

    // The customer mended from the send page is read again.
    ASSERT_TRUE(d.Locate(QStringLiteral("nombre"), QStringLiteral("Dario")));
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE clientes SET email = 'dario@correo.es', nombre = 'Darío' "
                                                          "WHERE id = :id"),
                                           {{QStringLiteral("id"), d.FieldByName(QStringLiteral("id")).AsInteger()}});
    // Reads the current destination again from the customers table. The new name and address
    // replace the old ones, the error clears, and the valid count rises to 2.
    job.ActualizarRegistroDestino();
    EXPECT_EQ(d.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("Darío"));
    EXPECT_FALSE(d.FieldByName(QStringLiteral("error")).AsBoolean());
    EXPECT_EQ(job.NumeroDestinosValidos(), 2);
}

TEST_P(GestorMailing, DiezMarcadosConDosDireccionesMalasLleganOchoCorreosCadaUnoConLoSuyo)
{
    // Skips the test when no SMTP server is configured.
    EXIGIR_SERVIDOR_SMTP();
    QStringList nombres;
    for (int i = 1; i <= 10; ++i) {
        const QString nombre = QStringLiteral("Cliente %1").arg(i);
        QString email = QStringLiteral("cliente%1@destino.es").arg(i);
        // Customer 4 has no address and customer 7 carries an injection, so 8 of the 10 ticked
        // customers are valid.
        if (i == 4)
            email.clear();
        if (i == 7)
            email = QStringLiteral("cliente7@destino.es\r\nBcc: espia@fuera.es");
        // The fiscal name wins when there is one.
        Cliente(nombre, email, true, i == 2 ? QStringLiteral("Fiscal Dos S.A.") : QString());
        // The expected names are the valid ones. For customer 2 it is the fiscal name, which the
        // subjects must show.
        if (i != 4 && i != 7)
            nombres << (i == 2 ? QStringLiteral("Fiscal Dos S.A.") : nombre);
    }
    Cliente(QStringLiteral("Sin marcar"), QStringLiteral("nomarcado@destino.es"), false);

    TQorGestorMailing job(nullptr, &parametros);
    ASSERT_TRUE(Cargar(job));
    const QString marca = Marca();
    Componer(job, QStringLiteral("<<nombre_cliente>>: novedades de <<nombre_empresa>> en <<mes_actual>> <<mes_registro>>") + marca);
    TQorGestorCorreosElectronicos remitente(nullptr, &parametros);
    remitente.PausaEntreCorreosMs = 0;
    // The job reaches the sender through the parameters and starts it.
    parametros.GestorCorreosElectronicos = &remitente;
    QSignalSpy maximo(&job, &TQorGestorMailing::MaximoProgreso);
    QSignalSpy posicion(&job, &TQorGestorMailing::PosicionProgreso);
    QSignalSpy terminado(&job, &TQorGestorMailing::Terminado);

    EXPECT_TRUE(job.Ejecutar()) << job.SErrores().join('\n').toStdString();
    // The maximum is the 8 valid destinations, not the 10 ticked ones. Each e-mail made moves the
    // position once, and the end signal fires once.
    EXPECT_EQ(job.CorreosGenerados(), 8);
    ASSERT_EQ(maximo.size(), 1);
    EXPECT_EQ(maximo.first().first().toInt(), 8);
    EXPECT_EQ(posicion.size(), 8);
    EXPECT_EQ(terminado.size(), 1);
    // The job started the sender; it delivers them all.
    ASSERT_TRUE(remitente.EsperarInactivo(120000));
    EXPECT_TRUE(remitente.SErrores().join(QString()).trimmed().isEmpty()) << remitente.SErrores().join('\n').toStdString();
    // Clears the pointer so the parameters, which outlive this test body, do not keep the local
    // sender after it is destroyed.
    parametros.GestorCorreosElectronicos = nullptr;

    const QList<QJsonObject> recibidos = CorreosRecibidos(marca);
    ASSERT_EQ(recibidos.size(), 8);
    const QString mes = NombreMes(QDate::currentDate());
    QStringList llegados;
    for (const QJsonObject &m : recibidos) {
        const QJsonObject c = m.value(QStringLiteral("cabeceras")).toObject();
        const QString asunto = c.value(QStringLiteral("Subject")).toString();
        // The subject's text before the first colon is the merged customer name.
        const QString nombre = asunto.section(QLatin1Char(':'), 0, 0);
        llegados << nombre;
        // <<mes_registro>> merges to nothing. For example, a run in March gives "Ana: novedades de
        // Tienda Peña S.L. en <month> " followed directly by the tag.
        EXPECT_EQ(asunto, nombre + QStringLiteral(": novedades de Tienda Peña S.L. en ") + mes + QLatin1Char(' ') + marca);
        QStringList sobre;
        for (const QJsonValue &v : m.value(QStringLiteral("rcpt_tos")).toArray())
            sobre << v.toString();
        // Each message has a single envelope recipient, never the address injected for customer 7.
        ASSERT_EQ(sobre.size(), 1);
        EXPECT_FALSE(sobre.first().contains(QStringLiteral("espia")));
        const QJsonArray partes = m.value(QStringLiteral("partes")).toArray();
        // Two parts: the merged body first, then the attachment.
        ASSERT_EQ(partes.size(), 2);
        const QByteArray cuerpo = QByteArray::fromBase64(partes.at(0).toObject().value(QStringLiteral("base64")).toString().toLatin1());
        QTextDocument html;
        html.setHtml(QString::fromLatin1(cuerpo));
        const QString texto = html.toPlainText();
        EXPECT_TRUE(texto.contains(QStringLiteral("Hola ") + nombre + QStringLiteral(", de Calle de "))) << cuerpo.toStdString();
        // <<numero_registro>> merges to nothing, which leaves the brackets empty.
        EXPECT_TRUE(texto.contains(QStringLiteral("ofertas de ") + mes + QStringLiteral("[]"))) << cuerpo.toStdString();
        // No escaped placeholder survives in the HTML.
        EXPECT_FALSE(cuerpo.contains("&lt;&lt;"));
        EXPECT_EQ(partes.at(1).toObject().value(QStringLiteral("nombre")).toString(), QStringLiteral("catalogo.pdf"));
        EXPECT_EQ(QByteArray::fromBase64(partes.at(1).toObject().value(QStringLiteral("base64")).toString().toLatin1()),
                  BytesDePrueba(9));
    }
    // Both lists are sorted so the comparison does not depend on delivery order.
    llegados.sort();
    nombres.sort();
    EXPECT_EQ(llegados, nombres);

    // Each row is the customer's own.
    TQorQuery q(Conexion());
    // Joins each sent e-mail to its customer by reference and address, so every row was made for
    // its own customer.
    q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM emails e, clientes c WHERE e.ref_cliente = c.id "
                                 "AND e.destino = c.email AND e.ref_cuenta_correo = :c AND e.enviado = 1"),
                  {{QStringLiteral("c"), cuenta}});
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 8);
}

TEST_P(GestorMailing, CancelarParaAntesDelSiguienteYEsperaAlHilo)
{
    for (int i = 1; i <= 12; ++i)
        Cliente(QStringLiteral("Cliente %1").arg(i), QStringLiteral("c%1@destino.es").arg(i));
    TQorGestorMailing job(nullptr, &parametros);
    ASSERT_TRUE(Cargar(job));
    Componer(job, QStringLiteral("Ofertas"));

    // Cancelled while the third e-mail is being made: exactly three stay queued.
    QObject::connect(&job, &TQorGestorMailing::PosicionProgreso, &job,
            [&job](int posicion) {
                // Raised at position 3, the flag stops the job with exactly three e-mails made.
                if (posicion == 3)
                    job.Cancelado = true;
            },
            Qt::DirectConnection);
    QSignalSpy terminado(&job, &TQorGestorMailing::Terminado);
    EXPECT_TRUE(job.Ejecutar()) << job.SErrores().join('\n').toStdString();
    EXPECT_EQ(job.CorreosGenerados(), 3);
    EXPECT_EQ(CorreosEnCola(), 3);
    EXPECT_EQ(terminado.size(), 1);

    // Cancelar from the main thread returns once the worker is gone.
    QObject::disconnect(&job, &TQorGestorMailing::PosicionProgreso, &job, nullptr);
    // Starts the worker thread directly, so Cancelar below is called while it runs.
    ASSERT_TRUE(job.InicializaHiloGenerarMailing());
    job.Cancelar();
    EXPECT_FALSE(job.Trabajando());
    EXPECT_EQ(terminado.size(), 2);
    // CorreosGenerados now counts only the second run; the first run's three e-mails stay in the
    // queue.
    EXPECT_EQ(CorreosEnCola(), 3 + job.CorreosGenerados());
    EXPECT_LT(job.CorreosGenerados(), 12);
    // The worker has already ended, so waiting succeeds at once and the end signal is not emitted
    // again.
    EXPECT_TRUE(job.EsperarFin(1000));
    EXPECT_EQ(terminado.size(), 2);   // the end step ran once
}

TEST_P(GestorMailing, SinDestinosValidosLoDiceYNoGeneraNada)
{
    Cliente(QStringLiteral("Carmen"), QString());
    Cliente(QStringLiteral("Dario"), QStringLiteral("dario@correo.info"));
    TQorGestorMailing job(nullptr, &parametros);
    ASSERT_TRUE(Cargar(job));
    Componer(job, QStringLiteral("Ofertas"));
    // Loading succeeds with only invalid destinations, but running refuses with
    // kNingunDestinoValido and queues nothing.
    EXPECT_FALSE(job.Ejecutar());
    EXPECT_EQ(job.SErrores(), QStringList{TQorGestorMailing::kNingunDestinoValido});
    EXPECT_EQ(CorreosEnCola(), 0);

    // Nor does a job without account or body start.
    job.DatosEmail.ref_cuenta_envio = 0;
    QFile::remove(job.DatosEmail.RutaPlantilla);
    EXPECT_FALSE(job.InicializaHiloGenerarMailing());
    // Both problems are reported, the template first with its path. Each message is split over
    // several entries.
    EXPECT_EQ(job.SErrores(), (QStringList{QStringLiteral("No se ha encontrado el fichero de la plantilla"),
                                           QStringLiteral("para la carga de los textos del EMail"),
                                           job.DatosEmail.RutaPlantilla,
                                           QStringLiteral("No se ha indicado una cuenta de correo"),
                                           QStringLiteral("de envio para los EMails")}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(GestorMailing);

} // namespace
