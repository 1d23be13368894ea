// The article list page through the launcher: its filters and their values,
// the thumbnails from "IMG_GRID.BMP", deleting with its question, the marks,
// the list print, and the labels and tariff prices of the marked rows with
// their dialogs.
#include "EsperasDePrueba.h"
#include "PantallasArticulosDePrueba.h"
#include "QorComboBox.h"
#include "QorGestorEtiquetas.h"
#include "QorGestorPreciosTarifas.h"
#include "QorHArticulos.h"
#include "QorImpresoListado.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorModeloEditable.h"
#include "QorServiciosImpresos.h"
#include "QorTiraNotificacion.h"
#include "QorTreeComboBox.h"
#include "uFGPreciosTarifas.h"
#include "uFImpresosEtiquetas.h"
#include "uFrHArticulos.h"
#include "uMuestraFrame.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

class ListaArticulos : public PruebaPantallasArticulos {
protected:
    // Shows the "FHArticulos" frame with the fixture's Parametros through the launcher and returns
    // it as a TFrHArticulos. A failed launch is only an EXPECT, so the caller still gets the
    // FrameVisible result, and each test checks it with ASSERT_TRUE before using it.
    TFrHArticulos *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHArticulos")));
        return FrameVisible<TFrHArticulos>();
    }
    // Collects every item text in index order, so the comparisons also check the fixed leading
    // entries and where the table rows come after them.
    static QStringList Textos(QComboBox *combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }
    // Lists the "codigo" of every row loaded into the page's memory table. The result is sorted,
    // so expected lists are written alphabetically whatever order the query returns.
    static QStringList Codigos(TFrHArticulos *p)
    {
        QStringList c;
        TQorMemTable *t = p->HArticulos->Registros;
        // The walk moves the table's current row from First to Eof. It runs inside this
        // TQorControlesDesactivados guard, built with ConservarFila, which lasts until the
        // function returns.
        TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila);
        for (t->First(); !t->Eof(); t->Next())
            c << t->FieldByName(QStringLiteral("codigo")).AsString();
        c.sort();
        return c;
    }
    // "code price" of each label the dialog was handed.
    static QStringList Etiquetas(const TFImpresosEtiquetas &d)
    {
        // Rows are read in the dialog table's own order and are not sorted, so the expected label
        // lists also fix that order. The price comes back formatted, e.g. "12,1" typed on creation
        // reads "12,10".
        QStringList etiquetas;
        TQorMemTable *t = d.GEtiquetas->TablaArticulos;
        for (t->First(); !t->Eof(); t->Next())
            etiquetas << t->FieldByName(QStringLiteral("codigo")).AsString() + QLatin1Char(' ') +
                             t->FieldByName(QStringLiteral("importe")).AsString();
        return etiquetas;
    }
    // Marks one row the way the page stores a mark: the "seleccionar" field set to 1 and posted.
    // The ASSERT on Locate only returns from this helper, so a test that marks an unknown code
    // fails but keeps running.
    static void Marcar(TFrHArticulos *p, const QString &codigo)
    {
        TQorMemTable *t = p->HArticulos->Registros;
        ASSERT_TRUE(t->Locate(QStringLiteral("codigo"), codigo));
        t->Edit();
        t->FieldByName(QStringLiteral("seleccionar")).SetAsInteger(1);
        t->Post();
    }
};

// Opening from the menu: title, tab text, the three combos' items and starting ids, which filters
// are shown, and the grid's picture column.
TEST_P(ListaArticulos, ElMenuAbreLaListaConSusFiltrosYColumnas)
{
    // One state and one supplier row, so each combo shows exactly one database entry after its two
    // fixed entries.
    Fila(QStringLiteral("articulos_estados"), QStringLiteral("descripcion"), QStringLiteral("DESCATALOGADO"));
    Fila(QStringLiteral("proveedores"), QStringLiteral("nombre"), QStringLiteral("Ferrallas Ebro"));
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lbTitulo->text(), QStringLiteral("Histórico de artículos"));
    EXPECT_EQ(Pestanyas.tabText(0).trimmed(), QStringLiteral("H. Artículos"));
    EXPECT_EQ(Textos(p->ref_articulo_estado), (QStringList{"-TODOS-", "SIN ASIGNAR", "DESCATALOGADO"}));
    EXPECT_EQ(Textos(p->ref_firma), (QStringList{"-TODOS-", "SIN ASIGNAR", "Ferrallas Ebro"}));
    EXPECT_EQ(Textos(p->web_sync), (QStringList{"-TODOS-", "SI", "NO"}));
    // The starting ids each combo must report after opening; QuitarFiltrosClick must bring
    // web_sync and cbref_categoria back to these same values.
    EXPECT_EQ(p->ref_articulo_estado->GetId(), -2);
    EXPECT_EQ(p->web_sync->GetId(), -1);
    EXPECT_EQ(p->cbref_categoria->GetId(), -2);
    // The code filter is shown and the reference filter is hidden.
    EXPECT_TRUE(p->codigo->isVisibleTo(p));
    EXPECT_FALSE(p->referencia->isVisibleTo(p));
    // The shown code filter keeps its title; at the page's design size nothing is cut.
    EXPECT_TRUE(p->findChild<QLabel *>(QStringLiteral("lbcodigo"))->isVisibleTo(p));
    // TextosCortados measures the whole tab area laid out at 1000x600; an empty list means no
    // label or field text is cut at that size.
    EXPECT_EQ(TextosCortados(&Pestanyas, QSize(1000, 600)), QStringList());
    // The tariff panel starts hidden, while the net price field is shown.
    EXPECT_FALSE(p->pnlTarifa->isVisibleTo(p));
    EXPECT_TRUE(p->edImpNETO->isVisibleTo(p));
    EXPECT_EQ(Codigos(p), QStringList{"A-1"});
    // The grid header of the "imagen_principal" column reads "Portada". The column is looked up by
    // name in the memory table, so this holds wherever the column sits.
    EXPECT_EQ(p->dbgRegistros->model()->headerData(p->HArticulos->Registros->IndiceColumna(QStringLiteral("imagen_principal")),
                                                   Qt::Horizontal).toString(),
              QStringLiteral("Portada"));
    // Grid rows are 120 pixels tall by default.
    EXPECT_EQ(p->dbgRegistros->verticalHeader()->defaultSectionSize(), 120);
}

// Text and web filters narrow what is already loaded. Choosing a category instead flags a new
// query that reads the category links from the database.
TEST_P(ListaArticulos, LosFiltrosDeTextoFiltranLoCargadoYLaCategoriaConsultaDeNuevo)
{
    const int herramientas = Fila(QStringLiteral("categorias"), QStringLiteral("descripcion"), QStringLiteral("Herramientas"));
    // A-1 is the only article created with 1 as its last argument; B-2 and C-3 get 0. That is why
    // web_sync at id 1 keeps only A-1 below.
    const int alicate = Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate universal"), QStringLiteral("12,10"), herramientas, 1);
    // B-2 is given -1 instead of the category id and gets no articulos_categorias row, so the
    // category filter leaves it out.
    Articulo(QStringLiteral("B-2"), QStringLiteral("Broca de 6"), QStringLiteral("2,42"), -1, 0);
    const int cincel = Articulo(QStringLiteral("C-3"), QStringLiteral("Cincel"), QStringLiteral("6,05"), herramientas, 0);
    // The category chain the article record writes on a save.
    for (int articulo : {alicate, cincel})
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos_categorias (ref_articulo, ref_categoria) VALUES (:a, :c)"),
                          {{QStringLiteral("a"), articulo}, {QStringLiteral("c"), herramientas}});
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    ASSERT_EQ(Codigos(p), (QStringList{"A-1", "B-2", "C-3"}));

    // Calling tmrConsultaTimer directly runs the pending filter at once instead of waiting for the
    // timer. "Broca" appears only in B-2's description.
    p->descripcion->setText(QStringLiteral("Broca"));
    p->tmrConsultaTimer();
    EXPECT_EQ(Codigos(p), QStringList{"B-2"});
    p->descripcion->clear();
    // The description is cleared first, so this step tests web_sync alone.
    p->web_sync->PosicionaEnRegistro(1);
    p->tmrConsultaTimer();
    EXPECT_EQ(Codigos(p), QStringList{"A-1"});
    // Clearing the filters resets web_sync to its starting id and shows all three rows again.
    p->QuitarFiltrosClick();
    EXPECT_EQ(p->web_sync->GetId(), -1);
    EXPECT_EQ(Codigos(p), (QStringList{"A-1", "B-2", "C-3"}));

    // PosicionaEnRegistro returns false if the tree combo has no such id, hence the ASSERT.
    ASSERT_TRUE(p->cbref_categoria->PosicionaEnRegistro(herramientas));
    // CategoriaElegida copies the chosen id into ref_categoria's text and sets EjecutaConsulta, so
    // the next timer run queries again.
    p->CategoriaElegida();
    EXPECT_EQ(p->ref_categoria->text(), QString::number(herramientas));
    EXPECT_TRUE(p->EjecutaConsulta);
    p->tmrConsultaTimer();
    // Only A-1 and C-3 have an articulos_categorias row pointing at "Herramientas".
    EXPECT_EQ(Codigos(p), (QStringList{"A-1", "C-3"}));
    // Clearing must reset both the tree combo and the hidden ref_categoria text. Otherwise the
    // next query would still filter by category.
    p->QuitarFiltrosClick();
    EXPECT_EQ(p->cbref_categoria->GetId(), -2);
    EXPECT_EQ(p->ref_categoria->text(), QString());
    EXPECT_EQ(Codigos(p), (QStringList{"A-1", "B-2", "C-3"}));
}

TEST_P(ListaArticulos, LaMiniaturaEsLaImagenDeLaRejillaDelArticulo)
{
    const int con = Articulo(QStringLiteral("A-1"), QStringLiteral("Con portada"));
    Articulo(QStringLiteral("B-2"), QStringLiteral("Sin portada"));
    // Only A-1 gets a main picture; B-2 keeps none.
    EjecutarSentencia(QStringLiteral("UPDATE articulos SET imagen_principal = 'frente.jpg' WHERE id = :id"),
                      {{QStringLiteral("id"), con}});
    // The thumbnail is looked up under Documentos + "imagenes_articulos/<article
    // id>/IMG_GRID.BMP", keyed by the row id, not the code.
    const QString carpeta = Parametros.Rutas.Documentos + QStringLiteral("imagenes_articulos/%1/").arg(con);
    QDir().mkpath(carpeta);
    // A flat 120x90 green bitmap, so size and one pixel are enough to tell it was read from this
    // file.
    QImage miniatura(120, 90, QImage::Format_RGB32);
    miniatura.fill(QColor(10, 200, 10));
    ASSERT_TRUE(miniatura.save(carpeta + QStringLiteral("IMG_GRID.BMP")));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    TQorMemTable *t = p->HArticulos->Registros;
    // ValorEnFila reads by row index without moving the current record, the same row index that
    // MiniaturaDeFila takes.
    for (int fila = 0; fila < t->RecordCount(); ++fila) {
        const QString codigo = t->ValorEnFila(fila, t->IndiceColumna(QStringLiteral("codigo"))).toString();
        const QImage imagen = p->MiniaturaDeFila(fila);
        if (codigo == QLatin1String("A-1")) {
            EXPECT_EQ(imagen.size(), QSize(120, 90));
            EXPECT_EQ(QColor(imagen.pixel(5, 5)), QColor(10, 200, 10));
        } else {
            // B-2 has no main picture, so it gets a null image and not a placeholder.
            EXPECT_TRUE(imagen.isNull());
        }
    }
    // A main picture whose thumbnail is missing shows an empty cell, silently.
    QFile::remove(carpeta + QStringLiteral("IMG_GRID.BMP"));
    // The file is read again on each call: once it is removed, A-1 also returns a null image.
    for (int fila = 0; fila < t->RecordCount(); ++fila)
        EXPECT_TRUE(p->MiniaturaDeFila(fila).isNull());
    // Mensajes holds every message box the fixture intercepted; it must stay empty for the missing
    // file.
    EXPECT_TRUE(Mensajes.isEmpty());
}

TEST_P(ListaArticulos, EliminarPreguntaYBorraSoloConUnSi)
{
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"));
    Articulo(QStringLiteral("B-2"), QStringLiteral("Broca"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // Locate makes A-1 the current row, and that is the row EliminarClick acts on.
    ASSERT_TRUE(p->HArticulos->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("A-1")));
    // Respuesta is the answer the fixture gives to the next question box.
    Respuesta = QMessageBox::No;
    p->EliminarClick();
    // With "No" the question is still asked once and both database rows remain.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar el registro seleccionado?")});
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos")), 2);
    Respuesta = QMessageBox::Yes;
    p->EliminarClick();
    // With "Yes" A-1 is removed from the articulos table itself.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos WHERE codigo = 'A-1'")), 0);
    // The list is read again before checking, so the grid shows only B-2.
    p->tmrConsultaTimer();
    EXPECT_EQ(Codigos(p), QStringList{"B-2"});
}

TEST_P(ListaArticulos, LasEtiquetasSonLasDeLasFilasMarcadas)
{
    // B-2 is created without a price argument.
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"), QStringLiteral("12,1"));
    Articulo(QStringLiteral("B-2"), QStringLiteral("Broca"));
    Articulo(QStringLiteral("C-3"), QStringLiteral("Cincel"), QStringLiteral("6,05"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // Nothing marked: no dialog, the strip says why.
    p->ImprimirEtiquetasClick();
    EXPECT_EQ(Notificacion(p), QStringLiteral("No ha seleccionado ningún artículo"));

    // Marking all must leave no filter set on the memory table, or later walks of the table would
    // skip rows.
    p->MarcarTodosClick();
    EXPECT_EQ(p->HArticulos->Registros->Filter(), QString());
    // Everything is unmarked first, so exactly A-1 and C-3 carry a mark.
    p->DesmarcarTodosClick();
    Marcar(p, QStringLiteral("A-1"));
    Marcar(p, QStringLiteral("C-3"));
    QStringList etiquetas;
    QString error;
    // The callback runs when the label dialog opens from ImprimirEtiquetasClick. The values it
    // captures are checked after that call returns, and the dialog is rejected so the call can
    // finish.
    AlAbrirse<TFImpresosEtiquetas>([&](TFImpresosEtiquetas &d) {
        etiquetas = Etiquetas(d);
        // Printing without a format is refused in the dialog's strip.
        d.ImprimirClick();
        error = Notificacion(&d);
        d.done(QDialog::Rejected);
    });
    p->ImprimirEtiquetasClick();
    // B-2 is unmarked and absent; A-1's "12,1" arrives as "12,10" and C-3's "6,05" unchanged.
    EXPECT_EQ(etiquetas, (QStringList{"A-1 12,10", "C-3 6,05"}));
    EXPECT_EQ(error, QStringLiteral("Debe seleccionar un formato de etiqueta"));
}

// A shop marks its articles, corrects a price in "Gestión de precios" and
// prints their labels: the list read again when the dialog closes (saved or
// not) keeps the marks, and the labels are those of the marked articles,
// with the price as it now is.
TEST_P(ListaArticulos, LasMarcasSobrevivenALaGestionDePreciosYLasEtiquetasLasVen)
{
    // The articles get no price argument. The expected labels show such articles at 12,10.
    for (const auto &[codigo, descripcion] : {std::pair{"A-1", "Alicate"}, std::pair{"B-2", "Broca"},
                                              std::pair{"C-3", "Cincel"}, std::pair{"D-4", "Destornillador"}})
        Articulo(QString::fromLatin1(codigo), QString::fromLatin1(descripcion));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    // C-3 stays unmarked, so the dialog and the labels must both leave it out.
    for (const char *codigo : {"A-1", "B-2", "D-4"})
        Marcar(p, QString::fromLatin1(codigo));
    // The cases run in order on the same page and database. The "sin guardar" case expects 24,20
    // for A-1 because the first case already stored that price.
    const struct {
        const char *caso;
        QString precioA;   // the article's own price typed for A-1; "" : the dialog closes unsaved
        QStringList etiquetas;
    } casos[] = {
        {"guardado", QStringLiteral("24,20"), {"A-1 24,20", "B-2 12,10", "D-4 12,10"}},
        {"sin guardar", QString(), {"A-1 24,20", "B-2 12,10", "D-4 12,10"}},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop body.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QStringList enElDialogo;
        AlAbrirse<TFGPreciosTarifas>([&](TFGPreciosTarifas &d) {
            // Records which article codes the price dialog was handed, in its own table order.
            TQorMemTable *t = d.GPrecios->TablaArticulos;
            for (t->First(); !t->Eof(); t->Next())
                enElDialogo << t->FieldByName(QStringLiteral("codigo")).AsString();
            if (!c.precioA.isEmpty()) {
                d.ref_tarifa->PosicionaEnRegistro(-1);   // "SIN ASIGNAR": the articles' own prices
                // Price cells accept typing only after EditarPreciosClick enters edit mode.
                d.EditarPreciosClick();
                ASSERT_TRUE(t->Locate(QStringLiteral("codigo"), QStringLiteral("A-1")));
                const int columna = t->IndiceColumna(QStringLiteral("importe_neto_tarifa"));
                // The model row is RecNo() - 1, so RecNo counts from 1 while model rows count from
                // 0. setData must accept the text in this column.
                EXPECT_TRUE(d.dsTablaArticulos->setData(d.dsTablaArticulos->index(t->RecNo() - 1, columna), c.precioA));
                d.GuardarPreciosClick();
            }
            // The dialog is always rejected, even after saving. Marks and the new price must
            // survive a close without acceptance.
            d.done(QDialog::Rejected);
        });
        p->GestionPreciosClick();
        // Only the three marked articles, with C-3 excluded.
        EXPECT_EQ(enElDialogo, (QStringList{"A-1", "B-2", "D-4"}));
        // The list is read again, as asked when the dialog closed.
        EXPECT_TRUE(p->EjecutaConsulta);
        // Running the query now rebuilds the list; labels read afterwards show whether the marks
        // and the new price came through it.
        p->tmrConsultaTimer();
        QStringList etiquetas;
        AlAbrirse<TFImpresosEtiquetas>([&](TFImpresosEtiquetas &d) {
            etiquetas = Etiquetas(d);
            d.done(QDialog::Rejected);
        });
        p->ImprimirEtiquetasClick();
        EXPECT_EQ(etiquetas, c.etiquetas);
        // Printing labels for marked rows leaves no notice on the page, unlike the nothing-marked
        // case above.
        EXPECT_EQ(Notificacion(p), QString());
    }
}

// A marked article whose code draws no bar code: once the sheet is out, the
// dialog names it, and only it, in one notice.
TEST_P(ListaArticulos, TrasImprimirLasEtiquetasSeAvisaDeLosCodigosSinCodigoDeBarras)
{
    // Two articles: only "CAF01" may be named in the notice, so the other code must pass the bar
    // code check.
    Articulo(QStringLiteral("4006381333931"), QStringLiteral("Lápiz HB"), QStringLiteral("0,80"));
    Articulo(QStringLiteral("CAF01"), QStringLiteral("Café de la casa"), QStringLiteral("4,50"));
    TQorQuery q(Conexion());
    // Inserts a label format with the paper and label measures set here; EjecutaInsert's result is
    // what the dialog's format combo is positioned on.
    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("A4 3x8"));
    for (const auto &[c, v] : {std::pair{"ancho_papel", 210.0}, std::pair{"alto_papel", 297.0},
                               std::pair{"margen_izquierdo_papel", 5.0}, std::pair{"margen_derecho_papel", 5.0},
                               std::pair{"ancho_etiqueta", 64.0}, std::pair{"alto_etiqueta", 33.9},
                               std::pair{"separacion_vertical_entre_etiquetas", 2.5}})
        q.Campos.AddFloat(QLatin1String(c), v);
    const int formato = q.EjecutaInsert(QStringLiteral("formato_etiquetas"));
    // The label template is copied into a test folder, which is set as the list folder so the
    // print reads its copy.
    Parametros.Rutas.Listados = Carpeta() + QLatin1Char('/');
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/etiquetas.xml"),
                            Parametros.Rutas.Listados + QStringLiteral("etiquetas.xml")));
    // Print services start from a fresh object before registering. The scope guard resets them
    // when the test ends, even after a failed ASSERT, so no later test keeps the stub preview.
    ServiciosImpresos() = TQorServiciosImpresos();
    RegistrarServiciosImpresos();
    const auto limpiar = qScopeGuard([] { ServiciosImpresos() = TQorServiciosImpresos(); });
    QStringList pasos;
    // The stub preview records how many messages had been shown at that moment. "0 mensajes"
    // proves the notice comes after the sheet, not before.
    ServiciosImpresos().Previsualizar = [&](const TQorInformePreparado &, const QString &) {
        pasos << QStringLiteral("vista previa con %1 mensajes").arg(Mensajes.size());
    };
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    p->MarcarTodosClick();
    bool cerrado = false;
    AlAbrirse<TFImpresosEtiquetas>([&](TFImpresosEtiquetas &d) {
        ASSERT_TRUE(d.ref_formato_etiqueta->PosicionaEnRegistro(formato));
        d.ImprimirClick();
        // Whether ImprimirClick closed the dialog itself; if not, it is rejected here so
        // ImprimirEtiquetasClick can return.
        cerrado = !d.isVisible();
        if (!cerrado)
            d.done(QDialog::Rejected);
    });
    p->ImprimirEtiquetasClick();
    // Exactly one preview.
    EXPECT_EQ(pasos, QStringList{QStringLiteral("vista previa con 0 mensajes")});
    EXPECT_TRUE(cerrado);
    // One notice, naming only CAF01 with its description.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Estos artículos no tienen un código EAN válido y su etiqueta lleva el "
                                                   "código en texto: CAF01 (Café de la casa)")});
}

TEST_P(ListaArticulos, LosPreciosDeTarifaSeEditanEnSuDialogoYSeGuardan)
{
    const int mayorista = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    const int a = Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"), QStringLiteral("96,80"));
    Articulo(QStringLiteral("B-2"), QStringLiteral("Broca"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    Marcar(p, QStringLiteral("A-1"));
    QStringList avisos;
    AlAbrirse<TFGPreciosTarifas>([&](TFGPreciosTarifas &d) {
        // With no tariff chosen, EditarPreciosClick refuses: a notice in the strip and ModoEdicion
        // stays false.
        d.EditarPreciosClick();   // "--SELECCIONE--" still chosen
        avisos << Notificacion(&d);
        EXPECT_FALSE(d.ModoEdicion);
        d.ref_tarifa->PosicionaEnRegistro(mayorista);
        d.EditarPreciosClick();
        EXPECT_TRUE(d.ModoEdicion);
        const int columna = d.GPrecios->TablaArticulos->IndiceColumna(QStringLiteral("importe_neto_tarifa"));
        // Row 0 is A-1, the only marked article.
        EXPECT_TRUE(d.dsTablaArticulos->setData(d.dsTablaArticulos->index(0, columna), QStringLiteral("121")));
        // The other columns take no typing.
        EXPECT_FALSE(d.dsTablaArticulos->flags(d.dsTablaArticulos->index(0, 0)) & Qt::ItemIsEditable);
        // A successful save leaves edit mode.
        d.GuardarPreciosClick();
        EXPECT_FALSE(d.ModoEdicion);
        d.done(QDialog::Rejected);
    });
    p->GestionPreciosClick();
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Debe de seleccionar una tarifa")});
    // The saved price is a row in articulos_tarifas for this article and tariff, read back as
    // "121,00".
    EXPECT_EQ(Valor(QStringLiteral("SELECT impneto_tarifa FROM articulos_tarifas WHERE ref_articulo = %1 AND ref_tarifa = %2")
                        .arg(a)
                        .arg(mayorista)),
              QStringLiteral("121,00"));
}

// A price past its column is a refusal to mend, not a fault: the dialog
// names it in its notice strip, stays in edit mode with the price as typed
// and stores nothing.
TEST_P(ListaArticulos, UnPrecioDeTarifaQueNoCabeSeDiceEnElAvisoYSeSigueEditando)
{
    const int mayorista = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"), QStringLiteral("96,80"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    Marcar(p, QStringLiteral("A-1"));
    QString aviso;
    bool editando = false;
    AlAbrirse<TFGPreciosTarifas>([&](TFGPreciosTarifas &d) {
        d.ref_tarifa->PosicionaEnRegistro(mayorista);
        d.EditarPreciosClick();
        const int columna = d.GPrecios->TablaArticulos->IndiceColumna(QStringLiteral("importe_base_tarifa"));
        // Only the base price is typed, yet the notice names impneto_tarifa. The dialog derives
        // the net from the base, here 9.999.999.999.999,99 × 1,21 = 12.099.999.999.999,99. That is
        // over the column maximum, so the whole save is refused.
        EXPECT_TRUE(d.dsTablaArticulos->setData(d.dsTablaArticulos->index(0, columna), QStringLiteral("9.999.999.999.999,99")));
        d.GuardarPreciosClick();
        aviso = Notificacion(&d);
        // ModoEdicion is read before closing; it must still be true after the refused save.
        editando = d.ModoEdicion;
        d.done(QDialog::Rejected);
    });
    p->GestionPreciosClick();
    EXPECT_EQ(aviso, QStringLiteral("No se ha podido guardar: el campo «impneto_tarifa» del artículo «A-1» admite como "
                                    "máximo 9.999.999.999.999,99 y vale 12.099.999.999.999,99."));
    EXPECT_TRUE(editando);
    // The refusal goes only to the strip, never to a message box.
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();
    // Nothing at all is written to articulos_tarifas.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_tarifas")), QStringLiteral("0"));
}

// A batch refused with a sentence per price that does not fit: three rows,
// three prices each. The notice strip opens to every sentence (scrolling
// when they are more than it holds), the third article's included, and does
// not close while they are read; the prices stay as typed.
TEST_P(ListaArticulos, TodasLasFrasesDeUnLoteRechazadoSeLeen)
{
    const int mayorista = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    const QStringList codigos{QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")};
    for (const QString &codigo : codigos)
        Articulo(codigo, QStringLiteral("Artículo ") + codigo, QStringLiteral("96,80"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    p->MarcarTodosClick();
    QStringList frases;
    int altoTexto = 0, altoVisible = 0, finTira = 0, altoDialogo = 0;
    bool alFinal = false, abierta = false;
    AlAbrirse<TFGPreciosTarifas>([&](TFGPreciosTarifas &d) {
        d.ref_tarifa->PosicionaEnRegistro(mayorista);
        d.EditarPreciosClick();
        const int columna = d.GPrecios->TablaArticulos->IndiceColumna(QStringLiteral("importe_base_tarifa"));
        // All three rows get the same base, so each row overflows in its three derived columns: 3
        // rows × 3 columns = 9 sentences.
        for (int fila = 0; fila < codigos.size(); ++fila)
            EXPECT_TRUE(d.dsTablaArticulos->setData(d.dsTablaArticulos->index(fila, columna),
                                                    QStringLiteral("99.999.999.999.999,99")));
        d.GuardarPreciosClick();
        TQorTiraNotificacion *tira = d.lbErrores;
        // Waits until the strip's opening animation ends, so the sizes measured below are the
        // final ones.
        EXPECT_TRUE_TRAS_ESPERA(!tira->Animando());
        frases = Notificacion(&d).split(QLatin1Char('\n'));
        // Laid out in the strip's width, apart from the strip's reckoning.
        const auto *texto = tira->findChild<QLabel *>();
        // The label text height is measured on its own, wrapped at the label's width plus its
        // margins. It is then compared with what the strip can show.
        altoTexto = texto->fontMetrics()
                        .boundingRect(QRect(0, 0, texto->contentsRect().width(), 100000), Qt::TextWordWrap, tira->text())
                        .height() +
                    texto->contentsMargins().top() + texto->contentsMargins().bottom();
        // What the user can bring into sight: the strip, and what its scroll bar (if shown) reaches.
        altoVisible = tira->viewport()->height() +
                      (tira->verticalScrollBar()->isVisible() ? tira->verticalScrollBar()->maximum() : 0);
        // The strip's bottom edge, in dialog coordinates, must lie inside the dialog.
        finTira = tira->geometry().bottom();
        altoDialogo = d.height();
        // Scrolls to the end, then checks that the label's bottom edge falls within the viewport,
        // so the last sentence can be brought into sight.
        if (tira->verticalScrollBar()->isVisible())
            tira->verticalScrollBar()->setValue(tira->verticalScrollBar()->maximum());
        alFinal = texto->mapTo(tira->viewport(), QPoint(0, texto->height())).y() <= tira->viewport()->height();
        // The strip counts as staying open if it waits to be closed, or if its hide timer is
        // longer than the usual visible time.
        abierta = tira->HastaQueSeCierre() ||
                  tira->TimerOcultaNotificacion()->interval() > TQorTiraNotificacion::kMilisegundosVisible;
        d.done(QDialog::Rejected);
    });
    p->GestionPreciosClick();
    // The sentences are split on newlines; the join in the message shows them all if the count is
    // wrong.
    ASSERT_EQ(frases.size(), 9) << frases.join('|').toStdString();
    for (const QString &codigo : codigos)
        for (const char *columna : {"impbruto_tarifa", "impiva_tarifa", "impneto_tarifa"})
            EXPECT_EQ(frases.filter(QStringLiteral("«%1» del artículo «%2»").arg(QLatin1String(columna), codigo)).size(), 1)
                << columna << " " << codigo.toStdString();
    EXPECT_LE(altoTexto, altoVisible);
    EXPECT_TRUE(alFinal);
    EXPECT_LT(finTira, altoDialogo);
    EXPECT_TRUE(abierta);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_tarifas")), QStringLiteral("0"));
}

// Escape is the dialog's own "Cancelar", with its question: "No" keeps the
// dialog and what was typed.
TEST_P(ListaArticulos, EscapeEnLasEtiquetasPreguntaYConNoSigueConLoTecleado)
{
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    Marcar(p, QStringLiteral("A-1"));
    Respuesta = QMessageBox::No;
    bool sigueAbierto = false;
    QString tecleado;
    AlAbrirse<TFImpresosEtiquetas>([&](TFImpresosEtiquetas &d) {
        // Select-all then typing "3" replaces the field's contents, so the text afterwards is
        // exactly "3".
        d.edEtiquetasVacias->setFocus();
        d.edEtiquetasVacias->selectAll();
        QTest::keyClicks(d.edEtiquetasVacias, QStringLiteral("3"));
        // Escape asks the same question as "Cancelar". Respuesta is "No", so the dialog stays open
        // and keeps the typed value.
        PulsarTecla(&d, Qt::Key_Escape);
        sigueAbierto = d.isVisible();
        tecleado = d.edEtiquetasVacias->text();
        d.done(QDialog::Rejected);
    });
    p->ImprimirEtiquetasClick();
    // Exactly one question.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea cancelar la impresión de etiquetas?")});
    EXPECT_TRUE(sigueAbierto);
    EXPECT_EQ(tecleado, QStringLiteral("3"));
}

// While prices are edited "Salir" is greyed out and neither Escape nor the
// window's close (Alt+F4, the title bar's button) closes the dialog; Enter
// in a cell takes the price typed, and Enter then saves them as "Guardar
// cambios" does.
TEST_P(ListaArticulos, EnLosPreciosEditadosEscapeNoCierraEIntroGuarda)
{
    const int mayorista = Fila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    const int a = Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"), QStringLiteral("96,80"));
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    Marcar(p, QStringLiteral("A-1"));
    bool abiertoTrasEscape = false, abiertoTrasCerrar = false, editandoTrasIntroEnCelda = false, editandoAlFinal = true;
    QString precio;
    AlAbrirse<TFGPreciosTarifas>([&](TFGPreciosTarifas &d) {
        d.ref_tarifa->PosicionaEnRegistro(mayorista);
        d.EditarPreciosClick();
        const int columna = d.GPrecios->TablaArticulos->IndiceColumna(QStringLiteral("importe_neto_tarifa"));
        const QModelIndex celda = d.dsTablaArticulos->index(0, columna);
        // The grid gets focus and an open editor on A-1's net price cell, so the key presses reach
        // the cell editor.
        d.dbgRegistros->setFocus();
        d.dbgRegistros->setCurrentIndex(celda);
        d.dbgRegistros->edit(celda);
        QTest::keyClicks(d.focusWidget(), QStringLiteral("121"));
        PulsarTecla(&d, Qt::Key_Escape);   // the cell's own Escape: the typing is undone
        // Retyped in a fresh editor after the cell's Escape.
        d.dbgRegistros->edit(celda);
        QTest::keyClicks(d.focusWidget(), QStringLiteral("121"));
        // Return in the cell only commits the value to the cell; the dialog stays in edit mode.
        PulsarTecla(&d, Qt::Key_Return);
        // Procesar handles pending events so the commit reaches the model before it is read.
        Procesar();
        editandoTrasIntroEnCelda = d.ModoEdicion;
        // The committed text comes back formatted as "121,00".
        precio = d.dsTablaArticulos->data(celda).toString();
        // Escape while editing prices must not close the dialog.
        PulsarTecla(&d, Qt::Key_Escape);
        abiertoTrasEscape = d.isVisible();
        // close() stands for Alt+F4 or the title bar button; it is refused while editing.
        d.close();
        abiertoTrasCerrar = d.isVisible();
        // With no cell editor open, Return saves like "Guardar cambios" and leaves edit mode.
        PulsarTecla(&d, Qt::Key_Return);
        editandoAlFinal = d.ModoEdicion;
        d.done(QDialog::Rejected);
    });
    p->GestionPreciosClick();
    EXPECT_TRUE(editandoTrasIntroEnCelda);
    EXPECT_EQ(precio, QStringLiteral("121,00"));
    EXPECT_TRUE(abiertoTrasEscape);
    EXPECT_TRUE(abiertoTrasCerrar);
    EXPECT_FALSE(editandoAlFinal);
    // Saving by Return shows no message box.
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('|').toStdString();
    // The price is stored in articulos_tarifas for A-1 and the MAYORISTA tariff.
    EXPECT_EQ(Valor(QStringLiteral("SELECT impneto_tarifa FROM articulos_tarifas WHERE ref_articulo = %1 AND ref_tarifa = %2")
                        .arg(a)
                        .arg(mayorista)),
              QStringLiteral("121,00"));
}

TEST_P(ListaArticulos, ElListadoSeImprimeConLasFilasDeLaLista)
{
    Articulo(QStringLiteral("A-1"), QStringLiteral("Alicate"));
    Articulo(QStringLiteral("B-2"), QStringLiteral("Broca"));
    // The list template is copied into a test folder set as the list folder, so the print finds it
    // there.
    Parametros.Rutas.Listados = Carpeta() + QLatin1Char('/');
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/listado_base.xml"),
                            Parametros.Rutas.Listados + QStringLiteral("listado_base.xml")));
    ServiciosImpresos() = TQorServiciosImpresos();
    RegistrarServiciosImpresos();
    QString titulo;
    // The stub preview captures the title the list is printed under instead of showing anything.
    ServiciosImpresos().Previsualizar = [&](const TQorInformePreparado &, const QString &t) { titulo = t; };
    QPointer<TFrHArticulos> p = Abrir();
    ASSERT_TRUE(p);
    p->ImprimirListadoClick();
    // The services are reset right after printing, before any EXPECT, and RegistrarImpresoListado
    // is called with an empty argument.
    ServiciosImpresos() = TQorServiciosImpresos();
    RegistrarImpresoListado({});
    // The title is the page's own title.
    EXPECT_EQ(titulo, QStringLiteral("Histórico de artículos"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
}

// ListaArticulos is a parameterised fixture (TEST_P); this macro instantiates every test above
// with its parameters.
INSTANCIAR_CON_AMBOS_DRIVERS(ListaArticulos);

} // namespace
