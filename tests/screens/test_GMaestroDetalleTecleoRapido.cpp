// Fast work in the lines grid of a document page, as a user types it: a
// value ended with Enter and, before the grid has finished with it, a click
// on another line or Tab and more typing. A refused value (the tax-rate cell
// takes any key, the document refuses the text) or an unknown code is told
// in the page's strip, whose sliding lets other events run: the editor being
// committed must outlive the commit, the page must stay open, and every line
// must keep what it was given.

#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "uGMaestroDetalle.h"

#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// What the user does once the value is ended with Enter.
enum class TSiguiente { ClicEnOtraLinea, TabYTeclear };

struct TCaso {
    const char *cursor;     // the cell of the last line the cursor is on
    const char *tecleado;   // what the user types after Ctrl+A
    const char *queda;      // what that cell holds afterwards
    const char *aviso;      // the strip's text ("" none)
    const char *trasTab;    // the cell Tab goes on to, which takes a 7
    const char *siete;      // as it holds it
};

// The cursor is where typing the last line left it; a double click just
// below the last line opens nothing, so the keys go to that cell. The rate
// cell takes any key and the document refuses the text; an unknown code is
// told; the quantity's key filter keeps a good amount.
const TCaso kCasos[] = {
    {"porcentaje_impuesto", "-1e308", "21,00", "'21,00-1e308' no es un valor numérico válido", "descuento", "7,00"},
    {"porcentaje_impuesto", "-0", "21,00", "'21,00-0' no es un valor numérico válido", "descuento", "7,00"},
    {"codigo", "-1e308", "-1e308",
     "No existe ningún artículo con el código '-1e308': corríjalo o continúe con la línea sin artículo", "descripcion",
     "7"},
    {"cantidad", "-1e308", "-1.308,00", "", "importe_unidad", "7,00"},
    {"cantidad", "-0", "0,00", "", "importe_unidad", "7,00"},
};

const char *const kPaginas[] = {"FGFacturas", "FGPresupuestos", "FGAlbaranes"};

// The cells of a line a user types into.
const QStringList kColumnas{QStringLiteral("codigo"),         QStringLiteral("descripcion"),
                            QStringLiteral("cantidad"),       QStringLiteral("importe_unidad"),
                            QStringLiteral("porcentaje_impuesto"), QStringLiteral("descuento")};

class TecleoRapidoEnLineas : public PruebaPantallasDocumentos {
protected:
    TFGMaestroDetalle *Abrir(const char *nombre)
    {
        CerrarPaginas();
        return PruebaPantallasDocumentos::Abrir<TFGMaestroDetalle>(nombre);
    }

    static QTableView *Rejilla(TFGMaestroDetalle *pagina) { return pagina->PanelLineas->dbgLineas; }

    static QPoint Centro(TFGMaestroDetalle *pagina, int fila, const char *columna)
    {
        return Rejilla(pagina)->visualRect(CeldaLinea(pagina, fila, columna)).center();
    }

    static void Teclear(const QString &texto)
    {
        for (const QChar c : texto)
            QTest::keyClicks(Foco(), QString(c));
    }

    // Two lines typed as a user types them (Insert, then cell by cell with Tab),
    // the cursor left in the cell of the last line the case names.
    static void DosLineas(TFGMaestroDetalle *pagina, const char *cursor)
    {
        QTableView *grid = Rejilla(pagina);
        for (const char *descripcion : {"Vino", "Queso"}) {
            grid->setFocus();
            QTest::keyClick(Foco(), Qt::Key_Insert);
            Procesar();
            QTest::keyClick(Foco(), Qt::Key_Tab);   // the code stays empty
            for (const char *valor : {descripcion, "2", "10"}) {
                Teclear(QString::fromUtf8(valor));
                QTest::keyClick(Foco(), Qt::Key_Tab);
                Procesar();
            }
            QTest::keyClick(Foco(), Qt::Key_Escape);   // the rate as proposed
            Procesar();
        }
        const int ultima = grid->model()->rowCount() - 1;
        grid->setCurrentIndex(CeldaLinea(pagina, ultima, cursor));
        grid->setFocus();
    }

    // The lines as the document holds them, in the grid's order.
    static QStringList Lineas(TFGMaestroDetalle *pagina)
    {
        QStringList lineas;
        const TQorMemTable *tabla = pagina->GMaestroDetalle->Datos().Lineas;
        for (int fila = 0; fila < tabla->RecordCount(); ++fila) {
            QStringList celdas;
            for (const QString &c : kColumnas)
                celdas << tabla->ValorEnFila(fila, tabla->IndiceColumna(c)).toString();
            lineas << celdas.join(QLatin1Char('|'));
        }
        return lineas;
    }

    // The user's keys: a double click in the quantity column just below the
    // last line, Ctrl+A, the value and Enter; then, at once, the next step.
    void Secuencia(TFGMaestroDetalle *pagina, const TCaso &caso, TSiguiente siguiente)
    {
        QTableView *grid = Rejilla(pagina);
        const int ultima = grid->model()->rowCount() - 1;
        const QPoint debajo = Centro(pagina, ultima, "cantidad") + QPoint(0, grid->rowHeight(ultima));
        ASSERT_FALSE(grid->indexAt(debajo).isValid());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, debajo);
        QTest::keyClick(Foco(), Qt::Key_A, Qt::ControlModifier);
        Teclear(QString::fromLatin1(caso.tecleado));
        ASSERT_NE(Foco(), grid) << "no editor opened";
        QTest::keyClick(Foco(), Qt::Key_Return);
        if (siguiente == TSiguiente::ClicEnOtraLinea) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Centro(pagina, 0, "descripcion"));
        } else {
            QTest::keyClick(Foco(), Qt::Key_Tab);
            Teclear(QStringLiteral("7"));
        }
        Procesar();
    }

    void Comprobar(TSiguiente siguiente)
    {
        for (const char *nombre : kPaginas) {
            for (const TCaso &caso : kCasos) {
                SCOPED_TRACE(std::string(nombre) + ": " + caso.cursor + " <- " + caso.tecleado);
                QPointer<TFGMaestroDetalle> pagina = Abrir(nombre);
                ASSERT_TRUE(pagina);
                ASSERT_NO_FATAL_FAILURE(EnPantalla());
                DosLineas(pagina, caso.cursor);
                const QStringList antes = Lineas(pagina);
                ASSERT_EQ(antes.size(), 2);
                ASSERT_NO_FATAL_FAILURE(Secuencia(pagina, caso, siguiente));
                ASSERT_TRUE(pagina);

                // The next step's typing ends in its cell too.
                QTableView *grid = Rejilla(pagina);
                if (siguiente == TSiguiente::TabYTeclear && Foco() != grid) {
                    QTest::keyClick(Foco(), Qt::Key_Return);
                    Procesar();
                }
                EXPECT_EQ(Notificacion(pagina), QString::fromUtf8(caso.aviso));
                QStringList esperado = antes;
                QStringList ultima = esperado.last().split(QLatin1Char('|'));
                ultima[kColumnas.indexOf(QString::fromLatin1(caso.cursor))] = QString::fromUtf8(caso.queda);
                if (siguiente == TSiguiente::TabYTeclear)
                    ultima[kColumnas.indexOf(QString::fromLatin1(caso.trasTab))] = QString::fromLatin1(caso.siete);
                esperado.last() = ultima.join(QLatin1Char('|'));
                EXPECT_EQ(Lineas(pagina), esperado);
                EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join(QLatin1Char('|')).toStdString();
            }
        }
    }
};

TEST_P(TecleoRapidoEnLineas, EnterYEnSeguidaUnClicEnOtraLinea)
{
    Comprobar(TSiguiente::ClicEnOtraLinea);
}

TEST_P(TecleoRapidoEnLineas, EnterYEnSeguidaTabYTeclear)
{
    Comprobar(TSiguiente::TabYTeclear);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(TecleoRapidoEnLineas);
