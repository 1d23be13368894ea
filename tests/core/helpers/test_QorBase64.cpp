// Base64 text of buffers and files (pictures sent to and received from the
// maker's services).
#include "QorBase64.h"
#include "QorExcepcion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Bytes follow a fixed pattern; since 7 is odd, any 256 in a row cover every byte value.
QByteArray Bytes(int cuantos)
{
    QByteArray datos;
    for (int i = 0; i < cuantos; ++i)
        datos.append(char(i * 7 % 256));
    return datos;
}

void Escribir(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    // The placeholder never matches real data, so an unreadable file fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se puede leer>");
}

TEST(CodificarBase64, AlfabetoEstandarConRelleno)
{
    // Empty input gives empty output; one or two leftover bytes get "==" or "=".
    EXPECT_EQ(CodificarBase64(QByteArray()), QByteArray());
    EXPECT_EQ(CodificarBase64(QByteArray("f")), QByteArray("Zg=="));
    EXPECT_EQ(CodificarBase64(QByteArray("fo")), QByteArray("Zm8="));
    EXPECT_EQ(CodificarBase64(QByteArray("foobar")), QByteArray("Zm9vYmFy"));
    // Bytes 0xFF 0xFE give '/', the standard alphabet rather than the URL-safe one.
    EXPECT_EQ(CodificarBase64(QByteArray("\xff\xfe", 2)), QByteArray("//4="));
    // The pointer-and-length form encodes only the first 3 bytes.
    EXPECT_EQ(CodificarBase64("foobar", 3), QByteArray("Zm9v"));
}

TEST(CodificarBase64, SaltoDeLineaCada76Caracteres)
{
    // 57 bytes fill exactly one line: no break at the end.
    const QByteArray una = CodificarBase64(Bytes(57));
    EXPECT_EQ(una.size(), 76);
    EXPECT_FALSE(una.contains('\n'));

    const QByteArray dos = CodificarBase64(Bytes(58));
    // 58 bytes give 80 characters, with CRLF after the 76th.
    EXPECT_EQ(dos.indexOf("\r\n"), 76);
    EXPECT_EQ(dos.count("\r\n"), 1);

    // 115 bytes: 156 characters in lines of 76, 76 and 4.
    const QByteArray tres = CodificarBase64(Bytes(115));
    // 115 bytes round up to 39 groups, which makes 156 characters; splitting on '\n' leaves the
    // '\r' on the first two lines, which makes them 77 long.
    const QList<QByteArray> lineas = tres.split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_EQ(lineas[0].size(), 77);
    EXPECT_TRUE(lineas[0].endsWith('\r'));
    EXPECT_EQ(lineas[1].size(), 77);
    EXPECT_EQ(lineas[2].size(), 4);
}

TEST(DecodificarBase64, IgnoraSaltosDeLineaYRechazaTextoInvalido)
{
    const QByteArray datos = Bytes(300);
    bool ok = false;
    EXPECT_EQ(DecodificarBase64(CodificarBase64(datos), &ok), datos);
    EXPECT_TRUE(ok);
    // The ok pointer is optional, and a lone LF is skipped too.
    EXPECT_EQ(DecodificarBase64("Zm9v\nYmFy"), QByteArray("foobar"));

    // A character outside the alphabet, too much padding and a space are each rejected with an
    // empty result.
    for (const QByteArray &malo : {QByteArray("Zm9v*mFy"), QByteArray("Z==="), QByteArray("Zm9v YmFy")}) {
        // ok starts as the opposite of the expected value, so the call must set it.
        ok = true;
        EXPECT_TRUE(DecodificarBase64(malo, &ok).isEmpty()) << malo.constData();
        EXPECT_FALSE(ok) << malo.constData();
    }
}

// A picture's text is decoded in blocks: the same bytes whatever its size
// and from bytes or characters; padding before the end, or a character
// outside Latin-1, is no Base64 wherever it falls.
TEST(DecodificarBase64, TextosGrandesPorBloquesDesdeBytesOCaracteres)
{
    // 300000 bytes become 400000 characters, well over one 64 KiB block.
    const QByteArray grande = Bytes(300000); // several blocks, with line breaks
    const QByteArray texto = CodificarBase64(grande);
    const QByteArray seguido = grande.toBase64();
    // The last 4 characters of the first 64 KiB block are replaced with a padded group, so padding
    // closes a block in the middle of the text; the next case inserts it right after that block.
    const QByteArray rellenoEnMedio = seguido.left(64 * 1024 - 4) + "Zg==" + seguido.mid(64 * 1024);
    const struct {
        const char *caso;
        QByteArray texto;
        bool bueno;
    } casos[] = {
        {"con saltos de línea", texto, true},
        {"sin saltos", seguido, true},
        {"relleno al final de un bloque intermedio", rellenoEnMedio, false},
        {"relleno tras el primer bloque", seguido.left(64 * 1024) + "Zg==" + seguido.mid(64 * 1024), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every text is decoded both as bytes and as a Latin-1 QString.
        for (const bool comoTexto : {false, true}) {
            bool ok = !c.bueno;
            const QByteArray r = comoTexto ? DecodificarBase64(QString::fromLatin1(c.texto), &ok)
                                           : DecodificarBase64(c.texto, &ok);
            EXPECT_EQ(ok, c.bueno);
            EXPECT_TRUE(c.bueno ? r == grande : r.isEmpty());
        }
    }
    bool ok = true;
    // U+015A is outside Latin-1, so the text is rejected.
    EXPECT_TRUE(DecodificarBase64(QStringLiteral("Zm9v") + QChar(0x15A) + QStringLiteral("mFy"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

class FicherosBase64 : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    QString Ruta(const QString &nombre) const { return carpeta.filePath(nombre); }
};

TEST_F(FicherosBase64, IdaYVueltaPorUnFichero)
{
    const QByteArray datos = Bytes(5000);
    const QString origen = Ruta(QStringLiteral("origen.bin"));
    Escribir(origen, datos);

    const QByteArray texto = FicheroABase64(origen);
    // A file's text is exactly the encoding of its content, line breaks included.
    EXPECT_EQ(texto, CodificarBase64(datos));

    const QString destino = Ruta(QStringLiteral("destino.jpg"));
    ASSERT_TRUE(Base64AFichero(texto, destino));
    EXPECT_EQ(Leer(destino), datos);
}

TEST_F(FicherosBase64, FicheroVacioYFicheroQueNoExiste)
{
    const QString vacio = Ruta(QStringLiteral("vacio.bin"));
    Escribir(vacio, QByteArray());
    EXPECT_EQ(FicheroABase64(vacio), QByteArray());
    // An empty file gives empty text, while a missing file throws.
    EXPECT_THROW(FicheroABase64(Ruta(QStringLiteral("no_existe.bin"))), EQorExcepcion);

    // An empty text makes an empty file.
    const QString nuevo = Ruta(QStringLiteral("nuevo.bin"));
    EXPECT_TRUE(Base64AFichero(QByteArray(), nuevo));
    EXPECT_TRUE(QFile::exists(nuevo));
    EXPECT_EQ(Leer(nuevo), QByteArray());
}

TEST_F(FicherosBase64, ReemplazaElFicheroAnterior)
{
    const QString ruta = Ruta(QStringLiteral("imagen.jpg"));
    Escribir(ruta, QByteArray(10000, 'a'));
    // 10000 bytes are replaced by 5, so the old file is truncated, not only overwritten at its
    // start.
    ASSERT_TRUE(Base64AFichero(CodificarBase64(QByteArray("corto")), ruta));
    EXPECT_EQ(Leer(ruta), QByteArray("corto"));
}

TEST_F(FicherosBase64, FalloAunqueExistaUnFicheroAnterior)
{
    // The name is taken by something that cannot be replaced by a file.
    const QString directorio = Ruta(QStringLiteral("ocupado.jpg"));
    ASSERT_TRUE(QDir().mkpath(directorio));
    // A folder in the way makes the write fail and stays a folder.
    EXPECT_FALSE(Base64AFichero(CodificarBase64(QByteArray("datos")), directorio));
    EXPECT_TRUE(QFileInfo(directorio).isDir());

    // A folder that does not exist.
    EXPECT_FALSE(Base64AFichero(CodificarBase64(QByteArray("datos")), Ruta(QStringLiteral("no/hay/x.jpg"))));

    // A text that is not Base64 leaves the old file whole.
    const QString anterior = Ruta(QStringLiteral("anterior.jpg"));
    Escribir(anterior, QByteArray("contenido bueno"));
    // Invalid text makes the call fail before the existing file is touched.
    EXPECT_FALSE(Base64AFichero(QByteArray("esto no es base64!"), anterior));
    EXPECT_EQ(Leer(anterior), QByteArray("contenido bueno"));
}

} // namespace
