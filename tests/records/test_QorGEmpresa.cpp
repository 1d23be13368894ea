// The company record without a screen: every column there and back, the
// logo file, the users linked and their default company, the save as one
// transaction, and the list's refusal to delete a company in use.
#include "ImagenesDePrueba.h"
#include "QorGEmpresa.h"
#include "QorHEmpresa.h"
#include "UsuariosDePrueba.h"

#include <QDir>
#include <QImage>

namespace {

// Adds to the user fixture the document and cash tables that can point at a company, plus a
// documents folder inside the test folder.
class GestorEmpresas : public PruebaUsuarios {
protected:
    void SetUp() override
    {
        PruebaUsuarios::SetUp();
        // If the base setup skipped or failed fatally, no schema is built on top of it.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("facturas"), QStringLiteral("albaranes"), QStringLiteral("presupuestos"),
                      QStringLiteral("partes"), QStringLiteral("facturas_periodicas"), QStringLiteral("albaranes_gastos"),
                      QStringLiteral("facturas_gastos"), QStringLiteral("gastos_periodicos"),
                      QStringLiteral("movimientos_almacenes"), QStringLiteral("cajas_diarias")});
        // Pointing Documentos into the test folder makes logo copies land under documentos/logos/,
        // the path checked by the logo test.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
    }

    // Writes a 4 x 4 solid-colour JPEG and returns its path. JPEG is lossy, so callers check a
    // channel above 200 rather than an exact colour.
    QString Imagen(const QString &nombre, QColor color)
    {
        QImage imagen(4, 4, QImage::Format_RGB32);
        imagen.fill(color);
        const QString ruta = Carpeta() + QLatin1Char('/') + nombre;
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void, and this helper returns the path.
        EXPECT_TRUE(imagen.save(ruta, "JPG"));
        return ruta;
    }

    // A company "Con logo" of user "ana", saved with a red logo.
    void GuardarConLogoRojo(TQorGEmpresa &e)
    {
        e.SNombre.SValor = QStringLiteral("Con logo");
        e.InsertarUsuarioEmpresa(InsertarUsuario(QStringLiteral("ana")));
        e.ITiene_Logo.IValor = 1;
        e.RutaNuevoLogo = Imagen(QStringLiteral("rojo.jpg"), Qt::red);
        // A fatal failure here only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(e.GuardarRegistro()) << (e.Errores + e.Mensajes).join(QLatin1Char('\n')).toStdString();
    }

    // Returns one column of one company as text. A missing row gives "<sin fila>", which cannot
    // equal any expected value, including an empty one.
    QString Columna(int id, const QString &columna)
    {
        const QStringList v = Valores(QStringLiteral("SELECT %1 AS v FROM empresas WHERE id = %2").arg(columna).arg(id),
                                      QStringLiteral("v"));
        return v.isEmpty() ? QStringLiteral("<sin fila>") : v.first();
    }
};

// Pairs a field with its column and the text expected both in the database and after reloading.
struct ValorColumna {
    TQorCampo TQorGEmpresa::*Campo;
    const char *Columna;
    QString Texto;
};

// Two rows depend on decimales: the quantity decimals get d and the price decimals get 4 - d. For
// d = 1 they are 1 and 3, so each pass pairs them differently. The texts include accents and line
// breaks to show they round-trip unchanged.
QVector<ValorColumna> ValoresCompletos(int decimales)
{
    return {
        {&TQorGEmpresa::IInactivo, "inactivo", QStringLiteral("1")},
        {&TQorGEmpresa::SNombre, "nombre", QStringLiteral("Panadería Núñez")},
        {&TQorGEmpresa::SNombreFiscal, "nombrefiscal", QStringLiteral("Núñez e Hijos S.L.")},
        {&TQorGEmpresa::SDireccion, "direccion", QStringLiteral("C/ Mayor 1")},
        {&TQorGEmpresa::SPoblacion, "poblacion", QStringLiteral("Alcalá")},
        {&TQorGEmpresa::SProvincia, "provincia", QStringLiteral("Madrid")},
        {&TQorGEmpresa::SCP, "cp", QStringLiteral("28801")},
        {&TQorGEmpresa::SEMail, "email", QStringLiteral("a@b.es")},
        {&TQorGEmpresa::SWeb, "web", QStringLiteral("www.b.es")},
        {&TQorGEmpresa::SDni, "dni", QStringLiteral("B12345678")},
        {&TQorGEmpresa::STelefono, "telefono", QStringLiteral("918 000 001")},
        {&TQorGEmpresa::SObservaciones, "observaciones", QStringLiteral("Notas\nen dos líneas")},
        {&TQorGEmpresa::STipo, "tipo", QStringLiteral("J")},
        {&TQorGEmpresa::SResidencia, "residencia", QStringLiteral("C")},
        {&TQorGEmpresa::SPie_Servicios, "pie_servicios", QStringLiteral("pie s")},
        {&TQorGEmpresa::SPie_Partes, "pie_partes", QStringLiteral("pie p")},
        {&TQorGEmpresa::SPie_Presupuestos, "pie_presupuestos", QStringLiteral("Validez 30 días")},
        {&TQorGEmpresa::SPie_Albaranes, "pie_albaranes", QStringLiteral("Gracias")},
        {&TQorGEmpresa::SPie_Facturas, "pie_facturas", QStringLiteral("Inscrita en el R.M.\nTomo 1")},
        {&TQorGEmpresa::SRegistro_Mercantil, "registro_mercantil", QStringLiteral("R.M. Madrid T.1 F.2")},
        {&TQorGEmpresa::SFormato_Codigo_Servicios, "formato_codigo_servicios", QStringLiteral("S[AAAA]")},
        {&TQorGEmpresa::SFormato_Codigo_Partes, "formato_codigo_partes", QStringLiteral("P[AAAA]")},
        {&TQorGEmpresa::SFormato_Codigo_Presupuestos, "formato_codigo_presupuestos", QStringLiteral("PR[AA]/[NNNN]")},
        {&TQorGEmpresa::SFormato_Codigo_Albaranes, "formato_codigo_albaranes", QStringLiteral("AL[AA]-[NNNNN]")},
        {&TQorGEmpresa::SFormato_Codigo_Facturas, "formato_codigo_facturas", QStringLiteral("F[AAAA][NNNNNN]")},
        {&TQorGEmpresa::IDecimales_Cantidad, "decimales_cantidad", QString::number(decimales)},
        {&TQorGEmpresa::IDecimales_Precio, "decimales_precio", QString::number(4 - decimales)},
        {&TQorGEmpresa::SIBAN_Pais, "iban_pais", QStringLiteral("ES")},
        {&TQorGEmpresa::SIBAN_DC, "iban_dc", QStringLiteral("91")},
        {&TQorGEmpresa::SEntidad, "entidad", QStringLiteral("2100")},
        {&TQorGEmpresa::SOficina, "oficina", QStringLiteral("0418")},
        {&TQorGEmpresa::SDC, "dc", QStringLiteral("45")},
    };
}

} // namespace

TEST_P(GestorEmpresas, CadaColumnaSeGuardaYSeLeeIgualConDecimalesDeCeroACuatro)
{
    const int usuario = InsertarUsuario(QStringLiteral("ana"));
    // Each pass saves a new company, five in all, sharing the same linked user.
    for (int decimales = 0; decimales <= 4; ++decimales) {
        TQorGEmpresa nueva(nullptr, &Parametros);
        for (const ValorColumna &v : ValoresCompletos(decimales)) {
            TQorCampo &campo = nueva.*(v.Campo);
            // Integer fields are set through IValor from the parsed text and the rest through
            // SValor. The reload check below reads them back by the same type test.
            if (campo.TTipoCampo == TQorTipoCampo::wvInteger)
                campo.IValor = v.Texto.toInt();
            else
                campo.SValor = v.Texto;
        }
        nueva.InsertarUsuarioEmpresa(usuario);
        ASSERT_TRUE(nueva.GuardarRegistro()) << nueva.Errores.join(QLatin1Char('\n')).toStdString();
        const int id = nueva.IId.IValor;
        for (const ValorColumna &v : ValoresCompletos(decimales))
            EXPECT_EQ(Columna(id, QString::fromLatin1(v.Columna)), v.Texto) << v.Columna;

        // A second object loaded by id makes the compared values come from the database, not from
        // the object that saved them.
        TQorGEmpresa leida(nullptr, &Parametros);
        leida.CargarRegistro(id);
        ASSERT_EQ(leida.IId.IValor, id);
        for (const ValorColumna &v : ValoresCompletos(decimales)) {
            const TQorCampo &campo = leida.*(v.Campo);
            EXPECT_EQ(campo.TTipoCampo == TQorTipoCampo::wvInteger ? QString::number(campo.IValor) : campo.SValor, v.Texto)
                << v.Columna;
        }
        // The single link row must name the user and point at the new company.
        ASSERT_EQ(leida.UsuariosVinculados->RecordCount(), 1);
        EXPECT_EQ(leida.UsuariosVinculados->FieldByName(QStringLiteral("calc_usuario")).AsString(), QStringLiteral("ana"));
        EXPECT_EQ(leida.UsuariosVinculados->FieldByName(QStringLiteral("ref_empresa")).AsInteger(), id);
    }

    // Loading an id that no company has leaves IId at zero or below and records the error text.
    TQorGEmpresa ninguna(nullptr, &Parametros);
    ninguna.CargarRegistro(999);
    EXPECT_LE(ninguna.IId.IValor, 0);
    EXPECT_TRUE(ninguna.Errores.join(QString()).contains(QStringLiteral("El identificador no corresponde con el de ninguna empresa")));
}

TEST_P(GestorEmpresas, ElLogoSeCopiaConElIdNuevoSeReemplazaYUnArchivoQueFaltaSeRechaza)
{
    TQorGEmpresa e(nullptr, &Parametros);
    ASSERT_NO_FATAL_FAILURE(GuardarConLogoRojo(e));
    // The logo is copied to Documentos + "logos/Logo_" + id + ".jpg". For id 3 that is
    // …/documentos/logos/Logo_3.jpg, and RutaLogo must build the same path.
    const QString logo = Carpeta() + QStringLiteral("/documentos/logos/Logo_") + QString::number(e.IId.IValor) +
                         QStringLiteral(".jpg");
    EXPECT_EQ(TQorGEmpresa::RutaLogo(&Parametros, e.IId.IValor), logo);
    ASSERT_TRUE(QFile::exists(logo));
    // Red above 200 rather than exactly 255, since the JPEG round-trip may shift the colour.
    EXPECT_EQ(QImage(logo).pixelColor(1, 1).red() > 200, true);
    EXPECT_EQ(Columna(e.IId.IValor, QStringLiteral("tiene_logo")), QStringLiteral("1"));

    // A new picture replaces the file.
    e.RutaNuevoLogo = Imagen(QStringLiteral("azul.jpg"), Qt::blue);
    ASSERT_TRUE(e.GuardarRegistro());
    EXPECT_GT(QImage(logo).pixelColor(1, 1).blue(), 200);

    // A chosen file that is gone: refused, nothing written, the old logo kept.
    e.SNombre.SValor = QStringLiteral("Cambiado");
    e.RutaNuevoLogo = Carpeta() + QStringLiteral("/no_existe.jpg");
    EXPECT_FALSE(e.GuardarRegistro());
    // The message shows the path with the platform's native separators.
    EXPECT_EQ(e.Mensajes, QStringList{QStringLiteral("No se encuentra la imagen del logotipo: ") +
                                      QDir::toNativeSeparators(Carpeta() + QStringLiteral("/no_existe.jpg"))});
    EXPECT_EQ(Columna(e.IId.IValor, QStringLiteral("nombre")), QStringLiteral("Con logo"));
    EXPECT_TRUE(QFile::exists(logo));

    // Removing the logo stores 0 and leaves the file.
    e.RutaNuevoLogo.clear();
    e.ITiene_Logo.IValor = 0;
    ASSERT_TRUE(e.GuardarRegistro());
    EXPECT_EQ(Columna(e.IId.IValor, QStringLiteral("tiene_logo")), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(logo));
}

// A logo is checked before it is decoded: a picture whose header declares
// 5600 x 5600, or a file that is no picture, is refused with the reason and
// the old logo stays.
TEST_P(GestorEmpresas, UnLogoQueDeclaraDemasiadoOQueNoEsImagenSeRechazaYQuedaElAnterior)
{
    TQorGEmpresa e(nullptr, &Parametros);
    ASSERT_NO_FATAL_FAILURE(GuardarConLogoRojo(e));
    // The old logo's bytes are kept so each refusal can be shown to leave the file byte for byte
    // unchanged.
    const QString logo = TQorGEmpresa::RutaLogo(&Parametros, e.IId.IValor);
    QFile anterior(logo);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    const QByteArray bytesAnteriores = anterior.readAll();
    anterior.close();

    // The QFile goes out of scope when the lambda returns and closes, so the bytes are written
    // before the path is used.
    const auto escribir = [&](const QString &nombre, const QByteArray &bytes) {
        QFile fichero(Carpeta() + QLatin1Char('/') + nombre);
        EXPECT_TRUE(fichero.open(QIODevice::WriteOnly));
        fichero.write(bytes);
        return fichero.fileName();
    };
    // The header declares 5600 x 5600, that is 31,360,000 pixels, and the expected message reports
    // it against the 30-megapixel maximum.
    const QString bomba = escribir(QStringLiteral("bomba.jpg"), ImagenesDePrueba::JpegQueDeclara(5600, 5600));
    const QString texto = escribir(QStringLiteral("texto.jpg"), "esto no es una imagen");
    const struct {
        QString Ruta, Mensaje;
    } casos[] = {
        {bomba, QStringLiteral("La imagen del logotipo %1 no se puede usar. La imagen mide 5600 x 5600 píxeles y el "
                               "máximo admitido es de 30 megapíxeles")
                    .arg(QDir::toNativeSeparators(bomba))},
        {texto, QStringLiteral("El fichero %1 no es una imagen válida para el logotipo").arg(QDir::toNativeSeparators(texto))},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Ruta.toStdString());
        e.SNombre.SValor = QStringLiteral("Cambiado");
        e.RutaNuevoLogo = caso.Ruta;
        // RechazoLogo can be called on its own without saving. GuardarRegistro puts the same text,
        // and only that text, into Mensajes.
        EXPECT_EQ(TQorGEmpresa::RechazoLogo(caso.Ruta), caso.Mensaje);
        EXPECT_FALSE(e.GuardarRegistro());
        EXPECT_EQ(e.Mensajes, QStringList{caso.Mensaje});
        EXPECT_EQ(Columna(e.IId.IValor, QStringLiteral("nombre")), QStringLiteral("Con logo"));
        // The stored logo is reopened after each refusal to compare it with the bytes read before.
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        EXPECT_EQ(anterior.readAll(), bytesAnteriores);
        anterior.close();
    }
    // An empty result means a small, real picture is accepted.
    EXPECT_EQ(TQorGEmpresa::RechazoLogo(Imagen(QStringLiteral("azul.jpg"), Qt::blue)), QString());
}

TEST_P(GestorEmpresas, HacerLaEmpresaPredefinidaDeUnUsuarioLeQuitaLaQueTenia)
{
    const int a = InsertarEmpresa(QStringLiteral("A"));
    const int ana = InsertarUsuario(QStringLiteral("ana"));
    const int luis = InsertarUsuario(QStringLiteral("luis"));
    // Both users start with company A as their default.
    Insertar(QStringLiteral("usuarios_empresas"), {{QStringLiteral("ref_usuario"), ana},
                                                   {QStringLiteral("ref_empresa"), a},
                                                   {QStringLiteral("predeterminada"), 1}});
    Insertar(QStringLiteral("usuarios_empresas"), {{QStringLiteral("ref_usuario"), luis},
                                                   {QStringLiteral("ref_empresa"), a},
                                                   {QStringLiteral("predeterminada"), 1}});
    TQorGEmpresa b(nullptr, &Parametros);
    b.SNombre.SValor = QStringLiteral("B");
    // UsuariosDisponibles lists the users not yet linked: two before linking and none once both
    // are inserted.
    b.RecargarUsuariosDisponibles();
    EXPECT_EQ(b.UsuariosDisponibles->RecordCount(), 2);
    b.InsertarUsuarioEmpresa(ana);
    b.InsertarUsuarioEmpresa(luis);
    EXPECT_TRUE(b.UsuariosDisponibles->IsEmpty());
    // Only ana is made default for B. Saving clears ana's flag on A, leaves luis's flag on A
    // alone, and links luis to B with 0.
    b.EmpresaPredeterminadaParaUsuario(ana);
    ASSERT_TRUE(b.GuardarRegistro()) << b.Errores.join(QLatin1Char('\n')).toStdString();
    const auto predeterminada = [&](int usuario, int empresa) {
        return Valores(QStringLiteral("SELECT predeterminada FROM usuarios_empresas WHERE ref_usuario = %1 AND "
                                      "ref_empresa = %2")
                           .arg(usuario)
                           .arg(empresa),
                       QStringLiteral("predeterminada"));
    };
    EXPECT_EQ(predeterminada(ana, a), QStringList{"0"});
    EXPECT_EQ(predeterminada(ana, b.IId.IValor), QStringList{"1"});
    EXPECT_EQ(predeterminada(luis, a), QStringList{"1"});
    EXPECT_EQ(predeterminada(luis, b.IId.IValor), QStringList{"0"});
    // Logging in as ana with an empty password must open company B, her new default.
    EXPECT_TRUE(Entrar(QStringLiteral("ana"), QString()));
    EXPECT_EQ(EmpresaAlEntrar, b.IId.IValor);

    // A user who no longer exists shows as lost; unlinking writes the delete.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM usuarios WHERE id = :id"), {{QStringLiteral("id"), luis}});
    TQorGEmpresa leida(nullptr, &Parametros);
    leida.CargarRegistro(b.IId.IValor);
    // The code expects luis's link, inserted second, to be the last row.
    leida.UsuariosVinculados->Last();
    EXPECT_EQ(leida.UsuariosVinculados->FieldByName(QStringLiteral("calc_usuario")).AsString(), QStringLiteral("-REGISTRO PERDIDO-"));
    // Removing the current link row only takes effect in the database when GuardarRegistro runs.
    leida.EliminarUsuarioEmpresa();
    ASSERT_TRUE(leida.GuardarRegistro());
    EXPECT_TRUE(predeterminada(luis, b.IId.IValor).isEmpty());
}

// Dropping the link table makes the user-link write fail after the company insert. The whole save
// is undone: no company row remains and IId stays at zero or below.
TEST_P(GestorEmpresas, UnFalloAlGuardarLosUsuariosNoDejaLaEmpresa)
{
    const int ana = InsertarUsuario(QStringLiteral("ana"));
    TQorGEmpresa e(nullptr, &Parametros);
    e.SNombre.SValor = QStringLiteral("Nueva");
    e.InsertarUsuarioEmpresa(ana);
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE usuarios_empresas"));
    EXPECT_FALSE(e.GuardarRegistro());
    EXPECT_FALSE(e.Errores.join(QString()).trimmed().isEmpty());
    EXPECT_LE(e.IId.IValor, 0);
    EXPECT_EQ(Contar(QStringLiteral("empresas")), 0);
}

TEST_P(GestorEmpresas, UnaEmpresaConDocumentosOCajasNoSeBorraYElMensajeDiceQuienLaUsa)
{
    // One company is referenced by two invoices and one till box. The other is referenced by
    // nothing.
    const int conFacturas = InsertarEmpresa(QStringLiteral("Con facturas"));
    const int libre = InsertarEmpresa(QStringLiteral("Libre"));
    for (int i = 0; i < 2; ++i)
        Insertar(QStringLiteral("facturas"), {{QStringLiteral("ref_empresa"), conFacturas}, {QStringLiteral("numero"), i + 1}});
    Insertar(QStringLiteral("tpv_cajas"), {{QStringLiteral("ref_empresa"), conFacturas}});

    TQorHEmpresa lista(nullptr, &Parametros, nullptr);
    lista.EjecutaConsulta(1);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), conFacturas));
    // The refusal names the company and lists each table that uses it with its row count. Nothing
    // is deleted.
    EXPECT_EQ(lista.EliminarRegistro(),
              QStringLiteral("No se puede eliminar la empresa \"Con facturas\" porque la utilizan: facturas (2), cajas T.P.V. (1)"));
    EXPECT_EQ(Contar(QStringLiteral("empresas")), 2);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), libre));
    // An empty result means the unused company was deleted, leaving only "Con facturas".
    EXPECT_EQ(lista.EliminarRegistro(), QString());
    EXPECT_EQ(Valores(QStringLiteral("SELECT nombre FROM empresas"), QStringLiteral("nombre")), QStringList{"Con facturas"});
}

// Every TEST_P of this fixture runs once for each parameter the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(GestorEmpresas);
