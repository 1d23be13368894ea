// Every dialog the launcher opens by name, opened as the program opens it:
// each button it shows does something (a connected click, an action or a
// menu). A button left visible with nothing behind it ("Aceptar" of the base
// dialog in a dialog that saves otherwise) shows here.

#include "PantallasCorreo.h"
#include "PantallasDePrueba.h"
#include "PantallasDocumentos.h"
#include "PantallasRegistros.h"
#include "PantallasSalida.h"
#include "PruebaBaseDatos.h"
#include "QorDialogoCatalogo.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTeclasDialogo.h"
#include "uFormularioBase.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// QObject::isSignalConnected is protected: reached through a derived name.
struct AccesoSenyales : QObject {
    using QObject::isSignalConnected;
};

bool Conectada(const QAbstractButton *boton, const QMetaMethod &senyal)
{
    bool (QObject::*conectada)(const QMetaMethod &) const = &AccesoSenyales::isSignalConnected;
    return (boton->*conectada)(senyal);
}

bool TieneAccion(const QAbstractButton *boton)
{
    // Not pressed/released: a tool button listens to its own (for its menu).
    for (const QMetaMethod &senyal : {QMetaMethod::fromSignal(&QAbstractButton::clicked),
                                      QMetaMethod::fromSignal(&QAbstractButton::toggled)})
        if (Conectada(boton, senyal))
            return true;
    if (auto *herramienta = qobject_cast<const QToolButton *>(boton))
        return herramienta->defaultAction() || herramienta->menu();
    if (auto *pulsador = qobject_cast<const QPushButton *>(boton))
        return pulsador->menu() != nullptr;
    return false;
}

// A button that is part of a Qt control (tab scrollers, calendar navigation,
// spin arrows, toolbar extension...), not one the dialog put there.
bool EsPiezaDeQt(const QWidget *boton, const QWidget *dialogo)
{
    if (boton->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *w = boton->parentWidget(); w && w != dialogo; w = w->parentWidget())
        if (qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
            qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QComboBox *>(w) ||
            qobject_cast<const QScrollBar *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
            qobject_cast<const QMenu *>(w) || qobject_cast<const QToolBar *>(w))
            return true;
    return false;
}

// The visible buttons of the dialog that do nothing, by name and text.
QStringList BotonesSinAccion(QWidget *dialogo)
{
    QStringList sinAccion;
    for (QAbstractButton *boton : dialogo->findChildren<QAbstractButton *>()) {
        if (!boton->isVisibleTo(dialogo) || boton->isCheckable() || EsPiezaDeQt(boton, dialogo))
            continue;
        if (!TieneAccion(boton))
            sinAccion << QStringLiteral("%1 \"%2\"").arg(boton->objectName(), boton->text());
    }
    return sinAccion;
}

class BotonesDeLosDialogos : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)"));
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/TMP/");
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        // As the program registers them.
        RegistrarPantallasSalida();
        RegistrarPantallasRegistros();
        RegistrarPantallasDocumentos();
        RegistrarPantallasCorreo();
        ResponderDialogos([](const QString &) { return false; });
    }

    void TearDown() override
    {
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    // Opens the dialog registered under `nombre` as the program does and,
    // once it is on the screen, runs `accion` on it; closes it if still
    // open. False when it never came up (it refused to open without its
    // objects, or closed itself at once).
    bool AbrirYActuar(const QString &nombre, const std::function<void(TFormularioBase &)> &accion)
    {
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto *dialogo = qobject_cast<TFormularioBase *>(QApplication::activeModalWidget());
            if (!dialogo || !EsperarEnPantalla(dialogo))
                return;
            visto = true;
            accion(*dialogo);
            if (dialogo->isVisible())
                dialogo->done(0);
        });
        MuestraForm(&Parametros, nombre);
        Procesar();
        return visto;
    }
    static QStringList Formularios()
    {
        QStringList nombres;
        for (const QString &nombre : TQorRegistroPantallas::NombresFormularios())
            if (TQorRegistroPantallas::Instancia().Formulario(nombre))
                nombres << nombre;
        return nombres;
    }

    TQorParametros Parametros;
};

TEST_P(BotonesDeLosDialogos, CadaBotonVisibleDeCadaDialogoHaceAlgo)
{
    QStringList abiertos, sinAccion;
    for (const QString &nombre : Formularios()) {
        // Looked at once it is up, then closed as "Salir" closes it.
        const bool visto = AbrirYActuar(nombre, [&](TFormularioBase &dialogo) {
            for (const QString &boton : BotonesSinAccion(&dialogo))
                sinAccion << nombre + QStringLiteral(": ") + boton;
            dialogo.reject();
        });
        if (visto)
            abiertos << nombre;
    }
    EXPECT_TRUE(sinAccion.isEmpty()) << sinAccion.join(QLatin1Char('\n')).toStdString();
    // The tariff prices editor among them, and most of the rest.
    EXPECT_TRUE(abiertos.contains(QStringLiteral("FGPreciosTarifas"))) << abiertos.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(abiertos.size(), 25) << abiertos.join(QLatin1Char(' ')).toStdString();
}

// What leaving did to a dialog: whether it closed and what it asked.
struct Efecto {
    bool cerrado = false;
    QStringList preguntas;
    bool operator==(const Efecto &o) const { return cerrado == o.cerrado && preguntas == o.preguntas; }
};

// How the user asks a dialog to leave.
enum class Salida { Boton, Escape, CierreDeVentana };

// Escape and the window's close (close(): the title bar's button and Alt+F4
// reach the dialog so) are the dialog's own exit: exactly what a click on
// its exit button does, its question included, answered "No" and "Sí";
// and nothing while that button is hidden or greyed out.
TEST_P(BotonesDeLosDialogos, EscapeYElCierreDeLaVentanaHacenLoQueHaceSalir)
{
    QStringList distintos;
    int comparados = 0;
    ResponderDialogos([](const QString &texto) { return texto.contains(QStringLiteral("¿")); });
    for (const QString &nombre : Formularios()) {
        for (const int respuesta : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
            Respuesta = respuesta;
            bool salirUtilizable = false;
            const auto probar = [&](Salida salida) -> std::optional<Efecto> {
                Efecto efecto;
                const bool visto = AbrirYActuar(nombre, [&](TFormularioBase &dialogo) {
                    QAbstractButton *boton = dialogo.Teclas->BotonSalir();
                    salirUtilizable = boton && boton->isVisible() && boton->isEnabled();
                    Mensajes.clear();
                    if (salida == Salida::Escape)
                        PulsarTecla(&dialogo, Qt::Key_Escape);
                    else if (salida == Salida::CierreDeVentana)
                        dialogo.close();
                    else if (salirUtilizable)
                        boton->click();
                    Procesar();
                    efecto.cerrado = !dialogo.isVisible();
                    efecto.preguntas = Mensajes;
                });
                return visto ? std::optional<Efecto>(efecto) : std::nullopt;
            };
            const std::optional<Efecto> boton = probar(Salida::Boton);
            const std::optional<Efecto> escape = probar(Salida::Escape);
            const std::optional<Efecto> cierre = probar(Salida::CierreDeVentana);
            if (!boton || !escape || !cierre)
                continue;
            comparados += respuesta == QMessageBox::Yes;
            const auto describir = [](const Efecto &e) {
                return QStringLiteral("%1 [%2]").arg(e.cerrado ? "cierra" : "no cierra", e.preguntas.join('|'));
            };
            for (const auto &[como, efecto] : {std::pair{QStringLiteral("Escape"), *escape},
                                                std::pair{QStringLiteral("Cerrar la ventana"), *cierre}}) {
                if (!salirUtilizable && efecto.cerrado)
                    distintos << QStringLiteral("%1: %2 cierra sin una salida utilizable").arg(nombre, como);
                else if (salirUtilizable && !(efecto == *boton))
                    distintos << QStringLiteral("%1 (respuesta %2): %3 %4, Salir %5")
                                     .arg(nombre)
                                     .arg(respuesta == QMessageBox::Yes ? "Sí" : "No")
                                     .arg(como, describir(efecto), describir(*boton));
            }
        }
    }
    EXPECT_TRUE(distintos.isEmpty()) << distintos.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(comparados, 25);
}

// Enter from any box of a dialog presses the dialog's accept action and no
// other button: never "Quitar filtros", "Realizar Copia de Seguridad" or
// whatever push button Qt would take for its default. A catalogue's new
// record boxes are inserted by it: there "Insertar registro" is the action.
TEST_P(BotonesDeLosDialogos, IntroDesdeUnaCajaSoloPulsaLaAccionDeAceptar)
{
    // Where the accept action is another button than "Aceptar": the dialog's
    // purpose (start, download) or the save of what is being edited.
    const QHash<QString, QString> otraAccion = {{QStringLiteral("FGExportaciones"), QStringLiteral("tbExportar")},
                                                {QStringLiteral("FActualizador"), QStringLiteral("tbDescargarActualizacion")},
                                                {QStringLiteral("FGPreciosTarifas"), QStringLiteral("tbGuardarPreciosTarifa")}};
    QStringList ajenos;
    int cajas = 0;
    for (const QString &nombre : Formularios()) {
        AbrirYActuar(nombre, [&](TFormularioBase &dialogo) {
            const QString aceptar = qobject_cast<TFGCatalogo *>(&dialogo)
                                        ? QStringLiteral("tbInsertarRegistro")
                                        : otraAccion.value(nombre, QStringLiteral("tbAceptar"));
            QStringList pulsados;
            for (QAbstractButton *boton : dialogo.findChildren<QAbstractButton *>())
                QObject::connect(boton, &QAbstractButton::clicked, &dialogo,
                                 [&pulsados, boton] { pulsados << boton->objectName(); });
            for (QLineEdit *caja : dialogo.findChildren<QLineEdit *>()) {
                if (!dialogo.isVisible())
                    break;
                if (!caja->isVisibleTo(&dialogo) || !caja->isEnabled() || caja->isReadOnly())
                    continue;
                ++cajas;
                caja->setFocus();
                pulsados.clear();
                QTest::keyClick(caja, Qt::Key_Return);
                Procesar();
                for (const QString &pulsado : std::as_const(pulsados))
                    if (pulsado != aceptar)
                        ajenos << QStringLiteral("%1: intro en %2 pulsa %3").arg(nombre, caja->objectName(), pulsado);
            }
        });
    }
    EXPECT_TRUE(ajenos.isEmpty()) << ajenos.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(cajas, 20);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(BotonesDeLosDialogos);
