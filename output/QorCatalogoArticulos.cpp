/*
 * Builds a catalogue print from a list's rows and shows it in the preview. DefinirTablaCatalogo
 * gives an in-memory table its columns, most of them text. CargarTablaCatalogo adds one catalogue
 * row per list row, with the article's latest purchase from the database and its main picture
 * path. DisenyoCatalogo lays out one data band bound to the data set name kConjunto.
 * ImprimirCatalogoArticulos runs these in that order, binds the filled table to the layout under
 * that same name, prepares the pages and hands them to the preview service.
 */
#include "QorCatalogoArticulos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFiltroMarcados.h"
#include "QorImpresos.h"
#include "QorInforme.h"
#include "QorInformePreparado.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QFile>

namespace {

// This name is shared by the band's Conjunto and the table binding. Campo writes the same name
// into its field references by hand, so the two must stay equal.
const QString kConjunto = QStringLiteral("tbListado");

// Appends a text object with font size 9 to the band; the band's Objetos list holds it from then
// on.
void Texto(TQorBandaInforme &banda, const QString &nombre, double x, double y, double ancho, double alto,
           const QString &texto, bool negrita = false)
{
    auto objeto = std::make_unique<TQorTextoInforme>();
    objeto->Nombre = nombre;
    objeto->Izquierda = x;
    objeto->Arriba = y;
    objeto->Ancho = ancho;
    objeto->Alto = alto;
    objeto->Texto = texto;
    objeto->Negrita = negrita;
    objeto->TamanyoFuente = 9;
    banda.Objetos.push_back(std::move(objeto));
}

// Builds a field reference for a text object, e.g. Campo("stock") gives [tbListado."stock"].
QString Campo(const char *columna) { return QStringLiteral("[tbListado.\"%1\"]").arg(QLatin1String(columna)); }

} // namespace

void DefinirTablaCatalogo(TQorMemTable &t)
{
    t.AnyadirColumna(QStringLiteral("referencia"), TQorTipoCampo::wvInteger);
    t.AnyadirColumna(QStringLiteral("firma"), TQorTipoCampo::wvString, 200);
    t.AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 200);
    t.AnyadirColumna(QStringLiteral("descripcion_larga"), TQorTipoCampo::wvLongText);
    // Amounts, stock and purchase date are stored as ready-made text, so the layout prints them
    // unchanged.
    for (const char *c : {"importe", "coste", "stock", "fecha_compra"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 20);
    for (const char *c : {"codigo_compra", "proveedor_compra", "num_factura_compra"})
        t.AnyadirColumna(QLatin1String(c), TQorTipoCampo::wvString, 100);
    t.AnyadirColumna(QStringLiteral("imagen"), TQorTipoCampo::wvLongText);
    t.Open();
}

void CargarTablaCatalogo(TQorParametros *parametro, TQorMemTable &filas, const QString &columnaMarca,
                         TQorMemTable &catalogo)
{
    // The table is emptied first, so a second call replaces the rows instead of adding to them.
    catalogo.EmptyDataSet();
    // Declared before the filter, so it is destroyed after it; both last through the whole loop
    // over filas.
    TQorControlesDesactivados controles(&filas, TQorControlesDesactivados::ConservarFila);
    std::unique_ptr<TQorFiltroMarcados> marcados = std::make_unique<TQorFiltroMarcados>(filas, columnaMarca);
    if (filas.IsEmpty())
        marcados.reset();   // nothing marked: every listed row
    TQorQuery q(parametro->Conexion);
    const QString carpeta = parametro->Rutas.Documentos + QStringLiteral("imagenes_articulos/");
    for (filas.First(); !filas.Eof(); filas.Next()) {
        const auto de = [&filas](const char *c) { return filas.FieldByName(QLatin1String(c)).AsString(); };
        const int id = filas.FieldByName(QStringLiteral("id")).AsInteger();
        catalogo.Append();
        catalogo.FieldByName(QStringLiteral("referencia")).SetAsInteger(filas.FieldByName(QStringLiteral("referencia")).AsInteger());
        catalogo.FieldByName(QStringLiteral("firma")).SetAsString(de("descripcion_firma"));
        catalogo.FieldByName(QStringLiteral("descripcion")).SetAsString(de("descripcion"));
        catalogo.FieldByName(QStringLiteral("descripcion_larga")).SetAsString(de("descripcion_larga"));
        catalogo.FieldByName(QStringLiteral("importe")).SetAsString(de("impneto"));
        catalogo.FieldByName(QStringLiteral("coste")).SetAsString(de("impcoste"));
        // Stock goes through FormatearNumero with 2 before it is stored, because the column is
        // 20-character text.
        catalogo.FieldByName(QStringLiteral("stock")).SetAsString(FormatearNumero(2, filas.FieldByName(QStringLiteral("cantidad_stock")).AsFloat()));
        // Only the latest purchase is read: rows are ordered newest fecha_compra first and one is
        // kept. When EjecutaOpen returns false, the four purchase columns stay empty for this
        // article.
        if (q.EjecutaOpen(QStringLiteral("SELECT codigo, nombre, fecha_compra, codigo_compra FROM articulos_proveedores "
                                         "WHERE ref_articulo = :id ORDER BY fecha_compra DESC LIMIT 1"),
                          {{QStringLiteral("id"), id}})) {
            catalogo.FieldByName(QStringLiteral("proveedor_compra")).SetAsString(q.FieldByName(QStringLiteral("nombre")).AsString());
            catalogo.FieldByName(QStringLiteral("codigo_compra")).SetAsString(q.FieldByName(QStringLiteral("codigo")).AsString());
            catalogo.FieldByName(QStringLiteral("num_factura_compra"))
                .SetAsString(q.FieldByName(QStringLiteral("codigo_compra")).AsString());
            const QDate fecha = q.FieldByName(QStringLiteral("fecha_compra")).AsDate();
            // A null or invalid date is stored as an empty string.
            catalogo.FieldByName(QStringLiteral("fecha_compra"))
                .SetAsString(fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        }
        const QString principal = de("imagen_principal");
        // Pictures sit in one folder per article id, e.g. id 57 with "a.jpg" gives
        // <Documentos>imagenes_articulos/57/a.jpg.
        const QString ruta = carpeta + QString::number(id) + QLatin1Char('/') + principal;
        // The blank-name test comes first because with no name the path is the article's folder,
        // and QFile::exists also reports folders as present.
        if (!principal.trimmed().isEmpty() && QFile::exists(ruta))
            catalogo.FieldByName(QStringLiteral("imagen")).SetAsString(ruta);
        catalogo.Post();
    }
}

void DisenyoCatalogo(TQorInforme &informe)
{
    // Clears earlier content and resets the page, so the design starts from an empty report.
    informe.Vaciar();
    informe.Pagina = TQorPaginaInforme();
    auto banda = std::make_unique<TQorBandaInforme>();
    banda->Nombre = QStringLiteral("BDatosCatalogo");
    banda->Tipo = TQorTipoBanda::Datos;
    banda->Conjunto = kConjunto;
    // A height of 62 fits the picture (8 to 58) and the seven label rows (8 to 56).
    banda->Alto = 62;
    TQorBandaInforme &b = *banda;
    Texto(b, QStringLiteral("DReferencia"), 0, 0, 40, 6, Campo("referencia"), true);
    Texto(b, QStringLiteral("DDescripcion"), 42, 0, 148, 6, Campo("descripcion"), true);
    auto imagen = std::make_unique<TQorImagenInforme>();
    imagen->Nombre = QStringLiteral("DImagen");
    imagen->Izquierda = 0;
    imagen->Arriba = 8;
    imagen->Ancho = 60;
    imagen->Alto = 50;
    imagen->Datos = Campo("imagen");
    b.Objetos.push_back(std::move(imagen));
    // Label rows start level with the picture and step by 7, so the seventh row sits at 8 + 6×7 =
    // 50.
    double y = 8;
    for (const auto &[titulo, columna] :
         {std::pair{"CODIGO:", "coste"}, std::pair{"PVP:", "importe"}, std::pair{"Proveedor:", "proveedor_compra"},
          std::pair{"Fra:", "num_factura_compra"}, std::pair{"Ref:", "codigo_compra"}, std::pair{"FC:", "fecha_compra"},
          std::pair{"Unidades:", "stock"}}) {
        // Object names are built from the column, e.g. "Tcoste" for the label and "Dcoste" for the
        // value, so each name is unique in the band.
        Texto(b, QStringLiteral("T") + QLatin1String(columna), 65, y, 30, 6, QLatin1String(titulo), true);
        Texto(b, QStringLiteral("D") + QLatin1String(columna), 95, y, 95, 6, Campo(columna));
        y += 7;
    }
    informe.Bandas.push_back(std::move(banda));
}

bool ImprimirCatalogoArticulos(TQorParametros *parametro, TQorMemTable *filas, const QString &columnaMarca,
                               QString *error)
{
    // When there is nothing to print, the call returns false and leaves *error untouched.
    if (!filas || !filas->Active() || filas->IsEmpty())
        return false;
    try {
        TQorMemTable catalogo;
        DefinirTablaCatalogo(catalogo);
        CargarTablaCatalogo(parametro, *filas, columnaMarca, catalogo);
        TQorInforme informe;
        DisenyoCatalogo(informe);
        // Binds the filled table under kConjunto, the name used by the band's Conjunto and by the
        // Campo references.
        informe.AsignarConjunto(kConjunto, &catalogo);
        TQorInformePreparado preparado;
        if (!PrepararInforme(informe, preparado, error))
            return false;
        const auto &previsualizar = ServiciosImpresos().Previsualizar;
        // The preview is an optional service callable; when it is empty, nothing is shown.
        if (!previsualizar) {
            if (error)
                *error = QStringLiteral("La vista previa de impresos no está disponible en este programa");
            return false;
        }
        previsualizar(preparado, QStringLiteral("Catálogo de artículos"));
        return true;
    } catch (...) {
        if (error)
            *error = MensajeDeExcepcionActual();
        return false;
    }
}
