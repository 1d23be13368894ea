// The paste guard: a paste into a multi-line box with nothing usable on the
// clipboard (no data, or data without formats, as Qt hands it on X11 when no
// program owns the clipboard) does nothing instead of ending the program;
// a paste with text goes through as always.
#include "QorGuardaPegado.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kTexto = QStringLiteral("pegado");

enum class Portapapeles { SinDatos, SinFormatos, ConTexto };

const char *Nombre(Portapapeles p)
{
    switch (p) {
    case Portapapeles::SinDatos: return "sin datos";
    case Portapapeles::SinFormatos: return "sin formatos";
    case Portapapeles::ConTexto: return "con texto";
    }
    return "";
}

// Leaves the application's clipboard as a crashing X session hands it.
void Preparar(Portapapeles p)
{
    QClipboard *portapapeles = QGuiApplication::clipboard();
    switch (p) {
    case Portapapeles::SinDatos: portapapeles->clear(); break;
    case Portapapeles::SinFormatos: portapapeles->setMimeData(new QMimeData); break;
    case Portapapeles::ConTexto: portapapeles->setText(kTexto); break;
    }
    const QMimeData *datos = portapapeles->mimeData();
    ASSERT_EQ(datos == nullptr, p == Portapapeles::SinDatos);
    if (datos) {
        ASSERT_EQ(datos->formats().isEmpty(), p == Portapapeles::SinFormatos);
    }
}

// A box of each kind the program uses, with its text.
struct Caja {
    const char *nombre;
    std::function<QWidget *()> crear;
};
QString TextoDe(QWidget *caja)
{
    if (auto *texto = qobject_cast<QTextEdit *>(caja))
        return texto->toPlainText();
    if (auto *plano = qobject_cast<QPlainTextEdit *>(caja))
        return plano->toPlainText();
    return qobject_cast<QLineEdit *>(caja)->text();
}
QWidget *Vista(QWidget *caja)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(caja))
        return area->viewport();
    return caja;
}
const Caja kTextEdit{"QTextEdit", [] { return new QTextEdit; }};
const Caja kPlainTextEdit{"QPlainTextEdit", [] { return new QPlainTextEdit; }};
const Caja kSoloLectura{"QTextEdit de solo lectura", [] {
                            auto *caja = new QTextEdit;
                            caja->setReadOnly(true);
                            return caja;
                        }};
const Caja kLineEdit{"QLineEdit", [] { return new QLineEdit; }};

// Counts the paste keys and mouse releases that reach the box itself (a
// filter of the box runs after the application's: an eaten event never gets here).
class Espia : public QObject {
public:
    int teclas = 0;
    int sueltas = 0;
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->matches(QKeySequence::Paste))
            ++teclas;
        if (evento->type() == QEvent::MouseButtonRelease)
            ++sueltas;
        return false;
    }
};

class GuardaPegado : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (guarda)
            qApp->removeEventFilter(guarda.get());
    }
    void Instalar(TQorGuardaPegado::FuenteDatos fuente = {})
    {
        guarda = std::make_unique<TQorGuardaPegado>(nullptr, std::move(fuente));
        qApp->installEventFilter(guarda.get());
    }
    // A shown box with the focus and a spy on it and on its viewport.
    QWidget *Mostrar(const Caja &tipo)
    {
        ventana = std::unique_ptr<QWidget>(tipo.crear());
        ventana->resize(300, 200);
        ventana->show();
        ventana->activateWindow();
        ventana->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        ventana->installEventFilter(&espia);
        Vista(ventana.get())->installEventFilter(&espia);
        return ventana.get();
    }
    std::unique_ptr<TQorGuardaPegado> guarda;
    std::unique_ptr<QWidget> ventana;
    Espia espia;
};

TEST(PegadoUtilizable, HaceFaltaDatosConAlgunFormato)
{
    const auto con = [](const std::function<void(QMimeData &)> &llenar) {
        auto datos = std::make_shared<QMimeData>();
        llenar(*datos);
        return datos;
    };
    struct Caso {
        const char *nombre;
        std::shared_ptr<QMimeData> datos;
        bool utilizable;
    };
    const QList<Caso> casos = {
        {"sin datos", nullptr, false},
        {"sin formatos", std::make_shared<QMimeData>(), false},
        {"texto", con([](QMimeData &d) { d.setText(kTexto); }), true},
        {"texto vacío", con([](QMimeData &d) { d.setText(QString()); }), true},
        {"html", con([](QMimeData &d) { d.setHtml(QStringLiteral("<b>pegado</b>")); }), true},
        {"texto enriquecido de Qt",
         con([](QMimeData &d) { d.setData(QStringLiteral("application/x-qrichtext"), "<b>pegado</b>"); }), true},
        {"markdown", con([](QMimeData &d) { d.setData(QStringLiteral("text/markdown"), "**pegado**"); }), true},
        {"solo una imagen", con([](QMimeData &d) { d.setImageData(QImage(2, 2, QImage::Format_RGB32)); }), true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PegadoUtilizable(c.datos.get()), c.utilizable) << c.nombre;
}

// Without the guard, Qt 6.4 ends this test with SIGSEGV on the first paste of
// data without formats (offscreen too); data missing altogether Qt survives,
// but the key must not reach the box either.
TEST_F(GuardaPegado, UnaTeclaDePegarSinNadaQuePegarNoHaceNadaYConTextoPega)
{
    struct Tecla {
        const char *nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
    };
    const QList<Tecla> teclas = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                                 {"Mayús+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    struct Caso {
        Caja caja;
        Portapapeles portapapeles;
        QString texto;
        bool comida;
    };
    const QList<Caso> casos = {
        {kTextEdit, Portapapeles::SinDatos, QString(), true},
        {kTextEdit, Portapapeles::SinFormatos, QString(), true},
        {kTextEdit, Portapapeles::ConTexto, kTexto, false},
        {kPlainTextEdit, Portapapeles::SinDatos, QString(), true},
        {kPlainTextEdit, Portapapeles::SinFormatos, QString(), true},
        {kPlainTextEdit, Portapapeles::ConTexto, kTexto, false},
        // Boxes that paste nothing or paste safely are left alone.
        {kSoloLectura, Portapapeles::SinFormatos, QString(), false},
        {kLineEdit, Portapapeles::SinFormatos, QString(), false},
        {kLineEdit, Portapapeles::ConTexto, kTexto, false},
    };
    Instalar();
    for (const Tecla &t : teclas) {
        ASSERT_TRUE(QKeyEvent(QEvent::KeyPress, t.tecla, t.modificadores).matches(QKeySequence::Paste)) << t.nombre;
        for (const Caso &c : casos) {
            SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                             .arg(QLatin1String(t.nombre), QLatin1String(c.caja.nombre),
                                  QLatin1String(Nombre(c.portapapeles)))
                             .toStdString());
            QWidget *caja = Mostrar(c.caja);
            Preparar(c.portapapeles);
            QTest::keyClick(caja, t.tecla, t.modificadores);
            EXPECT_EQ(TextoDe(caja), c.texto);
            EXPECT_EQ(espia.teclas, c.comida ? 0 : 1);
            espia.teclas = 0;
        }
    }
}

// The offscreen platform has no selection, so Qt pastes nothing there with
// the middle button and cannot crash: the test hands the guard the
// selection's data and shows which releases it eats.
TEST_F(GuardaPegado, ElBotonCentralSinSeleccionQuePegarNoLlegaALaCaja)
{
    const QMimeData *seleccion = nullptr;
    QMimeData sinFormatos;
    QMimeData conTexto;
    conTexto.setText(kTexto);
    QList<QClipboard::Mode> modos;
    Instalar([&](QClipboard::Mode modo) {
        modos << modo;
        return seleccion;
    });
    struct Caso {
        const char *nombre;
        Caja caja;
        const QMimeData *seleccion;
        bool izquierdoPulsado;
        bool comida;
    };
    const QList<Caso> casos = {
        {"sin datos", kTextEdit, nullptr, false, true},
        {"sin formatos", kTextEdit, &sinFormatos, false, true},
        {"con texto", kTextEdit, &conTexto, false, false},
        {"sin datos", kPlainTextEdit, nullptr, false, true},
        {"sin formatos", kPlainTextEdit, &sinFormatos, false, true},
        {"con texto", kPlainTextEdit, &conTexto, false, false},
        // With the left button held the release ends a selection, it pastes nothing.
        {"sin formatos, izquierdo pulsado", kTextEdit, &sinFormatos, true, false},
        {"sin formatos, solo lectura", kSoloLectura, &sinFormatos, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.caja.nombre), QLatin1String(c.nombre)).toStdString());
        QWidget *vista = Vista(Mostrar(c.caja));
        seleccion = c.seleccion;
        const QPoint punto(20, 20);
        if (c.izquierdoPulsado)
            QTest::mousePress(vista, Qt::LeftButton, {}, punto);
        espia.sueltas = 0;
        QTest::mouseClick(vista, Qt::MiddleButton, {}, punto);
        EXPECT_EQ(espia.sueltas, c.comida ? 0 : 1);
        if (c.izquierdoPulsado)
            QTest::mouseRelease(vista, Qt::LeftButton, {}, punto);
        EXPECT_TRUE(TextoDe(ventana.get()).isEmpty());
    }
    EXPECT_FALSE(modos.isEmpty());
    EXPECT_FALSE(modos.contains(QClipboard::Clipboard));
}

// Qt's own menu already refuses to paste what it cannot: its "Pegar" is
// disabled unless the clipboard holds text or rich text. This keeps that
// promise in sight, since the guard does not watch the menu.
TEST_F(GuardaPegado, ElPegarDelMenuDeLaCajaSoloSeActivaConAlgoQuePegar)
{
    Instalar();
    for (const Caja &tipo : {kTextEdit, kPlainTextEdit}) {
        for (Portapapeles p : {Portapapeles::SinDatos, Portapapeles::SinFormatos, Portapapeles::ConTexto}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(tipo.nombre), QLatin1String(Nombre(p))).toStdString());
            QWidget *caja = Mostrar(tipo);
            Preparar(p);
            std::unique_ptr<QMenu> menu(qobject_cast<QTextEdit *>(caja)
                                            ? qobject_cast<QTextEdit *>(caja)->createStandardContextMenu()
                                            : qobject_cast<QPlainTextEdit *>(caja)->createStandardContextMenu());
            QAction *pegar = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
            ASSERT_NE(pegar, nullptr);
            EXPECT_EQ(pegar->isEnabled(), p == Portapapeles::ConTexto);
            if (pegar->isEnabled())
                pegar->trigger();
            EXPECT_EQ(TextoDe(caja), p == Portapapeles::ConTexto ? kTexto : QString());
        }
    }
}

} // namespace
