// The pickers of the invoice page from the keyboard, as a cashier types:
// F4 opens the customer picker with the focus in "Nombre", so a name typed
// at once filters and Enter takes the customer the filter leaves (and the
// invoice is stored with it); F3 shows the line picker with the focus in its
// first filter, and a filter typed and Enter adds the article it leaves.

#include "EsperasDePrueba.h"
#include "FilasDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorPanelLineasDocumento.h"
#include "QorHClientes.h"
#include "QorPestanyaArticulos.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uFInsertarLineas.h"
#include "uFSelCliente.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class SelectoresAlTeclado : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The program's own customer picker, not the fixture's stand-in.
        RegistrarFormulario<TFSelCliente>(QStringLiteral("FSelCliente"));
        TQorQuery q(Conexion());
        for (const auto &[codigo, descripcion] : {std::pair{"CAF01", "Café molido natural 1 kg"},
                                                  std::pair{"TAZ06", "Juego de 6 tazas de porcelana"},
                                                  std::pair{"AZU50", "Azúcar blanquilla en sobres"}}) {
            q.Campos.Vaciar();
            q.Campos.AddString(QStringLiteral("codigo"), QString::fromUtf8(codigo));
            q.Campos.AddString(QStringLiteral("descripcion"), QString::fromUtf8(descripcion));
            q.Campos.AddString(QStringLiteral("impbruto"), QStringLiteral("2,00"));
            q.Campos.AddString(QStringLiteral("impuesto"), QStringLiteral("21,00"));
            q.EjecutaInsert(QStringLiteral("articulos"));
        }
    }

    TFGFacturas *AbrirEnPantalla()
    {
        TFGFacturas *pagina = Abrir<TFGFacturas>("FGFacturas");
        EnPantalla();
        return pagina;
    }

    // Keys go where the keyboard's focus is, as a user's do (to the window
    // when nothing has it).
    static void Teclear(QWidget *ventana, const QString &texto)
    {
        QTest::keyClicks(Foco() ? Foco() : ventana, texto);
    }
    static void Pulsar(QWidget *ventana, Qt::Key tecla)
    {
        QTest::keyClick(Foco() ? Foco() : ventana, tecla);
    }

    // The codes of the document's lines.
    static QStringList Codigos(TFGFacturas *pagina)
    {
        return ValoresColumna(pagina->GMaestroDetalle->Datos().Lineas, QStringLiteral("codigo"));
    }
};

} // namespace

TEST_P(SelectoresAlTeclado, F4YUnNombreTecleadoAlMomentoEligenEseClienteYLaFacturaSeGuardaConEl)
{
    InsertarCliente(QStringLiteral("Abadía Ebro"));
    const int ana = InsertarCliente(QStringLiteral("Ana García"));
    QPointer<TFGFacturas> pagina = AbrirEnPantalla();
    ASSERT_TRUE(pagina);
    ASSERT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Bizcocho"), "1", "3,00", "21,00"));

    QString enFoco, primeraFila;
    AlAbrirse<TFSelCliente>([&](TFSelCliente &selector) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
        enFoco = Foco() ? Foco()->objectName() : QString();
        primeraFila = selector.GHistorico->Registros->FieldByName(QStringLiteral("nombre")).AsString();
        // "Ana" and Enter at once, before the filter's pause is over.
        Teclear(&selector, QStringLiteral("Ana"));
        Pulsar(&selector, Qt::Key_Return);
        if (selector.isVisible())   // nothing chosen: leave the test, not the program, waiting
            selector.done(0);
    });
    pagina->PestanyaCabecera->cliente_nombre->setFocus();
    QTest::keyClick(Foco(), Qt::Key_F4);
    Procesar();
    EXPECT_EQ(primeraFila, QStringLiteral("Abadía Ebro"));
    EXPECT_EQ(enFoco, QStringLiteral("nombre"));
    EXPECT_EQ(pagina->IdParte(), ana);
    EXPECT_EQ(pagina->PestanyaCabecera->cliente_nombre->text(), QStringLiteral("Ana García"));

    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap fila{{QStringLiteral("id"), Devuelto.IdRegistro}};
    EXPECT_EQ(Valor(QStringLiteral("ref_cliente AS v FROM facturas WHERE id = :id"), fila), QString::number(ana));
}

// F3 shows the picker at once with the focus in its first filter
// ("Referencia"); a filter typed and Enter adds the article the filter
// leaves current, at once or after the pause, from that filter or the next;
// no row, no line. F3 again goes back to the header.
TEST_P(SelectoresAlTeclado, F3ElFiltroTecleadoEIntroAnyadenElArticuloQueDeja)
{
    struct Caso {
        const char *nombre;
        int tabuladores;        // Tabs from the first filter to the one typed in
        const char *filtro;
        bool esperarPausa;      // Enter after the search has run
        const char *anyadido;   // the code of the line added; null: none
    };
    const Caso casos[] = {
        {"referencia e intro al momento", 0, "TAZ", false, "TAZ06"},
        {"referencia e intro tras la pausa", 0, "AZU", true, "AZU50"},
        {"descripción e intro al momento", 1, "molido", false, "CAF01"},
        {"un filtro sin filas", 0, "ZZZ", false, nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QPointer<TFGFacturas> pagina = AbrirEnPantalla();
        ASSERT_TRUE(pagina);
        // No pause after F3: what is typed at once goes to the picker.
        Pulsar(pagina, Qt::Key_F3);
        auto *picker = pagina->findChild<TFInsertarLineas *>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsInsertarLineas);
        EXPECT_EQ(Foco(), picker->tbsArticulos->codigo_articulos);
        for (int i = 0; i < caso.tabuladores; ++i)
            Pulsar(pagina, Qt::Key_Tab);
        Teclear(pagina, QString::fromUtf8(caso.filtro));
        if (caso.esperarPausa) {
            EXPECT_TRUE_TRAS_ESPERA(!picker->tmrLanzaConsultas.isActive());
        }
        Pulsar(pagina, Qt::Key_Return);
        Procesar();
        EXPECT_EQ(Codigos(pagina), caso.anyadido ? QStringList{QString::fromUtf8(caso.anyadido)} : QStringList());
        EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
        // F3 again: back to the header and its lines.
        Pulsar(pagina, Qt::Key_F3);
        EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsCabeceraMaestroDetalle);
        EXPECT_EQ(Foco(), pagina->PanelLineas->dbgLineas);
        CerrarPaginas();
    }
}

// The picker shown again on the same page keeps its last filter, selected:
// what the user types then is a new filter, not more of the old one.
TEST_P(SelectoresAlTeclado, F3OtraVezLoTecleadoEsUnFiltroNuevo)
{
    QPointer<TFGFacturas> pagina = AbrirEnPantalla();
    ASSERT_TRUE(pagina);
    Pulsar(pagina, Qt::Key_F3);
    Teclear(pagina, QStringLiteral("TAZ"));
    Pulsar(pagina, Qt::Key_Return);
    Procesar();
    Pulsar(pagina, Qt::Key_F3);
    Pulsar(pagina, Qt::Key_F3);
    auto *picker = pagina->findChild<TFInsertarLineas *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Foco(), picker->tbsArticulos->codigo_articulos);
    Teclear(pagina, QStringLiteral("AZU"));
    EXPECT_EQ(picker->tbsArticulos->codigo_articulos->text(), QStringLiteral("AZU"));
    Pulsar(pagina, Qt::Key_Return);
    Procesar();
    EXPECT_EQ(Codigos(pagina), (QStringList{QStringLiteral("TAZ06"), QStringLiteral("AZU50")}));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(SelectoresAlTeclado);
