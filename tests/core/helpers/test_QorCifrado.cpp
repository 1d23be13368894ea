// The text cipher: its output must stay byte for byte what it has always
// been, since existing databases hold passwords enciphered by it.
#include "QorCifrado.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString TextoAleatorio(QRandomGenerator &azar, int bytes)
{
    QByteArray datos(bytes, Qt::Uninitialized);
    for (char &b : datos)
        b = static_cast<char>(azar.bounded(256));
    return AnsiATexto(datos);
}

} // namespace

// Texts as stored by earlier versions of Corvena: vectors worked out from
// the algorithm (Windows-1252 bytes, chained XOR,
// 6-bit groups least significant first).
TEST(CifrarTexto, DaElTextoQueGuardanLosDatosDeVersionesAnteriores)
{
    struct Caso { const char16_t *texto; quint16 clave; const char *cifrado; };
    const Caso casos[] = {
        {u"secreto", 62574, "H6PW5+zVHC"},
        {u"admin", 62574, "ViulmfJ"},
        {u"Contraseña1", 62574, "3urRDUwlWF77MyP"},
        {u"€uro", 62574, "0B6JHB"},
        {u"a", 0, "hB"},
        {u"ab", 65535, "eaK"},
        {u"abc", 58437, "Fuxl"},
        {u"abcd", 62574, "V6eAqA"},
    };
    for (const Caso &c : casos) {
        const QString texto = QString::fromUtf16(c.texto);
        EXPECT_EQ(CifrarTexto(texto, c.clave), QString::fromLatin1(c.cifrado)) << texto.toStdString();
        EXPECT_EQ(DescifrarTexto(QString::fromLatin1(c.cifrado), c.clave), texto) << texto.toStdString();
    }
}

TEST(CifrarTexto, LongitudYAlfabetoDeLaSalida)
{
    EXPECT_EQ(CifrarTexto(QString(), 62574), QString());
    EXPECT_EQ(DescifrarTexto(QString(), 62574), QString());
    const QRegularExpression alfabeto(QStringLiteral("^[A-Za-z0-9+/]*$"));
    // n bytes give 4*(n div 3) characters plus 2 or 3 for a remainder of 1 or 2.
    const int esperado[] = {0, 2, 3, 4, 6, 7, 8, 10};
    for (int n = 0; n < 8; ++n) {
        const QString cifrado = CifrarTexto(QString(n, QLatin1Char('x')), 58437);
        EXPECT_EQ(cifrado.size(), esperado[n]) << n;
        EXPECT_TRUE(alfabeto.match(cifrado).hasMatch()) << cifrado.toStdString();
        EXPECT_FALSE(cifrado.contains(QLatin1Char('=')));
    }
}

TEST(CifrarTexto, IdaYVueltaConCualquierClaveSobreBytesAleatorios)
{
    QRandomGenerator azar(20170217);
    for (quint32 clave = 0; clave <= 0xFFFF; ++clave) {
        const QString texto = TextoAleatorio(azar, 1 + static_cast<int>(clave % 17));
        ASSERT_EQ(DescifrarTexto(CifrarTexto(texto, static_cast<quint16>(clave)), static_cast<quint16>(clave)), texto)
            << "clave " << clave;
    }
}

TEST(CifrarTexto, OtraClaveDaOtroTextoSinError)
{
    const QString cifrado = CifrarTexto(QStringLiteral("contraseña"), 62574);
    const QString otro = DescifrarTexto(cifrado, 58437);
    EXPECT_NE(otro, QStringLiteral("contraseña"));
    EXPECT_EQ(otro.size(), 10);
}

TEST(CifrarTexto, TextoDeMasDe65535BytesVaYVuelveEntero)
{
    QRandomGenerator azar(7);
    for (const int bytes : {65535, 65536, 65537, 200001}) {
        const QString texto = TextoAleatorio(azar, bytes);
        const QString cifrado = CifrarTexto(texto, 62574);
        EXPECT_EQ(cifrado.size(), bytes / 3 * 4 + (bytes % 3 ? bytes % 3 + 1 : 0));
        EXPECT_EQ(DescifrarTexto(cifrado, 62574), texto) << bytes;
    }
    // Up to 65 535 bytes the output is the same whatever follows: the cipher
    // of a longer text begins with the cipher of its first 65 535 bytes.
    const QString largo = TextoAleatorio(azar, 70000);
    EXPECT_TRUE(CifrarTexto(largo, 1234).startsWith(CifrarTexto(largo.left(65535), 1234)));
}

TEST(CifrarTexto, CaracteresFueraDeLaPaginaDeCodigos)
{
    // Windows-1252 keeps "€" and "ñ"; a character it lacks becomes '?'.
    EXPECT_EQ(TextoAAnsi(QStringLiteral("€ñ")), QByteArray("\x80\xF1"));
    EXPECT_EQ(DescifrarTexto(CifrarTexto(QStringLiteral("Ωx"), 62574), 62574), QStringLiteral("?x"));
    EXPECT_EQ(AnsiATexto(TextoAAnsi(QStringLiteral("Œuvre – “fin”"))), QStringLiteral("Œuvre – “fin”"));
}

TEST(DescifrarTexto, CaracteresAjenosAlAlfabetoCuentanComoCeroYUnGrupoDeUnoNoDaBytes)
{
    // "AA" decodes to byte 0; "*A" is read the same way.
    EXPECT_EQ(DescifrarTexto(QStringLiteral("*A"), 62574), DescifrarTexto(QStringLiteral("AA"), 62574));
    EXPECT_EQ(DescifrarTexto(QStringLiteral("FuxlQ"), 58437), QStringLiteral("abc"));
}
