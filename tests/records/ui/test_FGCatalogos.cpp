// The catalogue settings dialogs, opened by name as the menus open them, on
// both databases: insert, change, duplicate descriptions, deletions refused
// and done, and each dialog's own checks.
#include "CatalogosDePrueba.h"
#include "FGCatalogos.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorComboBox.h"
#include "QorEjecucionModal.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTiraNotificacion.h"
#include "uMuestraFrame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Created by SetUp for every test. articulos and articulos_stock hold the rows named by tablaUso
// in CasosDelPatron, which make a state, warehouse, size or colour undeletable.
const QStringList kTablas = {"series",         "articulos_estados", "almacenes",      "tallas",
                             "colores",        "tipo_pagos",        "periodicidades", "tipo_gastos",
                             "cuentas_correo", "rutas_sistema",     "locales",        "formato_etiquetas",
                             "tarifas",        "articulos",         "articulos_stock", "usuarios_permisos",
                             "logs"};

// The notification expected when an insert or a change would give a row a description another row
// already has. It is checked only for cases with descripcionUnica.
const QString kRepetida = QStringLiteral("Ya existe un registro con la descripción indicada");

// Opens each catalogue dialog by name through MuestraForm, with a zero-delay timer that runs a
// script on the dialog while it is shown. The dialogs the dialog itself raises are answered from
// the fixture's fields, so a test reads what was asked and said instead of waiting on a user.
class Catalogos : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped or failed base setup leaves no database, so the schema, context and responder
        // are not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(kTablas);
        // The context handed to every dialog: the fixture's connection, the test's folder as local
        // path with its separator, and user 7.
        parametros_.Conexion = Conexion();
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        parametros_.idUsuario = 7;
        // Registers the screens, so MuestraForm can open the names the cases give.
        RegistrarPantallasRegistros();
        // The responder gets the dialogs raised while a test runs and closes each one it gets with
        // an answer.
        AsignarRespondedorDialogos([this](QDialog &d) {
            // A folder dialog is logged by object name. With no folder chosen it is cancelled;
            // otherwise the chosen folder is selected and the dialog accepted.
            if (auto *carpeta = qobject_cast<QFileDialog *>(&d)) {
                carpetas_ << carpeta->objectName();
                if (carpetaElegida_.isEmpty()) {
                    d.done(QDialog::Rejected);
                } else {
                    carpeta->selectFile(carpetaElegida_);
                    d.done(QDialog::Accepted);
                }
                return;
            }
            auto *caja = qobject_cast<QMessageBox *>(&d);
            // Any other dialog must be a message box, or the test fails here.
            ASSERT_NE(caja, nullptr);
            mensajes_ << caja->text();
            // A box offering Yes is a question, answered from the front of respuestas_, and Yes
            // when the list is empty. For example, respuestas_ = {false} answers the next question
            // No and every later one Yes.
            if (caja->standardButtons() & QMessageBox::Yes) {
                const bool si = respuestas_.isEmpty() || respuestas_.takeFirst();
                d.done(si ? QMessageBox::Yes : QMessageBox::No);
            } else {
                // A box without Yes counts as an error or information box. The tests end by
                // expecting errores_ to be empty.
                errores_ << caja->text();
                d.done(QMessageBox::Ok);
            }
        });
    }
    void TearDown() override
    {
        // The responder refers to this fixture's lists, so it is removed before the base teardown.
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    // Opens the dialog through the launcher and runs the script on it while it is shown.
    void Abrir(const QString &nombre, const std::function<void(TFGCatalogo &)> &guion)
    {
        // Set only by the script. It stays false when the timer found another modal widget or
        // none, which the check after MuestraForm reports with the dialog's name.
        bool ejecutado = false;
        // Queued before MuestraForm with zero delay, so it fires once an event loop runs while the
        // dialog is up, and finds it as the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialogo = qobject_cast<TFGCatalogo *>(modal)) {
                EXPECT_TRUE(EsperarEnPantalla(dialogo));   // keys act on a dialog on the screen
                guion(*dialogo);
                ejecutado = true;
                // Closing the dialog lets MuestraForm return and the test go on.
                dialogo->done(0);
            } else if (modal) {
                // Any other modal widget is closed without running the script, so ejecutado stays
                // false.
                modal->close();
            }
        });
        EXPECT_TRUE(MuestraForm(&parametros_, nombre));
        EXPECT_TRUE(ejecutado) << nombre.toStdString();
    }

    // Runs one action; the notification it showed (empty: none).
    static QString Notificacion(TFGCatalogo &d, const std::function<void()> &accion)
    {
        // Cleared first, so text left by an earlier action is not read as this action's.
        d.lbErrores->clear();
        accion();
        return d.lbErrores->text();
    }

    static void Escribir(TFGCatalogo &d, const QString &nombre, const QString &texto)
    {
        // setText skips the box's validator but keeps its maximum length, which is why the
        // key-by-key checks use QTest::keyClicks or Teclear instead.
        auto *edit = qobject_cast<QLineEdit *>(d.Control(nombre));
        ASSERT_NE(edit, nullptr) << nombre.toStdString();
        edit->setText(texto);
    }
    // The boxes are filled in QMap key order, alphabetical by name.
    static void Escribir(TFGCatalogo &d, const QMap<QString, QString> &valores)
    {
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            Escribir(d, it.key(), it.value());
    }
    static void Elegir(TFGCatalogo &d, const QString &nombre, int id)
    {
        // The combo is set by record id, not by row position; an id it lacks fails the test.
        auto *combo = qobject_cast<TQorComboBox *>(d.Control(nombre));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->PosicionaEnRegistro(id));
    }
    // Moves the manager's record set to the row with that description and says whether one was
    // found. The tests then trigger actions that work on that row.
    static bool IrA(TFGCatalogo &d, const QString &descripcion)
    {
        return d.GRegistros()->Registros->Locate(QStringLiteral("descripcion"), descripcion);
    }

    // The first column of the first row, or an invalid QVariant when the query does not open. The
    // callers turn that into 0 or an empty string.
    QVariant Valor(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql, valores))
            return {};
        return q.Campo(0).Value();
    }
    int Filas(const QString &tabla) { return Valor(QStringLiteral("SELECT count(*) FROM ") + tabla).toInt(); }
    // 0 when no row has that description, since the empty result converts to 0. The tests use this
    // to check that a description is gone.
    int IdDe(const QString &tabla, const QString &descripcion)
    {
        return Valor(QStringLiteral("SELECT id FROM ") + tabla + QStringLiteral(" WHERE descripcion = :d"),
                     {{QStringLiteral("d"), descripcion}})
            .toInt();
    }
    // Int values go in as integer columns and everything else as text, so {"predeterminada", 1} is
    // stored as a number. The tests take the result as the new row's id.
    int Insertar(const QString &tabla, const QVariantMap &columnas)
    {
        TQorQuery q(Conexion());
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Int)
                q.Campos.AddInteger(it.key(), it.value().toInt());
            else
                q.Campos.AddString(it.key(), it.value().toString());
        }
        return q.EjecutaInsert(tabla);
    }

    // The context each dialog opens with; MuestraForm is given its address.
    TQorParametros parametros_;
    QStringList mensajes_; // every message box, in order
    QStringList errores_;  // the error and information boxes
    QList<bool> respuestas_; // answers to the next questions (yes when none is left)
    QString carpetaElegida_; // the folder dialog's answer (empty: it is cancelled)
    QStringList carpetas_;   // the folder dialogs shown
};

// ------------------------------------------------- the dialog table -------

struct Caso {
    // The name passed to MuestraForm, the same one the menus use.
    const char *nombre;
    // The title expected in the dialog's AdvSmoothLabel4.
    const char *titulo;
    // The table the dialog stores its rows in, counted and searched by descripcion.
    const char *tabla;
    const char *vacia;             // message of a blank description
    QMap<QString, QString> otros;  // the other boxes a valid row needs
    const char *tablaUso = nullptr; // a row here that uses the record refuses its deletion
    const char *columnaUso = nullptr;
    const char *mensajeUso = nullptr;
    bool descripcionUnica = true;   // the manager refuses a description another row has
};

// Built once, on the first call, and shared by the two pattern tests. Each entry runs the whole
// pattern against its own dialog and table.
const QList<Caso> &CasosDelPatron()
{
    static const QList<Caso> casos = {
        {"FGSeries", "Gestión de Series", "series", "Debe de indicar una serie", {{"prefijo_codigo", "F"}}},
        {"FGArticulosEstados", "Gestión de Estados", "articulos_estados", "Debe de indicar un estado", {}, "articulos",
         "ref_articulo_estado", "No es posible eliminar un estado con artículos vinculados"},
        {"FGAlmacenes", "Gestión de Almacenes", "almacenes", "Debe de indicar un estado", {}, "articulos_stock",
         "ref_almacen", "No es posible eliminar un almacen con artículos vinculados"},
        {"FGTallas", "Gestión de Tallas", "tallas", "Debe de indicar un estado", {}, "articulos_stock", "ref_talla",
         "No es posible eliminar una talla con artículos vinculados"},
        {"FGColores", "Gestión de Colores", "colores", "Debe de indicar un estado", {}, "articulos_stock", "ref_color",
         "No es posible eliminar un color con artículos vinculados"},
        {"FGFormasPago", "Gestión de Formas de Pago", "tipo_pagos", "Debe de indicar un estado", {{"numero_recibos", "2"}}},
        {"FGPeriodicidades", "Gestión de Periodicidades", "periodicidades", "Debe de indicar un estado", {{"cantidad", "3"}}},
        {"FGTipoGastos", "Gestión de Tipos de Gastos", "tipo_gastos", "Debe de indicar una descripción", {}},
        {"FGCuentasCorreo", "Gestión de Cuentas de Correo", "cuentas_correo", "Debe de indicar un nombre de cuenta",
         {{"direccion", "caja@tienda.es"}, {"servidor_smtp", "smtp.tienda.es"}, {"puerto_smtp", "587"}},
         nullptr, nullptr, nullptr, false},
        {"FGLocales", "Gestión de Locales", "locales", "Debe de indicar una descripción", {}},
        {"FGFormatoEtiquetas", "Gestión de Formato de Etiquetas", "formato_etiquetas", "Debe de indicar una descripción",
         {{"alto_papel", "297"}, {"ancho_papel", "210"}, {"margen_superior_papel", "10"}, {"margen_inferior_papel", "10"},
          {"margen_izquierdo_papel", "5"}, {"margen_derecho_papel", "5"}, {"ancho_etiqueta", "70"}, {"alto_etiqueta", "37"},
          {"separacion_vertical_entre_etiquetas", "0"}, {"separacion_horizontal_entre_etiquetas", "0"}}},
        {"FGTarifas", "Gestión de Tarifas", "tarifas", "Debe de indicar un estado", {}},
    };
    return casos;
}

// For each case, one open dialog goes through the pattern in order. Later steps rely on the rows
// Uno and Dos made earlier, so the steps cannot be reordered freely.
TEST_P(Catalogos, ElPatronEnCadaDialogo)
{
    for (const Caso &caso : CasosDelPatron()) {
        SCOPED_TRACE(caso.nombre);
        const QString tabla = QString::fromLatin1(caso.tabla);
        Abrir(QString::fromLatin1(caso.nombre), [&](TFGCatalogo &d) {
            // A freshly opened dialog is not editing: apply is hidden, cancel is disabled and the
            // row menu exists.
            EXPECT_EQ(d.AdvSmoothLabel4->text(), QString::fromUtf8(caso.titulo));
            EXPECT_FALSE(d.EnEdicion());
            EXPECT_FALSE(d.tbAplicarCambios->isVisibleTo(&d));
            EXPECT_FALSE(d.tbCancelar->isEnabled());
            ASSERT_NE(d.PopRegistros, nullptr);

            // A blank description is refused with the dialog's own message.
            Escribir(d, caso.otros);
            // The other boxes are filled, so only the description, made of spaces, is missing.
            // Spaces count as blank, and no row is stored.
            Escribir(d, QStringLiteral("descripcion"), QStringLiteral("   "));
            EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString::fromUtf8(caso.vacia));
            EXPECT_EQ(Filas(tabla), 0);

            for (const QString &descripcion : {QStringLiteral("Uno"), QStringLiteral("Dos")}) {
                // Written again on each pass, because a successful insert puts every box back to
                // its start value.
                Escribir(d, caso.otros);
                Escribir(d, QStringLiteral("descripcion"), descripcion);
                EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
                EXPECT_GT(IdDe(tabla, descripcion), 0);
                EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QString()); // back to the start values
            }
            // The grid shows both new rows straight after the inserts, without reopening the
            // dialog.
            EXPECT_EQ(d.dbgRegistros->model()->rowCount(), 2);

            // A taken description is refused and the values stay (account
            // names may repeat: their own test shows it).
            if (caso.descripcionUnica) {
                // Only for tables with unique descriptions. Taking Uno again is refused, the row
                // count stays 2, and the typed text stays in the box.
                Escribir(d, caso.otros);
                Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Uno"));
                EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), kRepetida);
                EXPECT_EQ(Filas(tabla), 2);
                EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QStringLiteral("Uno"));
            }

            // Change a row; its own description is accepted, another's is not.
            ASSERT_TRUE(IrA(d, QStringLiteral("Dos")));
            // Showing the row starts editing: the grid and the exit button are locked, and each
            // box of otros is filled from the stored row.
            d.acVisualizar->trigger();
            EXPECT_TRUE(d.EnEdicion());
            EXPECT_FALSE(d.dbgRegistros->isEnabled());
            EXPECT_FALSE(d.tbSalir->isEnabled());
            EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QStringLiteral("Dos"));
            for (auto it = caso.otros.cbegin(); it != caso.otros.cend(); ++it)
                EXPECT_FALSE(d.Texto(it.key()).isEmpty()) << it.key().toStdString();
            // Applying with the row's own description does not count as a duplicate of itself, so
            // it passes and editing ends.
            EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());
            EXPECT_FALSE(d.EnEdicion());
            d.acVisualizar->trigger();
            if (caso.descripcionUnica) {
                Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Uno"));
                // Refused with the same text as an insert, and editing goes on so the user can
                // change it.
                EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), kRepetida);
                EXPECT_TRUE(d.EnEdicion());
            }
            // The old description is gone and the new one has an id, kept in dos for the deletion
            // below.
            Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Dos bis"));
            EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());
            EXPECT_EQ(IdDe(tabla, QStringLiteral("Dos")), 0);
            const int dos = IdDe(tabla, QStringLiteral("Dos bis"));
            EXPECT_GT(dos, 0);

            // Escape does not drop an edit; cancel asks, and stores nothing.
            d.acVisualizar->trigger();
            Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Tres"));
            // Escape during an edit neither closes the dialog nor drops what was typed.
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QStringLiteral("Tres"));
            mensajes_.clear();
            // mensajes_ is emptied first, so after cancel it must hold only the cancel question,
            // answered Yes.
            respuestas_ = {true};
            d.tbCancelar->click();
            EXPECT_EQ(mensajes_, QStringList{TFGCatalogo::kPreguntaCancelar});
            // Cancel ends editing, and Tres is never stored.
            EXPECT_FALSE(d.EnEdicion());
            EXPECT_EQ(IdDe(tabla, QStringLiteral("Tres")), 0);

            // A row in use stays.
            const int uno = IdDe(tabla, QStringLiteral("Uno"));
            // Only for cases with a using table. A row there points at Uno's id, and deleting Uno
            // must then show the case's usage message and keep the row.
            if (caso.tablaUso) {
                ASSERT_GT(Insertar(QString::fromLatin1(caso.tablaUso), {{QString::fromLatin1(caso.columnaUso), uno}}), 0);
                ASSERT_TRUE(IrA(d, QStringLiteral("Uno")));
                // Yes is queued in case the deletion asks first, so it is the use check that stops
                // it, not a No.
                respuestas_ = {true};
                EXPECT_EQ(Notificacion(d, [&] { d.acEliminar->trigger(); }), QString::fromUtf8(caso.mensajeUso));
                EXPECT_EQ(IdDe(tabla, QStringLiteral("Uno")), uno);
            }

            // A free row goes after the question, not before.
            ASSERT_TRUE(IrA(d, QStringLiteral("Dos bis")));
            // Answered No, the deletion question is the only box shown and the row keeps its id.
            mensajes_.clear();
            respuestas_ = {false};
            d.acEliminar->trigger();
            EXPECT_EQ(mensajes_, QStringList{TFGCatalogo::kPreguntaEliminar});
            EXPECT_EQ(IdDe(tabla, QStringLiteral("Dos bis")), dos);
            // Answered Yes, the row is deleted and Uno is the grid's only row.
            respuestas_ = {true};
            d.acEliminar->trigger();
            EXPECT_EQ(IdDe(tabla, QStringLiteral("Dos bis")), 0);
            EXPECT_EQ(d.dbgRegistros->model()->rowCount(), 1);
            // errores_ is never cleared, so this covers every case run so far.
            EXPECT_TRUE(errores_.isEmpty()) << errores_.join(QLatin1Char('|')).toStdString();
        });
    }
}

// From the keyboard, in every dialog of the pattern: Enter in the new-record
// boxes inserts the record; Enter on the grid shows the row and Enter then
// applies the change; leaving with a new record typed and not inserted asks
// first ("No" keeps the typing, "Sí" leaves without storing it), and with
// nothing typed it leaves without a word.
TEST_P(Catalogos, IntroInsertaYAplicaYEscapePreguntaPorElRegistroTecleado)
{
    // Each case opens its dialog twice: once to leave it empty with Escape, and once to insert,
    // edit and leave with a record typed.
    for (const Caso &caso : CasosDelPatron()) {
        SCOPED_TRACE(caso.nombre);
        const QString tabla = QString::fromLatin1(caso.tabla);
        const QString nombre = QString::fromLatin1(caso.nombre);
        // Emptied per case, so the empty-leave check sees only this case's boxes.
        mensajes_.clear();
        bool cerrado = false;
        Abrir(nombre, [&](TFGCatalogo &d) {
            // With nothing typed, Escape closes the dialog and no box is shown.
            PulsarTecla(&d, Qt::Key_Escape);
            cerrado = !d.isVisible();
        });
        EXPECT_TRUE(cerrado);
        EXPECT_EQ(mensajes_, QStringList());

        // The flags start at the failing values, so a script cut short by an ASSERT makes the two
        // checks after Abrir fail.
        bool cerradoTrasNo = true, cerradoTrasSi = false;
        Abrir(nombre, [&](TFGCatalogo &d) {
            // Teclear types key by key, so each box's own key handling and validator act as they
            // would for a user.
            for (auto it = caso.otros.cbegin(); it != caso.otros.cend(); ++it)
                Teclear(d, it.key(), it.value());
            Teclear(d, QStringLiteral("descripcion"), QStringLiteral("Uno"));
            // Return in a new-record box inserts the row and resets the boxes.
            PulsarTecla(&d, Qt::Key_Return);
            const int uno = IdDe(tabla, QStringLiteral("Uno"));
            EXPECT_GT(uno, 0);
            EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QString());   // back to the start values

            ASSERT_TRUE(IrA(d, QStringLiteral("Uno")));
            // With the grid focused, Return opens the located row for editing. After retyping, a
            // second Return applies the change and keeps the id.
            d.dbgRegistros->setFocus();
            PulsarTecla(&d, Qt::Key_Return);
            EXPECT_TRUE(d.EnEdicion());
            Teclear(d, QStringLiteral("descripcion"), QStringLiteral("Uno bis"));
            PulsarTecla(&d, Qt::Key_Return);
            EXPECT_FALSE(d.EnEdicion());
            EXPECT_EQ(IdDe(tabla, QStringLiteral("Uno bis")), uno);

            // A new description is typed but not inserted, so Escape now asks before leaving.
            Teclear(d, QStringLiteral("descripcion"), QStringLiteral("Dos"));
            mensajes_.clear();
            // Answered No, the dialog stays open and the typing is kept.
            respuestas_ = {false};
            PulsarTecla(&d, Qt::Key_Escape);
            EXPECT_EQ(mensajes_, QStringList{TFGCatalogo::kPreguntaCancelar});
            cerradoTrasNo = !d.isVisible();
            EXPECT_EQ(d.Texto(QStringLiteral("descripcion")), QStringLiteral("Dos"));
            // Answered Yes, the dialog leaves without storing Dos.
            respuestas_ = {true};
            PulsarTecla(&d, Qt::Key_Escape);
            cerradoTrasSi = !d.isVisible();
        });
        EXPECT_FALSE(cerradoTrasNo);
        EXPECT_TRUE(cerradoTrasSi);
        EXPECT_EQ(IdDe(tabla, QStringLiteral("Dos")), 0);
        // Only the renamed Uno bis is left.
        EXPECT_EQ(Filas(tabla), 1);
        EXPECT_TRUE(errores_.isEmpty()) << errores_.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(Catalogos, RejillaConSusColumnas)
{
    // Series A is stored as the default, so its check box must show Checked.
    Insertar(QStringLiteral("series"), {{QStringLiteral("descripcion"), QStringLiteral("A")}, {QStringLiteral("predeterminada"), 1}});
    Insertar(QStringLiteral("formato_etiquetas"), {{QStringLiteral("descripcion"), QStringLiteral("A4")}});
    {
        // The paper size is set by SQL after the insert: 210 wide by 297 high.
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("UPDATE formato_etiquetas SET ancho_papel = 210, alto_papel = 297"));
    }
    // Titles of the visible columns in on-screen order. logicalIndex maps each visual position to
    // its model column, and hidden columns are skipped.
    const auto titulos = [](TFGCatalogo &d) {
        QStringList t;
        const auto *cabecera = d.dbgRegistros->horizontalHeader();
        for (int v = 0; v < cabecera->count(); ++v) {
            const int logica = cabecera->logicalIndex(v);
            if (!d.dbgRegistros->isColumnHidden(logica))
                t << d.dbgRegistros->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return t;
    };
    Abrir(QStringLiteral("FGSeries"), [&](TFGCatalogo &d) {
        EXPECT_EQ(titulos(d), (QStringList{"Predeterminada", "Serie", "Prefijo", "Descripción"}));
        const QAbstractItemModel *m = d.dbgRegistros->model();
        // The first visual column holds the default flag as a check state, Checked for series A.
        const int columna = d.dbgRegistros->horizontalHeader()->logicalIndex(0);
        EXPECT_EQ(m->data(m->index(0, columna), Qt::CheckStateRole).toInt(), Qt::Checked);
    });
    Abrir(QStringLiteral("FGFormatoEtiquetas"), [&](TFGCatalogo &d) {
        EXPECT_EQ(titulos(d), (QStringList{"Descripción", "Papel", "Etiqueta"}));
        const QAbstractItemModel *m = d.dbgRegistros->model();
        // The paper column joins width and height with an X, so ancho_papel 210 and alto_papel 297
        // show as 210X297.
        EXPECT_EQ(m->data(m->index(0, d.dbgRegistros->horizontalHeader()->logicalIndex(1))).toString(), QStringLiteral("210X297"));
    });
}

TEST_P(Catalogos, RejillaMuestraTitulosYTextosEnteros)
{
    // Long texts in each grid, so a column narrower than its content would show up.
    Insertar(QStringLiteral("tipo_pagos"), {{QStringLiteral("descripcion"), QStringLiteral("RECIBO DOMICILIADO")}});
    Insertar(QStringLiteral("series"), {{QStringLiteral("descripcion"), QStringLiteral("GENERAL")}});
    for (const char *nombre : {"FGFormasPago", "FGSeries"}) {
        SCOPED_TRACE(nombre);
        Abrir(QString::fromLatin1(nombre), [&](TFGCatalogo &d) {
            const QHeaderView *cabecera = d.dbgRegistros->horizontalHeader();
            // Every visible column except the last on screen must be at least as wide as both its
            // title's and its content's size hints.
            for (int v = 0; v + 1 < cabecera->count(); ++v) {
                const int logica = cabecera->logicalIndex(v);
                if (d.dbgRegistros->isColumnHidden(logica))
                    continue;
                const QString titulo = d.dbgRegistros->model()->headerData(logica, Qt::Horizontal).toString();
                EXPECT_GE(d.dbgRegistros->columnWidth(logica), cabecera->sectionSizeHint(logica)) << titulo.toStdString();
                // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so
                // the view is cast to the base to call it.
                EXPECT_GE(d.dbgRegistros->columnWidth(logica), static_cast<QAbstractItemView *>(d.dbgRegistros)->sizeHintForColumn(logica))
                    << titulo.toStdString();
            }
        });
    }
}

TEST_P(Catalogos, CajasDeTextoNoAdmitenMasDeLoQueCabe)
{
    Abrir(QStringLiteral("FGSeries"), [&](TFGCatalogo &d) {
        auto *prefijo = qobject_cast<QLineEdit *>(d.Control(QStringLiteral("prefijo_codigo")));
        // Of twelve keys typed into the prefix box, only the first ten are kept, its maximum
        // length.
        QTest::keyClicks(prefijo, QStringLiteral("ABCDEFGHIJKL"));
        EXPECT_EQ(prefijo->text(), QStringLiteral("ABCDEFGHIJ"));
        // 150 characters set at once are cut to 100, and the row with them still inserts.
        Escribir(d, QStringLiteral("descripcion"), QString(150, QLatin1Char('x')));
        EXPECT_EQ(d.Texto(QStringLiteral("descripcion")).size(), 100);
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
    });
    // The stored prefix is the ten characters the box kept.
    EXPECT_EQ(Valor(QStringLiteral("SELECT prefijo_codigo FROM series")).toString(), QStringLiteral("ABCDEFGHIJ"));
}

// ------------------------------------------------------ series -------------

TEST_P(Catalogos, SerieMarcadaComoPredeterminada)
{
    // A starts as the default and B does not.
    const int a = Insertar(QStringLiteral("series"), {{QStringLiteral("descripcion"), QStringLiteral("A")}, {QStringLiteral("predeterminada"), 1}});
    const int b = Insertar(QStringLiteral("series"), {{QStringLiteral("descripcion"), QStringLiteral("B")}});
    Abrir(QStringLiteral("FGSeries"), [&](TFGCatalogo &d) {
        auto &series = static_cast<TFGSeries &>(d);
        ASSERT_TRUE(IrA(d, QStringLiteral("A")));
        series.acMarcarPredeterminada->trigger(); // already the default: no question
        EXPECT_TRUE(mensajes_.isEmpty());
        ASSERT_TRUE(IrA(d, QStringLiteral("B")));
        respuestas_ = {true};
        // Marking a row that is not the default asks first; answered Yes, the default moves.
        series.acMarcarPredeterminada->trigger();
        EXPECT_EQ(mensajes_, QStringList{QStringLiteral("Desea marcar el registro seleccionado como Predeterminado?")});
    });
    // Afterwards only B is the default: marking B cleared A.
    EXPECT_EQ(Valor(QStringLiteral("SELECT predeterminada FROM series WHERE id = :i"), {{"i", a}}).toInt(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT predeterminada FROM series WHERE id = :i"), {{"i", b}}).toInt(), 1);
}

// --------------------------------------------------- payment methods -------

TEST_P(Catalogos, FormasDePago)
{
    Abrir(QStringLiteral("FGFormasPago"), [&](TFGCatalogo &d) {
        // A new payment method starts at one receipt, with zero days between receipts.
        EXPECT_EQ(d.Texto(QStringLiteral("numero_recibos")), QStringLiteral("1"));
        EXPECT_EQ(d.Texto(QStringLiteral("dias_entre_recibos")), QStringLiteral("0"));
        Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Giro"));
        // Zero receipts is refused with its own message, and nothing is stored.
        Escribir(d, QStringLiteral("numero_recibos"), QStringLiteral("0"));
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }),
                  QStringLiteral("El numero de recibos debe ser mayor de 0"));
        EXPECT_EQ(Filas(QStringLiteral("tipo_pagos")), 0);

        // Empty boxes take the defaults; the switches go into their columns.
        Escribir(d, QStringLiteral("numero_recibos"), QString());
        // Emptied boxes are stored as the defaults, one receipt and zero days, which the checks
        // after the dialog read.
        Escribir(d, QStringLiteral("dias_entre_recibos"), QString());
        d.findChild<QCheckBox *>(QStringLiteral("sldmetalico"))->setChecked(true);
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        // The insert resets the switch even though metalico was stored as 1.
        EXPECT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("sldmetalico"))->isChecked());

        ASSERT_TRUE(IrA(d, QStringLiteral("Giro")));
        d.acVisualizar->trigger();
        // Showing the row sets the switch from the stored column, and the TPV switch set here goes
        // in with the change.
        EXPECT_TRUE(d.findChild<QCheckBox *>(QStringLiteral("sldmetalico"))->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("sldTPV"))->isChecked());
        d.findChild<QCheckBox *>(QStringLiteral("sldTPV"))->setChecked(true);
        EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());

        // Typing: digits only.
        auto *recibos = qobject_cast<QLineEdit *>(d.Control(QStringLiteral("numero_recibos")));
        // Typed key by key, the letter and the minus in 1a2- are dropped, leaving 12. This text is
        // never stored.
        recibos->clear();
        QTest::keyClicks(recibos, QStringLiteral("1a2-"));
        EXPECT_EQ(recibos->text(), QStringLiteral("12"));
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT numero_recibos FROM tipo_pagos")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT dias_entre_recibos FROM tipo_pagos")).toInt(), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT metalico FROM tipo_pagos")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT mostrar_en_tpv FROM tipo_pagos")).toInt(), 1);
}

// --------------------------------------------------- e-mail accounts -------

TEST_P(Catalogos, CuentasDeCorreo)
{
    Abrir(QStringLiteral("FGCuentasCorreo"), [&](TFGCatalogo &d) {
        // Two security levels, with none first and selected on a new account; activa reads ACTIVA.
        auto *seguridad = qobject_cast<TQorComboBox *>(d.Control(QStringLiteral("seguridad")));
        ASSERT_EQ(seguridad->count(), 2);
        EXPECT_EQ(seguridad->itemText(0), QStringLiteral("Ninguna"));
        EXPECT_EQ(seguridad->itemText(1), QStringLiteral("SSL/TSL"));
        EXPECT_EQ(seguridad->currentText(), QStringLiteral("Ninguna"));
        EXPECT_EQ(d.Texto(QStringLiteral("activa")), QStringLiteral("ACTIVA"));

        // The checks, in order: each filled box moves on to the next message.
        const QList<QPair<QString, QString>> pasos = {
            {QStringLiteral("descripcion"), QStringLiteral("Debe de indicar un nombre de cuenta")},
            {QStringLiteral("direccion"), QStringLiteral("Debe de indicar una dirección válida")},
            {QStringLiteral("servidor_smtp"), QStringLiteral("Debe de indicar un servidor SMTP")},
            {QStringLiteral("puerto_smtp"), QStringLiteral("Debe de indicar un puerto")}};
        for (const auto &[caja, mensaje] : pasos) {
            EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), mensaje);
            Escribir(d, caja, caja == QLatin1String("puerto_smtp") ? QStringLiteral("465") : QStringLiteral("x@y.es"));
        }
        Escribir(d, QStringLiteral("descripcion"), QStringLiteral("Ventas"));
        Elegir(d, QStringLiteral("seguridad"), 1);
        auto *clave = qobject_cast<QLineEdit *>(d.Control(QStringLiteral("calc_password")));
        // The password box hides its text, and the column then holds CifrarTexto of it with
        // kClaveCifradoPasswords.
        EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
        clave->setText(QStringLiteral("s3creta"));
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        EXPECT_EQ(Valor(QStringLiteral("SELECT seguridad FROM cuentas_correo")).toInt(), 1);
        EXPECT_EQ(Valor(QStringLiteral("SELECT password FROM cuentas_correo")).toString(),
                  CifrarTexto(QStringLiteral("s3creta"), kClaveCifradoPasswords));

        // Names may repeat: two accounts called "Compras".
        for (const char *direccion : {"c1@y.es", "c2@y.es"}) {
            // Two accounts named Compras, with different addresses, both insert.
            Escribir(d, {{"descripcion", "Compras"}, {"direccion", direccion}, {"servidor_smtp", "s"}, {"puerto_smtp", "25"}});
            EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        }
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM cuentas_correo WHERE descripcion = 'Compras'")).toInt(), 2);

        // A shown account never puts its password back in a box; an empty box keeps it.
        ASSERT_TRUE(IrA(d, QStringLiteral("Ventas")));
        d.acVisualizar->trigger();
        // Showing the account leaves the password box empty, and the hidden password value is not
        // the plain text.
        EXPECT_EQ(clave->text(), QString());
        EXPECT_NE(d.ValorOculto(QStringLiteral("password")).toString(), QStringLiteral("s3creta"));
        EXPECT_EQ(d.Texto(QStringLiteral("seguridad")), QStringLiteral("SSL/TSL"));
        // Only the user field changes. With the password box empty, applying keeps the stored
        // cipher.
        Escribir(d, QStringLiteral("usuario"), QStringLiteral("ventas"));
        EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());
        const QVariantMap ventas = {{QStringLiteral("d"), QStringLiteral("Ventas")}};
        EXPECT_EQ(Valor(QStringLiteral("SELECT password FROM cuentas_correo WHERE descripcion = :d"), ventas).toString(),
                  CifrarTexto(QStringLiteral("s3creta"), kClaveCifradoPasswords));
        d.acVisualizar->trigger();
        // A typed password replaces the stored one, enciphered the same way.
        clave->setText(QStringLiteral("nueva"));
        EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());
        EXPECT_EQ(Valor(QStringLiteral("SELECT password FROM cuentas_correo WHERE descripcion = :d"), ventas).toString(),
                  CifrarTexto(QStringLiteral("nueva"), kClaveCifradoPasswords));

        // The support account is only ever one.
        auto &cuentas = static_cast<TFGCuentasCorreo &>(d);
        ASSERT_TRUE(IrA(d, QStringLiteral("Ventas")));
        // Marking support on Ventas and then on a Compras row asks nothing. Afterwards only
        // Compras has soporte = 1, so the second mark took the flag from Ventas.
        cuentas.acMarcarSoporte->trigger();
        ASSERT_TRUE(IrA(d, QStringLiteral("Compras")));
        cuentas.acMarcarSoporte->trigger();
        EXPECT_TRUE(mensajes_.isEmpty());
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM cuentas_correo WHERE soporte = 1")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT descripcion FROM cuentas_correo WHERE soporte = 1")).toString(),
              QStringLiteral("Compras"));
}

TEST_P(Catalogos, ClaveDeCifradoEsUnAjuste)
{
    {
        // Written inside a block, so QSettings is destroyed and its value saved before the dialog
        // opens.
        QSettings ini(parametros_.RutaConfigIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("CONFIG/CLAVE_CIFRADO_PASSWORDS"), 12345);
    }
    Abrir(QStringLiteral("FGCuentasCorreo"), [&](TFGCatalogo &d) {
        Escribir(d, {{"descripcion", "C"}, {"direccion", "c@y.es"}, {"servidor_smtp", "s"}, {"puerto_smtp", "25"},
                     {"calc_password", "clave"}});
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
    });
    // The password is enciphered with the key set in the INI instead of kClaveCifradoPasswords.
    EXPECT_EQ(Valor(QStringLiteral("SELECT password FROM cuentas_correo")).toString(), CifrarTexto(QStringLiteral("clave"), 12345));
}

// ------------------------------------------------------ system paths -------

TEST_P(Catalogos, RutasDelSistema)
{
    // An existing folder, plus a stored path of kind documentos, in lower case and ending in '/'.
    QDir(Carpeta()).mkpath(QStringLiteral("docs"));
    const QString existente = Carpeta() + QStringLiteral("/docs");
    Insertar(QStringLiteral("rutas_sistema"),
             {{QStringLiteral("descripcion"), QStringLiteral("documentos")}, {QStringLiteral("ruta"), existente + "/"}});
    Abrir(QStringLiteral("FGRutasSistema"), [&](TFGCatalogo &d) {
        // This dialog has no row menu. Its description is a combo of path kinds that starts
        // unselected, at id -1.
        EXPECT_EQ(d.PopRegistros, nullptr);
        auto *tipo = qobject_cast<TQorComboBox *>(d.Control(QStringLiteral("descripcion")));
        QStringList tipos;
        for (int i = 0; i < tipo->count(); ++i)
            tipos << tipo->itemText(i);
        EXPECT_EQ(tipos, (QStringList{"-SELECCIONAR-", "DOCUMENTOS", "LISTADOS", "ACTUALIZACION", "APP_SERVER", "BACKUPS"}));
        EXPECT_EQ(tipo->GetId(), -1);

        // The checks run in order: kind, then path, then a kind already stored. DOCUMENTOS (id 1)
        // is refused because the lower-case documentos row exists.
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QStringLiteral("Debe de indicar un tipo"));
        Elegir(d, QStringLiteral("descripcion"), 1);
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QStringLiteral("Debe de indicar una ruta"));
        Escribir(d, QStringLiteral("ruta"), existente);
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QStringLiteral("Ya existe una ruta del tipo indicado"));

        // A folder that is not there asks; no stops, yes stores it with its delimiter.
        const QString falta = Carpeta() + QStringLiteral("/no_existe");
        // Id 5 is BACKUPS, the kind the stored row is read back by below.
        Elegir(d, QStringLiteral("descripcion"), 5);
        Escribir(d, QStringLiteral("ruta"), falta);
        // Answered No, the insert stops after the question and one row is left. Answered Yes, the
        // path is stored with the platform separator added.
        respuestas_ = {false};
        d.tbInsertarRegistro->click();
        EXPECT_EQ(mensajes_, QStringList{QStringLiteral("La ruta indicada no es accesible ¿Desea continuar?")});
        EXPECT_EQ(Filas(QStringLiteral("rutas_sistema")), 1);
        respuestas_ = {true};
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        EXPECT_EQ(Valor(QStringLiteral("SELECT ruta FROM rutas_sistema WHERE descripcion = 'BACKUPS'")).toString(),
                  falta + QDir::separator());

        // The folder button puts the chosen folder in, with its delimiter;
        // cancelled, it leaves the path alone.
        Escribir(d, QStringLiteral("ruta"), QStringLiteral("escrita"));
        auto *buscar = d.findChild<QToolButton *>(QStringLiteral("tbBuscarClientes"));
        ASSERT_NE(buscar, nullptr);
        // First press: no folder is chosen, the dialog is cancelled, and the typed text escrita
        // stays.
        buscar->click();
        EXPECT_EQ(d.Texto(QStringLiteral("ruta")), QStringLiteral("escrita"));
        // The second press selects the existing folder, which lands with a separator at its end.
        // Both presses showed fdSeleccionarRuta.
        carpetaElegida_ = existente;
        buscar->click();
        EXPECT_EQ(carpetas_, (QStringList{"fdSeleccionarRuta", "fdSeleccionarRuta"}));
        EXPECT_EQ(d.Texto(QStringLiteral("ruta")), existente + QDir::separator());
        Escribir(d, QStringLiteral("ruta"), QString());

        // A shown path keeps its kind, whatever its letter case; the list is locked.
        ASSERT_TRUE(IrA(d, QStringLiteral("documentos")));
        // Emitting the grid's doubleClicked on the current row opens it for editing, as a double
        // click does.
        d.dbgRegistros->doubleClicked(d.dbgRegistros->currentIndex());
        ASSERT_TRUE(d.EnEdicion());
        // While editing, the kind is locked and shows DOCUMENTOS even though it is stored as
        // documentos. Applying unlocks it.
        EXPECT_FALSE(tipo->isEnabled());
        EXPECT_EQ(tipo->GetId(), 1);
        Escribir(d, QStringLiteral("ruta"), existente + QStringLiteral("/"));
        EXPECT_EQ(Notificacion(d, [&] { d.tbAplicarCambios->click(); }), QString());
        EXPECT_TRUE(tipo->isEnabled());
    });
    EXPECT_EQ(Filas(QStringLiteral("rutas_sistema")), 2);
    // Two rows in the end, and the edited row's kind still reads DOCUMENTOS whatever its letter
    // case.
    EXPECT_EQ(Valor(QStringLiteral("SELECT upper(descripcion) FROM rutas_sistema WHERE ruta = :r"),
                    {{QStringLiteral("r"), existente + QStringLiteral("/")}})
                  .toString(),
              QStringLiteral("DOCUMENTOS"));
}

// ----------------------------------------------------- label formats -------

TEST_P(Catalogos, FormatoDeEtiquetasMensajes)
{
    // The messages in the dialog's check order; each click reports the first empty box.
    const QList<QPair<QString, QString>> pasos = {
        {"descripcion", "Debe de indicar una descripción"},
        {"alto_papel", "Debe de indicar el alto del papel"},
        {"ancho_papel", "Debe de indicar el ancho del papel"},
        {"margen_superior_papel", "Debe de indicar el margen superior del papel"},
        {"margen_inferior_papel", "Debe de indicar el margen inferior del papel"},
        {"margen_izquierdo_papel", "Debe de indicar el margen izquierdo del papel"},
        {"margen_derecho_papel", "Debe de indicar el margen derecho del papel"},
        {"ancho_etiqueta", "Debe de indicar el ancho de la etiqueta"},
        {"alto_etiqueta", "Debe de indicar el alto de la etiqueta"},
        {"separacion_vertical_entre_etiquetas", "Debe de indicar la separacion vertical de la etiqueta"},
        {"separacion_horizontal_entre_etiquetas", "Debe de indicar la separacion orizontal de la etiqueta"}};
    Abrir(QStringLiteral("FGFormatoEtiquetas"), [&](TFGCatalogo &d) {
        for (const auto &[caja, mensaje] : pasos) {
            EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), mensaje);
            // The description gets A4 and every measure 2,5, so the final click inserts.
            Escribir(d, caja, caja == QLatin1String("descripcion") ? QStringLiteral("A4") : QStringLiteral("2,5"));
        }
        EXPECT_EQ(Notificacion(d, [&] { d.tbInsertarRegistro->click(); }), QString());

        // Measures are typed as decimals with a comma.
        auto *alto = qobject_cast<QLineEdit *>(d.Control(QStringLiteral("alto_papel")));
        // Typed key by key, the x is dropped, the first point becomes the decimal comma and the
        // second point is dropped, so 29x7.5.1 reads 297,51.
        QTest::keyClicks(alto, QStringLiteral("29x7.5.1"));
        EXPECT_EQ(alto->text(), QStringLiteral("297,51"));
    });
    // The last measure, typed as 2,5, is stored as the number 2.5.
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT separacion_horizontal_entre_etiquetas FROM formato_etiquetas")).toDouble(), 2.5);
}

// Each Catalogos test runs once for every database driver the macro instantiates.
INSTANCIAR_CON_AMBOS_DRIVERS(Catalogos);

} // namespace
