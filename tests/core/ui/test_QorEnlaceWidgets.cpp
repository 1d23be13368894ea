/*
 * Exercises TQorEnlaceWidgets, which links a record's fields to a form's widgets by matching each
 * column to a widget's objectName. Loading a row fills line edits, plain-text edits, date boxes,
 * check boxes, labels and id-carrying combo boxes, and saving reads them back into the fields.
 * Each test creates widgets under the fixture's formulario. It then drives a TQorGPrueba bound to
 * enlace through CargarRegistro, CargarDatosEnFormulario, ObtenerDatosDesdeFrame or
 * GuardarRegistro, and checks the widgets, the record's fields or its in-memory detail table
 * Lineas. The cases cover empty and mistyped dates, unreadable integers, password columns, several
 * widgets sharing one name, and a nested frame with its own binding.
 */
#include "../bases/RegistroDePrueba.h"

#include "QorCajaFecha.h"
#include "QorEnlaceWidgets.h"
#include "QorExcepcion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// An id-carrying combo box with the behaviour of the program's own.
class ComboDePrueba : public QComboBox, public IQorComboEnlazable {
public:
    // The object name is what the binding matches against a column, so it is set as soon as the
    // combo exists.
    explicit ComboDePrueba(const QString &nombre, QWidget *padre) : QComboBox(padre) { setObjectName(nombre); }

    // Resolves text to an item's integer data. An empty list gives -1. Blank text gives the
    // current item's id, or -1 with nothing selected. A case-insensitive match on the current item
    // wins before the full scan, so with two items named alike the selected one is returned. No
    // match gives -1. Example: with items 'Cliente 9'/9 and 'Cliente 44'/44, GetId("cliente 44")
    // returns 44.
    int GetId(const QString &texto) const override
    {
        if (count() == 0)
            return -1;
        if (texto.trimmed().isEmpty())
            return currentIndex() < 0 ? -1 : itemData(currentIndex()).toInt();
        if (currentIndex() >= 0 && currentText().compare(texto, Qt::CaseInsensitive) == 0)
            return itemData(currentIndex()).toInt();
        for (int i = 0; i < count(); ++i)
            if (itemText(i).compare(texto, Qt::CaseInsensitive) == 0)
                return itemData(i).toInt();
        return -1;
    }
    // With no selection this gives an empty string rather than some item's text.
    QString GetTexto() const override { return currentIndex() < 0 ? QString() : currentText(); }
    // Selects the item whose data equals id; with duplicate ids the loop leaves the last one
    // selected. With no match the first item is selected and false is returned, so the selection
    // left by an earlier load does not survive a load of an unknown id.
    bool PosicionaEnRegistro(int id) override
    {
        bool hay = false;
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toInt() == id) {
                setCurrentIndex(i);
                hay = true;
            }
        if (!hay && count() > 0)
            setCurrentIndex(0);
        return hay;
    }
    // Unlike the id overload, the text must match exactly, case included, and a miss leaves the
    // selection where it was.
    bool PosicionaEnRegistro(const QString &texto) override
    {
        bool hay = false;
        for (int i = 0; i < count(); ++i)
            if (itemText(i) == texto) {
                setCurrentIndex(i);
                hay = true;
            }
        return hay;
    }
    // The bool argument is ignored; the id is stored as the item's data, which GetId and
    // PosicionaEnRegistro read.
    void AddRegistro(const QString &texto, int id, bool) { addItem(texto, id); }
    // Quantities are kept in Cantidades in insertion order, so the value passed for each row can
    // be checked against the items.
    void AddRegistro(const QString &texto, int id, bool, const QString &cantidad)
    {
        addItem(texto, id);
        Cantidades << cantidad;
    }
    QStringList Cantidades;
};

// Creates a T owned by padre through Qt parenting, gives it the name the binding looks up, and
// adds it to padre's layout. padre must already have a layout; the fixture's SetUp provides one
// for formulario.
template <class T> T *Control(QWidget *padre, const QString &nombre)
{
    auto *c = new T(padre);
    c->setObjectName(nombre);
    padre->layout()->addWidget(c);
    return c;
}

// The tests use Parametros, Conexion() and Contar from PruebaRegistros.
class ControlesEnlazados : public PruebaRegistros {
protected:
    void SetUp() override
    {
        PruebaRegistros::SetUp();
        // Installed after the base SetUp and before any test body calls Control.
        formulario.setLayout(new QVBoxLayout);
    }
    QWidget formulario;
    // Declared after formulario, so it is built with a live form and destroyed before it.
    TQorEnlaceWidgets enlace{&formulario};
};

TEST_P(ControlesEnlazados, UnFormularioCargaElRegistroYLoDevuelveAlGuardar)
{
    auto *nombre = Control<QLineEdit>(&formulario, QStringLiteral("nombre"));
    auto *notas = Control<QPlainTextEdit>(&formulario, QStringLiteral("notas"));
    auto *fecha = Control<TQorCajaFecha>(&formulario, QStringLiteral("fecha"));
    auto *activo = Control<QCheckBox>(&formulario, QStringLiteral("activo"));
    auto *importe = Control<QLineEdit>(&formulario, QStringLiteral("importe"));
    auto *observacion = Control<QLabel>(&formulario, QStringLiteral("observacion"));
    auto *alta = Control<QLineEdit>(&formulario, QStringLiteral("fecha_alta")); // date-times are never exchanged
    // Parented to formulario without being added to its layout.
    auto *cliente = new ComboDePrueba(QStringLiteral("ref_cliente"), &formulario);
    cliente->AddRegistro(QStringLiteral("Cliente 9"), 9, true);
    cliente->AddRegistro(QStringLiteral("Cliente 44"), 44, true);

    // The row is stored through a record with no enlace, so the widgets play no part in writing
    // it; IId afterwards holds the new row's id.
    int id = 0;
    {
        TQorGPrueba r(&Parametros);
        r.SNombre.SValor = QStringLiteral("Ana");
        r.SNotas.SValor = QStringLiteral("línea 1\nlínea 2");
        r.DFecha.DValor = QDate(2024, 2, 29);
        r.BActivo.BValor = true;
        r.FImporte.FValor = 1234.5;
        r.IRef_Cliente.IValor = 44;
        ASSERT_TRUE(r.GuardarCampos());
        id = r.IId.IValor;
    }

    // A second record, this time bound to enlace: loading the row is expected to push each column
    // into the widget of the same name.
    TQorGPrueba r(&Parametros, &enlace);
    r.CargarRegistro(id);
    EXPECT_EQ(nombre->text(), QStringLiteral("Ana"));
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("línea 1\nlínea 2"));
    EXPECT_EQ(fecha->date(), QDate(2024, 2, 29));
    EXPECT_TRUE(activo->isChecked());
    // 1234.5 is shown with '.' as the thousands separator and two decimals after ','.
    EXPECT_EQ(importe->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(observacion->text(), QStringLiteral("sin cambios")); // read from the row, never written
    EXPECT_EQ(alta->text(), QString());
    EXPECT_EQ(cliente->currentText(), QStringLiteral("Cliente 44"));

    // Every control is edited, including alta with text that is no date; the save must still
    // succeed because that column is not read back.
    nombre->setText(QStringLiteral("Berta"));
    notas->setPlainText(QStringLiteral("otra nota"));
    fecha->setDate(QDate(2025, 1, 31));
    activo->setChecked(false);
    importe->setText(QStringLiteral("2.000,25"));
    cliente->setCurrentIndex(0);
    alta->setText(QStringLiteral("no es una fecha"));
    // On failure the error list is printed, so a refused save shows its reason.
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();

    // Read back through an unbound record, so the values come from the database rather than from
    // the widgets.
    TQorGPrueba leido(&Parametros);
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.SNombre.SValor, QStringLiteral("Berta"));
    EXPECT_EQ(leido.SNotas.SValor, QStringLiteral("otra nota"));
    EXPECT_EQ(leido.DFecha.DValor, QDate(2025, 1, 31));
    EXPECT_FALSE(leido.BActivo.BValor);
    // "2.000,25" typed into the edit is parsed back to 2000.25.
    EXPECT_DOUBLE_EQ(leido.FImporte.FValor, 2000.25);
    // Item 0 of the combo carries id 9, so selecting it stores 9.
    EXPECT_EQ(leido.IRef_Cliente.IValor, 9);
}

// A record whose date is empty in the database is shown and saved again
// untouched: the zero date goes to the edit box as a date it can read back.
TEST_P(ControlesEnlazados, UnaFechaVaciaSeMuestraYSeVuelveAGuardar)
{
    // A line edit and a date box share the name "fecha"; both are expected to receive the loaded
    // value.
    auto *fecha = Control<QLineEdit>(&formulario, QStringLiteral("fecha"));
    auto *selector = Control<TQorCajaFecha>(&formulario, QStringLiteral("fecha"));
    selector->setDate(QDate(2020, 1, 1)); // what an earlier record left there
    // The insert leaves the date out; the SELECT then takes its first row, which the test expects
    // to be this one.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO prueba_registros (nombre) VALUES ('sin fecha')"));
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM prueba_registros")));
    const int id = q.FieldByName(QStringLiteral("id")).AsInteger();

    TQorGPrueba r(&Parametros, &enlace);
    r.CargarRegistro(id);
    ASSERT_TRUE(r.Errores.isEmpty());
    // Both controls show the zero date instead of keeping the 2020 value left in the selector.
    EXPECT_EQ(fecha->text(), QStringLiteral("30/12/1899"));
    EXPECT_EQ(selector->date(), QDate(1899, 12, 30));
    // Saving must accept what the controls now show.
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();

    // A detail row with no date shows the same in its control.
    r.NuevaLinea(QStringLiteral("L"));
    // The detail line's date is set to a null QVariant, which mirrors an empty column.
    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("fecha")).SetValue(QVariant());
    r.Lineas->Post();
    // "antes" makes it visible whether the load overwrote the edit.
    fecha->setText(QStringLiteral("antes"));
    r.CargarFrameConDatosDeTablaEnMemoria(r.Lineas, 0);
    EXPECT_EQ(fecha->text(), QStringLiteral("30/12/1899"));
}

// A date typed into the program's date box that is no date (impossible or
// unfinished) is not stored as the date the box had: every save is refused
// and names what was typed; a date typed is read as the save reads the box.
TEST_P(ControlesEnlazados, UnaFechaEscritaYNoTomadaNoSeGuardaComoLaQueTeniaLaCaja)
{
    auto *fecha = Control<TQorCajaFecha>(&formulario, QStringLiteral("fecha"));
    // Key events below are sent to QApplication::focusWidget(), so the box needs focus inside an
    // active window.
    formulario.show();
    formulario.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&formulario));
    fecha->setFocus(Qt::TabFocusReason);
    // One impossible day and one unfinished date.
    for (const QString &escrito : {QStringLiteral("31/02/2026"), QStringLiteral("13/12/")}) {
        SCOPED_TRACE(escrito.toStdString());
        TQorGPrueba r(&Parametros, &enlace);
        r.SNombre.SValor = QStringLiteral("Ana");
        r.DFecha.DValor = QDate(2026, 12, 14);
        r.CargarDatosEnFormulario();
        ASSERT_EQ(fecha->text(), QStringLiteral("14/12/2026"));
        // Ctrl+A selects what the box shows, so the typed text replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), escrito);
        // Two saves in a row check that a refused save does not let the next one fall back to the
        // old date. Each save must fail with the same message and leave the typed text in the box.
        for (int vez = 1; vez <= 2; ++vez) {
            EXPECT_FALSE(r.GuardarRegistro()) << vez;
            EXPECT_EQ(r.Errores.value(0), QStringLiteral("'%1' no es una fecha válida (fecha)").arg(escrito));
            EXPECT_EQ(fecha->text(), escrito);
        }
        // Neither refused attempt inserted a row.
        EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
    }
    // "1/2/26", as the rest of the program reads it, is what the save stores.
    TQorGPrueba r(&Parametros, &enlace);
    r.SNombre.SValor = QStringLiteral("Ana");
    r.DFecha.DValor = QDate(2026, 12, 14);
    r.CargarDatosEnFormulario();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // A short day/month/two-digit-year entry is accepted, stored as 1 February 2026, and shown
    // again in full with leading zeros.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1/2/26"));
    ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.DFecha.DValor, QDate(2026, 2, 1));
    EXPECT_EQ(fecha->text(), QStringLiteral("01/02/2026"));
}

TEST_P(ControlesEnlazados, UnaEtiquetaNoMuestraUnCampoDecimalYUnEnteroIlegibleLanza)
{
    // A label named after the float column importe.
    auto *etiqueta = Control<QLabel>(&formulario, QStringLiteral("importe"));
    etiqueta->setText(QStringLiteral("sin cambiar"));
    auto *cliente = Control<QLineEdit>(&formulario, QStringLiteral("ref_cliente"));
    TQorGPrueba r(&Parametros, &enlace);
    r.FImporte.FValor = 3;
    r.IRef_Cliente.IValor = 12;
    r.CargarDatosEnFormulario();
    // Loading leaves the label's own text in place.
    EXPECT_EQ(etiqueta->text(), QStringLiteral("sin cambiar"));
    // The integer appears as plain digits in the edit.
    EXPECT_EQ(cliente->text(), QStringLiteral("12"));

    // Both a trailing letter and an empty text make ObtenerDatosDesdeFrame throw EQorExcepcion.
    for (const QString &texto : {QStringLiteral("12x"), QString()}) {
        cliente->setText(texto);
        EXPECT_THROW(r.ObtenerDatosDesdeFrame(), EQorExcepcion) << texto.toStdString();
    }
    // Through GuardarRegistro the same failure is reported instead of thrown: false is returned,
    // the first error names the text, and no row is written.
    cliente->setText(QStringLiteral("12x"));
    EXPECT_FALSE(r.GuardarRegistro());
    EXPECT_TRUE(r.Errores.value(0).contains(QStringLiteral("12x")));
    EXPECT_EQ(Contar(QStringLiteral("prueba_registros")), 0);
}

TEST_P(ControlesEnlazados, FilasDeUnaTablaEnMemoriaYControles)
{
    auto *codigo = Control<QLineEdit>(&formulario, QStringLiteral("codigo"));
    // cantidad is a label, so a row taken from the frame gets nothing from it; this is the 0 seen
    // in Cantidades below.
    auto *cantidad = Control<QLabel>(&formulario, QStringLiteral("cantidad"));
    auto *marcado = Control<QCheckBox>(&formulario, QStringLiteral("marcado"));
    auto *fecha = Control<TQorCajaFecha>(&formulario, QStringLiteral("fecha"));
    auto *notas = Control<QPlainTextEdit>(&formulario, QStringLiteral("notas"));
    auto *cabecera = new ComboDePrueba(QStringLiteral("ref_cabecera"), &formulario);
    cabecera->AddRegistro(QStringLiteral("Primera"), 1, true);
    cabecera->AddRegistro(QStringLiteral("Segunda"), 2, true);

    TQorGPrueba r(&Parametros, &enlace);
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, 0); // empty table, id 0: nothing
    EXPECT_TRUE(r.Lineas->IsEmpty());

    codigo->setText(QStringLiteral("NUEVA"));
    marcado->setChecked(true);
    fecha->setDate(QDate(2024, 7, 1));
    cabecera->setCurrentIndex(1);
    // Id -1 appends a new row, which is marked "I" in calc_accion.
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, -1);
    ASSERT_EQ(r.Lineas->RecordCount(), 1);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("NUEVA"));
    EXPECT_TRUE(r.Lineas->FieldByName(QStringLiteral("marcado")).AsBoolean());
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2024, 7, 1));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger(), 2);

    // Changing a row not stored yet keeps it "I", or it would never be inserted.
    codigo->setText(QStringLiteral("NUEVA2"));
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, 0);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("NUEVA2"));

    // Adds a second row with codigo "GUARDADA", action "C" and id 7, as the later lookup by 7
    // shows.
    r.NuevaLinea(QStringLiteral("GUARDADA"), QStringLiteral("C"), 7);
    r.Lineas->Edit();
    r.Lineas->FieldByName(QStringLiteral("notas")).SetAsString(QStringLiteral("  con blancos  "));
    r.Lineas->FieldByName(QStringLiteral("ref_cabecera")).SetAsInteger(1);
    r.Lineas->Post();
    // Moving to the first row means the load by id 7 must find its own row rather than use the
    // current one.
    r.Lineas->First();
    r.CargarFrameConDatosDeTablaEnMemoria(r.Lineas, 7);
    EXPECT_EQ(codigo->text(), QStringLiteral("GUARDADA"));
    EXPECT_EQ(cantidad->text(), QStringLiteral("2,50")); // a label shows a float column
    // The edit shows the notes trimmed, while the table keeps the blanks.
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("con blancos"));
    EXPECT_EQ(cabecera->currentText(), QStringLiteral("Primera"));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("notas")).AsString(), QStringLiteral("  con blancos  "));

    r.CargarFrameConDatosDeTablaEnMemoria(r.Lineas, 99); // not there: the controls keep what they show
    EXPECT_EQ(codigo->text(), QStringLiteral("GUARDADA"));

    codigo->setText(QStringLiteral("EDITADA"));
    marcado->setChecked(false);
    // Editing a row already marked "C" turns it into "A".
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, 7);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("EDITADA"));
    EXPECT_FALSE(r.Lineas->FieldByName(QStringLiteral("marcado")).AsBoolean());
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("ref_cabecera")).AsInteger(), 1);

    // A standalone combo outside formulario, so the binding never reaches it.
    ComboDePrueba lista(QStringLiteral("lista"), nullptr);
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, 7);
    // Fills lista from Lineas with codigo as text, the row id as data, and cantidad passed per row
    // into Cantidades.
    CargarPSComboBox(r.Lineas, &lista, QStringLiteral("codigo"), QStringLiteral("cantidad"));
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.itemText(0), QStringLiteral("NUEVA2"));
    EXPECT_EQ(lista.itemData(1).toInt(), 7);
    EXPECT_EQ(lista.Cantidades, (QStringList{QStringLiteral("0"), QStringLiteral("2,5")})); // the label gave the first row 0
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("EDITADA")); // current row kept
}

TEST_P(ControlesEnlazados, SinFormularioNoSeHaceNada)
{
    // With no enlace, every transfer between form and record is expected to do nothing: the field
    // keeps its value and the row keeps action "C".
    TQorGPrueba r(&Parametros);
    r.SNombre.SValor = QStringLiteral("igual");
    r.CargarDatosEnFormulario();
    r.ObtenerDatosDesdeFrame();
    EXPECT_EQ(r.SNombre.SValor, QStringLiteral("igual"));
    r.NuevaLinea(QStringLiteral("a"), QStringLiteral("C"), 3);
    r.CargarTablaEnMemoriaConDatosDeFrame(r.Lineas, 3);
    EXPECT_EQ(r.Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("C"));
}

// A password never shows in clear, whatever screen binds it: an edit box
// bound to a password name is in password echo mode (and still gives its
// text back), a label bound to one stays empty.
TEST_P(ControlesEnlazados, UnaPasswordSeEnlazaSoloAUnaCajaOculta)
{
    // Both password names are tried in edits, and "password" also in a label that shares the name.
    auto *clave = Control<QLineEdit>(&formulario, QStringLiteral("calc_password"));
    auto *cifrada = Control<QLineEdit>(&formulario, QStringLiteral("password"));
    auto *etiqueta = Control<QLabel>(&formulario, QStringLiteral("password"));
    auto *nombre = Control<QLineEdit>(&formulario, QStringLiteral("nombre"));
    // MostrarValor is called directly: Columna for the in-memory column, Campo for the record
    // field.
    enlace.MostrarValor(QStringLiteral("calc_password"), TQorTipoCampo::wvString, QStringLiteral("s3creta"),
                        TQorOrigenEnlace::Columna);
    enlace.MostrarValor(QStringLiteral("password"), TQorTipoCampo::wvString, QStringLiteral("x1y2"), TQorOrigenEnlace::Campo);
    enlace.MostrarValor(QStringLiteral("nombre"), TQorTipoCampo::wvString, QStringLiteral("Ana"), TQorOrigenEnlace::Campo);
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    EXPECT_EQ(cifrada->echoMode(), QLineEdit::Password);
    EXPECT_EQ(nombre->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(etiqueta->text().isEmpty());
    // LeerValor fills leido by reference, showing that the hidden edit still returns its text.
    QVariant leido;
    enlace.LeerValor(QStringLiteral("calc_password"), TQorTipoCampo::wvString, leido, TQorOrigenEnlace::Columna);
    EXPECT_EQ(leido.toString(), QStringLiteral("s3creta"));
}

TEST_P(ControlesEnlazados, VariosControlesConElMismoNombreYFramesIncrustados)
{
    auto *uno = Control<QLineEdit>(&formulario, QStringLiteral("nombre"));
    auto *grupo = Control<QWidget>(&formulario, QStringLiteral("grupo"));
    grupo->setLayout(new QVBoxLayout);
    auto *dos = Control<QLineEdit>(grupo, QStringLiteral("nombre")); // nested, same frame: served too
    // incrustado has its own TQorEnlaceWidgets, so the outer enlace is expected to skip widgets
    // under it while still serving those nested in plain containers such as grupo.
    auto *incrustado = Control<QWidget>(&formulario, QStringLiteral("selector"));
    incrustado->setLayout(new QVBoxLayout);
    auto *ajeno = Control<QLineEdit>(incrustado, QStringLiteral("nombre"));
    TQorEnlaceWidgets enlaceIncrustado(incrustado); // the embedded frame binds its own controls
    ajeno->setText(QStringLiteral("del selector"));

    TQorGPrueba r(&Parametros, &enlace);
    r.SNombre.SValor = QStringLiteral("Ana");
    r.CargarDatosEnFormulario();
    EXPECT_EQ(uno->text(), QStringLiteral("Ana"));
    EXPECT_EQ(dos->text(), QStringLiteral("Ana"));
    EXPECT_EQ(ajeno->text(), QStringLiteral("del selector"));

    uno->setText(QStringLiteral("primero"));
    dos->setText(QStringLiteral("último"));
    r.ObtenerDatosDesdeFrame();
    EXPECT_EQ(r.SNombre.SValor, QStringLiteral("último")); // the last control in the tree wins
}

// Instantiates every TEST_P of this fixture through the project's macro.
INSTANCIAR_CON_AMBOS_DRIVERS(ControlesEnlazados);

} // namespace
