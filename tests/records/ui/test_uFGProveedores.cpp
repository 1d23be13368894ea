// The supplier page's own: a new supplier with its kind, the kinds of stored
// suppliers (-1 kept), the columns the page does not show kept, the
// "version_quorvel" captions. What it shares with the customer page is in
// test_uFGTercero.cpp.
#include "PantallasProveedoresDePrueba.h"
#include "QorComboBox.h"
#include "QorHProveedores.h"
#include "QorMemTable.h"
#include "uFGProveedores.h"
#include "uFrHProveedores.h"
#include "uMuestraFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Fixture for the supplier page, opening it by name and inserting complete supplier rows.
class PaginaProveedor : public PruebaPantallasProveedores {
protected:
    // Opens "FGProveedores" on record id (-1 for a new one); the id the page returns is noted in
    // Devuelto.
    TFGProveedores *Abrir(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGProveedores"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGProveedores>();
    }

    // Lists every item text of the combo in its order.
    static QStringList Textos(TQorComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }

    // A supplier row with the columns the page has no control for.
    int ProveedorCompleto(int tipo)
    {
        // Inserts the name, every pair of kOcultas and the kind, and returns the insert's result,
        // which the test uses as the new id.
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Ferrallas Ebro"));
        for (const auto &[columna, valor] : kOcultas)
            q.Campos.AddString(QString::fromLatin1(columna), QString::fromLatin1(valor));
        q.Campos.AddInteger(QStringLiteral("tipo_proveedor"), tipo);
        return q.EjecutaInsert(QStringLiteral("proveedores"));
    }

    // Column and value pairs the page has no control for; saving must leave each one as stored.
    static constexpr std::pair<const char *, const char *> kOcultas[] = {
        {"tel3", "976 333 333"}, {"tipo", "E"},      {"residencia", "X"}, {"iban_pais", "ES"}, {"iban_dc", "91"},
        {"entidad", "2100"},     {"oficina", "0418"}, {"dc", "45"},        {"cuenta", "0200051332"}};
};

} // namespace

TEST_P(PaginaProveedor, UnProveedorNuevoSeGuardaConSuTipo)
{
    QPointer<TFGProveedores> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // The combo offers two kinds and starts with none chosen; index 1 is "ARTICULOS", stored as 1.
    EXPECT_EQ(Textos(pagina->tipo_proveedor), (QStringList{"SERVICIOS", "ARTICULOS"}));
    EXPECT_EQ(pagina->tipo_proveedor->currentIndex(), -1);   // neither chosen yet

    pagina->nombre->setText(QStringLiteral("Harinas del Ebro"));
    pagina->tel1->setText(QStringLiteral("976 000 001"));
    pagina->tel2->setText(QStringLiteral("600 000 002"));
    pagina->tipo_proveedor->PosicionaEnRegistro(1);
    EXPECT_EQ(pagina->tipo_proveedor->currentText(), QStringLiteral("ARTICULOS"));
    pagina->tbAceptar->click();
    Procesar();

    EXPECT_FALSE(pagina);   // closed and freed
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Columna(id, QStringLiteral("nombre")), QStringLiteral("Harinas del Ebro"));
    EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QStringLiteral("976 000 001"));
    EXPECT_EQ(Columna(id, QStringLiteral("tel2")), QStringLiteral("600 000 002"));
    EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QStringLiteral("1"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaginaProveedor, ElTipoGuardadoSeMuestraYSeConservaConLoQueLaPaginaNoEnsenya)
{
    // Each case is the stored kind, its text on the page, what is chosen (-2 for nothing) and the
    // kind expected after saving.
    struct Caso {
        int Guardado;
        QString Mostrado;
        int Elegido;    // -2: none chosen
        int Resultado;
    };
    const QVector<Caso> casos = {
        {-1, QString(), -2, -1},
        {0, QStringLiteral("SERVICIOS"), -2, 0},
        {1, QStringLiteral("ARTICULOS"), -2, 1},
        {-1, QString(), 0, 0},
        {0, QStringLiteral("SERVICIOS"), 1, 1},
    };
    for (const Caso &caso : casos) {
        // Traced as Guardado*10 + Elegido: {0, 1} gives 1, {-1, 0} gives -10, {-1, -2} gives -12.
        SCOPED_TRACE(caso.Guardado * 10 + caso.Elegido);
        const int id = ProveedorCompleto(caso.Guardado);
        QPointer<TFGProveedores> pagina = Abrir(id);
        ASSERT_TRUE(pagina);
        EXPECT_EQ(pagina->nombre->text(), QStringLiteral("Ferrallas Ebro"));
        EXPECT_EQ(pagina->tipo_proveedor->currentText(), caso.Mostrado);
        if (caso.Elegido != -2)
            pagina->tipo_proveedor->PosicionaEnRegistro(caso.Elegido);
        // The fax is changed so that the save writes the row.
        pagina->fax->setText(QStringLiteral("976 999 999"));
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina);
        EXPECT_EQ(Devuelto.IdRegistro, id);
        EXPECT_EQ(Columna(id, QStringLiteral("tipo_proveedor")), QString::number(caso.Resultado));
        EXPECT_EQ(Columna(id, QStringLiteral("fax")), QStringLiteral("976 999 999"));
        // ref_tipo_pago is expected to be -1 after saving, although the inserted row does not set
        // it.
        EXPECT_EQ(Columna(id, QStringLiteral("ref_tipo_pago")), QStringLiteral("-1"));
        for (const auto &[columna, valor] : kOcultas)
            EXPECT_EQ(Columna(id, QString::fromLatin1(columna)), QString::fromLatin1(valor)) << columna;
    }
    // Each case inserted one supplier, so there are five rows.
    EXPECT_EQ(Contar(QStringLiteral("proveedores")), casos.size());
}

// With the "version_quorvel" switch on, the list's and the page's tab texts and titles say
// "firmas"; the page still reads the same table.
TEST_P(PaginaProveedor, ConVersionQuorvelSoloCambianLosTitulos)
{
    struct Caso {
        bool Interruptor;
        QString ListaPestanya, ListaTitulo, FichaPestanya, FichaTitulo;
    };
    const QVector<Caso> casos = {
        {false, QStringLiteral("H. Proveedores "), QStringLiteral("Histórico de proveedores"),
         QStringLiteral("G. Proveedores "), QStringLiteral("Gestión de proveedores")},
        {true, QStringLiteral("H. Firmas "), QStringLiteral("Histórico de firmas"), QStringLiteral("G. Firmas "),
         QStringLiteral("Gestión de firmas")},
    };
    const int id = InsertarProveedor(QStringLiteral("Firma Uno"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Interruptor);
        // The switch is never turned off, so the case without it has to run first.
        if (caso.Interruptor)
            ActivarInterruptor(QStringLiteral("version_quorvel"));
        ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHProveedores")));
        QPointer<TFrHProveedores> lista = FrameVisible<TFrHProveedores>();
        ASSERT_TRUE(lista);
        EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()), caso.ListaPestanya);
        EXPECT_EQ(lista->lbTitulo->text(), caso.ListaTitulo);
        // Places the list on the supplier so that ModificarClick opens it.
        ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), id));
        lista->ModificarClick();
        QPointer<TFGProveedores> ficha = FrameVisible<TFGProveedores>();
        ASSERT_TRUE(ficha);
        EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()), caso.FichaPestanya);
        EXPECT_EQ(ficha->lbTitulo->text(), caso.FichaTitulo);
        EXPECT_EQ(ficha->nombre->text(), QStringLiteral("Firma Uno"));   // the same table
        // Both frames are closed and their events processed, so the next case opens fresh ones.
        ficha->CerrarFrame();
        Procesar();
        lista->CerrarFrame();
        Procesar();
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaProveedor);
