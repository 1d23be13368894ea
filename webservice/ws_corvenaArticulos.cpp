// The till's article operations: the list with prices and till pictures,
// one article with its pick lists, saving an article, and reading, adding,
// choosing and deleting its pictures. Saving pushes to the online shop when
// one is configured (table vendalia).
#include "ws_corvenaImpl.h"
#include "QorAyudasServicio.h"

#include "QorBase64.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorHArticulos.h"
#include "QorImagenes.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "Vendalia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ayudas_servicio;

namespace {

// When this parameter is set, an article's reference is its integer referencia column; otherwise
// it is the text codigo. The list filter, the list rows, the loaded article, the save and the shop
// push all make the same choice.
const QString kVersionQuorvel = QStringLiteral("version_quorvel");
// When this parameter is set, a picture pushed to the shop for an article with a supplier row
// named TALLER (in any case) is stamped with kLeyendaMarcaDeAgua before it is sent.
const QString kMarcaDeAgua = QStringLiteral("MarcaDeAguaEnImagenesPrestaShop");
// Error prefixes: the article id, folder path or file path is appended to each before it goes into
// SErrores.
const QString kErrorArticulo = QStringLiteral("No se ha podido obtener el articulo con id ");
const QString kErrorRuta = QStringLiteral("No se ha podido acceder a la ruta ");
const QString kErrorFichero = QStringLiteral("No se ha podido acceder al fichero ");
// Starts with a space, and the callers wrap it in carriage returns before the shop's own
// description. This keeps it apart from any earlier text in SErrores.
const QString kErrorTienda = QStringLiteral(" Se ha producido un error al sincronizar con prestashop");
// What the refusal of an article's figure says first, as the save's own.
const QString kNoGuardadoArticulo = QStringLiteral("No se ha podido guardar");
// The text EstamparTextoEnImagen writes on pictures of articles with a TALLER supplier.
const QString kLeyendaMarcaDeAgua = QStringLiteral("Diseño del taller");
// The name of the till thumbnail file that is looked for in each article's own picture folder.
const QString kImagenTPV = QStringLiteral("IMG_TPV.JPG");

// Strips every CR and LF, wherever it occurs, so line-wrapped base64 becomes one unbroken string
// before it is sent to the shop. The argument is taken by value, so the caller's bytes are left as
// they were.
QByteArray SinSaltos(QByteArray texto)
{
    texto.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return texto;
}

// The refusal of a picture received: a name that is not a plain file name
// or content that is not a picture. Empty when it may be stored. What is no
// picture is told by its first characters, before the rest is decoded; the
// record checks the size the picture declares (ComprobarImagen) before
// anything decodes it.
QString ComprobarImagenRecibida(const TQorDatosImagenArticulo &imagen)
{
    // The trimmed name is what is checked. SetImagenArticulo trims again before storing, so the
    // name checked and the name stored are the same.
    const QString nombre = imagen.Nombre.trimmed();
    // For a bare name, fileName() returns the name itself, while "fotos/a.jpg" gives "a.jpg" and
    // so is refused. A backslash is refused on its own test, whatever QFileInfo makes of it. "."
    // and ".." name folders, not files.
    if (nombre.isEmpty() || nombre != QFileInfo(nombre).fileName() || nombre.contains(QLatin1Char('\\')) ||
        nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return QStringLiteral(" El nombre de la imagen no es válido: debe ser un nombre de fichero, sin carpetas");
    // The size limit is tested before the start of the content, so an oversized payload gets the
    // size message even if it is not a picture at all.
    if (CaracteresBase64(imagen.ImagenBase64) > kTamanoMaximoImagenBase64)
        return QStringLiteral(" La imagen recibida supera el tamaño máximo permitido");
    if (!EmpiezaComoImagenBase64(imagen.ImagenBase64))
        return QStringLiteral(" El contenido recibido no es una imagen válida");
    return QString();
}

// Under the quorvel parameter, the numeric referencia is written as decimal text (1042 gives
// "1042"); otherwise the text codigo is used as it stands.
QString ReferenciaDeArticulo(const TQorGArticulo &a, bool quorvel)
{
    return quorvel ? QString::number(a.IReferencia.IValor) : a.SCodigo.SValor;
}

} // namespace

// ------------------------------------------------------------ the list ---

TQorResultadoListadoArticulos Tws_corvena::GetListadoArticulos(const TQorFiltrosArticulos &GFiltros)
{
    return Marco<TQorResultadoListadoArticulos>([&](TQorResultadoListadoArticulos &r) {
        const bool quorvel = Parametros->GetParametro(kVersionQuorvel);
        // The numeric filters must fit an integer before anything is queried. The reference counts
        // here only under quorvel, because otherwise it is text. If one does not fit,
        // kFiltroNoAplicable is added to SErrores and no rows are listed.
        if (!EnterosCaben({{"Referencia", quorvel ? GFiltros.Referencia : QString()},
                           {"Ref_Categoria", GFiltros.Ref_Categoria},
                           {"Ref_Almacen", GFiltros.Ref_Almacen},
                           {"Ref_Tarifa", GFiltros.Ref_Tarifa},
                           {"Mostrar_En_TPV", GFiltros.Mostrar_En_TPV}},
                          kFiltroNoAplicable, SErrores))
            return;
        TQorHArticulos lista(nullptr, Parametros, nullptr);
        Liberador<TQorHArticulos> liberar{lista};
        // Only the rows are needed, so the list is told not to compute totals.
        lista.BCalcularTotales = false;
        TFiltrosConsultaArticulos &f = *lista.Filtros;
        // Every text goes into the list's SQL as a bound value.
        for (const char *columna : {"referencia", "codigo", "descripcion"})
            f.AsignarComoFiltroInterno(false, QLatin1String(columna));

        // Under quorvel the reference filters the integer column. A text that is not a whole
        // number still activates the filter, with -1, rather than leaving it off.
        const QString referencia = GFiltros.Referencia.trimmed();
        if (!referencia.isEmpty()) {
            if (quorvel) {
                int valor = -1;
                if (!LeerEntero(referencia, valor))
                    valor = -1;
                f.IReferencia.Activar(valor);
            } else {
                f.SCodigo.Activar(referencia);
            }
        }
        const QString descripcion = GFiltros.Descripcion.trimmed();
        if (!descripcion.isEmpty()) {
            f.SDescripcion.Activar(descripcion);
        }
        int numero = 0;
        // Each numeric filter is applied only when LeerEntero reads its text; otherwise that
        // criterion is left out of the list.
        if (LeerEntero(GFiltros.Ref_Categoria, numero)) {
            f.IRef_Categoria.Activar(numero);
        }
        // Any readable warehouse value, 0 included, makes the list carry stock; only a positive
        // one also narrows it. For example, "0" gives stock over all warehouses, and "3" gives the
        // rows of warehouse 3 only.
        if (LeerEntero(GFiltros.Ref_Almacen, numero)) {
            lista.ListadoConStock(true);
            if (numero > 0) {
                f.AsignarComoFiltroInterno(false, QStringLiteral("ref_almacen"));
                f.IRef_Almacen.Activar(numero);
            }
        }
        bool listaDelTPV = false;
        // Thumbnails are attached only when Mostrar_En_TPV reads as exactly 1. Other lists never
        // touch the picture folders row by row.
        if (LeerEntero(GFiltros.Mostrar_En_TPV, numero)) {
            f.AsignarComoFiltroInterno(false, QStringLiteral("mostrar_en_tpv"));
            f.IMostrar_En_TPV.Activar(numero);
            listaDelTPV = numero == 1;
        }
        // Either branch fills the rows. A positive tariff goes through AsignarTarifa; an
        // unreadable, zero or negative one runs the plain query with -1.
        int tarifa = -1;
        if (!LeerEntero(GFiltros.Ref_Tarifa, tarifa))
            tarifa = -1;
        if (tarifa > 0)
            lista.AsignarTarifa(tarifa);
        else
            lista.EjecutaConsulta(-1);
        // ListadoLeido judges lista.Errores. When the query failed, the lambda returns before any
        // row is copied.
        if (!ListadoLeido(lista.Errores, QStringLiteral("articulos")))
            return;

        const TCamposConsultaArticulos &c = *lista.Campos;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next()) {
            TQorDatosArticuloListado fila;
            fila.ID = c.id.IValor;
            fila.Ref_Almacen = c.ref_almacen.IValor;
            fila.Ref_Talla = c.ref_talla.IValor;
            fila.Ref_Color = c.ref_color.IValor;
            fila.Ref_Categoria = c.ref_categoria.IValor;
            // The same reference choice as ReferenciaDeArticulo, taken here from the query's
            // columns.
            fila.Referencia = quorvel ? QString::number(c.referencia.IValor) : c.codigo.SValor;
            fila.Descripcion = c.descripcion.SValor;
            // Size and colour are appended only when they are set. An article "CAMISA" with a size
            // "M" and a colour "ROJO" is listed as "CAMISA / M / ROJO".
            if (c.ref_talla.IValor > 0)
                fila.Descripcion += QStringLiteral(" / ") + c.talla_descripcion.SValor;
            if (c.ref_color.IValor > 0)
                fila.Descripcion += QStringLiteral(" / ") + c.color_descripcion.SValor;
            fila.Categoria = c.descripcion_categoria.SValor;
            // The amounts are passed on as the query's text, with no formatting here.
            fila.ImporteBruto = c.calc_impbruto.SValor;
            fila.Importe_Impuesto = c.calc_impiva.SValor;
            fila.ImporteNeto = c.calc_impneto.SValor;
            fila.Porcentaje_Impuesto = c.impuesto.SValor;
            if (listaDelTPV) {
                // The article id is the folder name. Id 57 looks for SRuta_Imagenes +
                // "57/IMG_TPV.JPG", and a missing file simply leaves IMG_TPV empty.
                const QString ruta = lista.SRuta_Imagenes + QString::number(fila.ID) + QLatin1Char('/') + kImagenTPV;
                if (QFileInfo(ruta).isFile()) {
                    try {
                        fila.IMG_TPV = QString::fromLatin1(FicheroABase64(ruta));
                    } catch (const std::exception &) {
                        fila.IMG_TPV.clear(); // an unreadable thumbnail is left out
                    }
                }
            }
            r.ListadoArticulos.append(fila);
        }
    });
}

// --------------------------------------------------------- one article ---

TListadoRegistroCombo Tws_corvena::CargarListaRegistrosCombo(const QString &campoDescripcion,
                                                             const QString &campoPredeterminado,
                                                             const QString &condicion, const QString &tabla)
{
    // An empty description column or table returns an empty list without running any query.
    TListadoRegistroCombo lista;
    if (campoDescripcion.isEmpty() || tabla.isEmpty())
        return lista;
    // Column and table names are fixed by the callers, never from the request.
    QString sql = QStringLiteral("SELECT id, ") + campoDescripcion;
    if (!campoPredeterminado.isEmpty())
        sql += QStringLiteral(", ") + campoPredeterminado;
    // Because of WHERE 1 = 1, a condition is appended as it is, so it must carry its own
    // connective, such as AND.
    sql += QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE 1 = 1 ");
    if (!condicion.isEmpty())
        sql += QLatin1Char(' ') + condicion;
    // Ordering by id gives the pick list the same order on every call.
    sql += QStringLiteral(" ORDER BY id");
    try {
        TQorQuery q(Parametros->Conexion);
        q.EjecutaOpen(sql);
        for (q.First(); !q.Eof(); q.Next()) {
            TQorRegistroCombo fila;
            fila.Id = q.FieldByName(QStringLiteral("id")).AsInteger();
            fila.Descripcion = q.FieldByName(campoDescripcion).AsString();
            // A row is marked as the default only when a default column was named and its value is
            // exactly 1.
            fila.Predeterminado =
                !campoPredeterminado.isEmpty() && q.FieldByName(campoPredeterminado).AsInteger() == 1;
            lista.append(fila);
        }
    } catch (const std::exception &e) {
        config_.Anotar(QStringLiteral("Error al leer la lista de ") + tabla + QStringLiteral(": ") + MensajeDeExcepcion(e));
        SErrores += QStringLiteral(" No se ha podido leer la lista de ") + tabla;
        lista.clear();
    }
    return lista;
}

TQorResultadoArticulo Tws_corvena::GetArticulo(int GidArticulo)
{
    return Marco<TQorResultadoArticulo>([&](TQorResultadoArticulo &r) {
        TQorDatosArticulo d;
        // An id of 0 or less asks for a blank article. It gets ID -1 and zero amounts. Its tax
        // percentage comes from the default tax type, Parametros->idTipoImpuesto; if that row is
        // not found, PorcentajeIVA is left unset.
        if (GidArticulo <= 0) {
            d.ID = -1;
            d.ImporteCoste = d.ImporteBase = d.ImporteIVA = d.ImporteNeto = QStringLiteral("0,00");
            TQorQuery q(Parametros->Conexion);
            if (q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos WHERE id = :id"),
                              {{QStringLiteral("id"), Parametros->idTipoImpuesto}}))
                d.PorcentajeIVA = q.FieldByName(QStringLiteral("cantidad")).AsString();
        } else {
            // An id that does not load adds an error, but the empty d is still placed in the
            // result at the end.
            TQorGArticulo a(nullptr, Parametros);
            Liberador<TQorGArticulo> liberar{a};
            a.CargarRegistro(GidArticulo);
            if (a.IId.IValor <= 0) {
                SErrores += kErrorArticulo + QString::number(GidArticulo);
            } else {
                const bool quorvel = Parametros->GetParametro(kVersionQuorvel);
                d.ID = a.IId.IValor;
                d.Referencia = ReferenciaDeArticulo(a, quorvel);
                d.Estado = a.SDescripcion_Articulo_Estado.SValor;
                d.Ref_Estado = a.IRef_Articulo_Estado.IValor;
                d.Proveedor = a.SDescripcion_Firma.SValor;
                d.Ref_Proveedor = a.IRef_Firma.IValor;
                d.Categoria = a.SDescripcion_Categoria.SValor;
                d.Ref_Categoria = a.IRef_Categoria.IValor;
                d.Composicion = a.SDescripcion_Articulo_Composicion.SValor;
                d.Ref_Composicion = a.IRef_Articulos_Composicion.IValor;
                d.Descripcion = a.SDescripcion.SValor;
                d.DescripcionLarga = a.SDescripcion_Larga.SValor;
                d.SyncWeb = a.IWeb_Sync.IValor;
                d.Mostrar_En_TPV = a.IMostrar_En_TPV.IValor;
                // The stock is written with two decimals.
                d.Stock = FormatearNumero(2, a.DCantidad_Stock.FValor);
                d.Portada = a.SImagen_Principal.SValor;
                d.ImporteCoste = a.SImpCoste.SValor;
                d.ImporteBase = a.SImpBruto.SValor;
                d.ImporteIVA = a.SImpIVA.SValor;
                d.ImporteNeto = a.SImpNeto.SValor;
                d.PorcentajeIVA = a.SImpuesto.SValor;
                d.Ref_PorcentajeIVA = a.IRef_Impuesto.IValor;
                TQorMemTable &imagenes = *a.Imagenes;
                for (imagenes.First(); !imagenes.Eof(); imagenes.Next()) {
                    TQorDatosImagenArticulo imagen;
                    imagen.Id = imagenes.FieldByName(QStringLiteral("id")).AsInteger();
                    // The pictures are returned inside their article, whose id is d.ID, so their
                    // own Id_Articulo is left at 0.
                    imagen.Id_Articulo = 0;
                    imagen.Nombre = imagenes.FieldByName(QStringLiteral("nombre")).AsString();
                    // The picture whose principal column is 1 is marked as the cover.
                    imagen.Portada = imagenes.FieldByName(QStringLiteral("principal")).AsInteger() == 1;
                    d.Imagenes.append(imagen);
                }
            }
        }
        // The pick lists are loaded only if nothing has failed so far. A list that fails adds its
        // own error but does not stop the later lists.
        if (SErrores.trimmed().isEmpty()) {
            d.LProveedores = CargarListaRegistrosCombo(QStringLiteral("nombre"), QString(), QString(), QStringLiteral("proveedores"));
            d.LCategorias = CargarListaRegistrosCombo(QStringLiteral("descripcion"), QString(), QString(), QStringLiteral("categorias"));
            d.LEstados = CargarListaRegistrosCombo(QStringLiteral("descripcion"), QString(), QString(), QStringLiteral("articulos_estados"));
            d.LComposiciones = CargarListaRegistrosCombo(QStringLiteral("descripcion"), QString(), QString(),
                                                         QStringLiteral("articulos_composicion"));
            // Tax types are listed by their amount, and the row whose predeterminado column is 1
            // is flagged as the default.
            d.LTipoImpuestos = CargarListaRegistrosCombo(QStringLiteral("cantidad"), QStringLiteral("predeterminado"), QString(),
                                                         QStringLiteral("tipo_impuestos"));
        }
        r.Articulo = d;
    });
}

// ---------------------------------------------------- saving an article ---

TQorResultadoArticulo Tws_corvena::SetArticulo(const TQorDatosArticulo &GArticulo)
{
    return Marco<TQorResultadoArticulo>(
        [&](TQorResultadoArticulo &r) {
            // The received article goes back with ID -1 until the save succeeds. Every early
            // return therefore answers with -1, and the predicate passed to Marco at the end looks
            // for an ID above 0.
            TQorDatosArticulo recibido = GArticulo;
            recibido.ID = -1;
            r.Articulo = recibido;
            TQorGArticulo a(nullptr, Parametros);
            Liberador<TQorGArticulo> liberar{a};
            bool primeraPublicacion = false;
            // primeraPublicacion is true only when the stored article was unpublished (web_sync 0)
            // and this request sets SyncWeb to 1. In that case its pictures are pushed to the shop
            // after the save.
            if (GArticulo.ID > 0) {
                a.CargarRegistro(GArticulo.ID);
                // An article that cannot be loaded is never saved as a new one.
                if (a.IId.IValor <= 0) {
                    SErrores += kErrorArticulo + QString::number(GArticulo.ID);
                    return;
                }
                primeraPublicacion = a.IWeb_Sync.IValor == 0 && GArticulo.SyncWeb == 1;
            }
            // Errors left over from loading are cleared, so only the save's own errors are
            // reported.
            a.Errores.clear();

            // The figures are numbers written with two decimals, as the
            // article's page writes them; one past its column is refused by
            // the save, and one that is no number here, each naming its
            // column as the save does.
            const bool sinAsignar =
                GArticulo.PorcentajeIVA.trimmed().compare(QLatin1String("SIN ASIGNAR"), Qt::CaseInsensitive) == 0;
            QString porcentaje, coste, bruto, iva, neto;
            const auto cifra = [this](const QString &texto, QString &escrito, const char *columna) {
                return Importe2(texto, escrito, SErrores, kNoGuardadoArticulo, QLatin1String(columna));
            };
            // The figures are checked in this order and the checks stop at the first refusal, so
            // only one figure's message is added and nothing is saved. "SIN ASIGNAR", in any case,
            // is checked as an empty percentage.
            if (!cifra(sinAsignar ? QString() : GArticulo.PorcentajeIVA, porcentaje, "impuesto") ||
                !cifra(GArticulo.ImporteCoste, coste, "impcoste") || !cifra(GArticulo.ImporteBase, bruto, "impbruto") ||
                !cifra(GArticulo.ImporteIVA, iva, "impiva") || !cifra(GArticulo.ImporteNeto, neto, "impneto"))
                return;

            // Under quorvel the reference must fit an integer. One that fits but does not read,
            // such as an empty text, is stored as 0.
            if (Parametros->GetParametro(kVersionQuorvel)) {
                if (!EnterosCaben({{"referencia", GArticulo.Referencia}}, kNoGuardadoArticulo, SErrores))
                    return;
                int referencia = 0;
                if (!LeerEntero(GArticulo.Referencia, referencia))
                    referencia = 0;
                a.IReferencia.IValor = referencia;
            } else {
                a.SCodigo.SValor = GArticulo.Referencia;
            }
            a.IRef_Articulo_Estado.IValor = GArticulo.Ref_Estado;
            a.SDescripcion_Articulo_Estado.SValor = GArticulo.Estado;
            a.IRef_Firma.IValor = GArticulo.Ref_Proveedor;
            a.SDescripcion_Firma.SValor = GArticulo.Proveedor;
            a.IRef_Categoria.IValor = GArticulo.Ref_Categoria;
            a.SDescripcion_Categoria.SValor = GArticulo.Categoria;
            a.IRef_Articulos_Composicion.IValor = GArticulo.Ref_Composicion;
            a.SDescripcion_Articulo_Composicion.SValor = GArticulo.Composicion;
            a.SDescripcion.SValor = GArticulo.Descripcion;
            a.SDescripcion_Larga.SValor = GArticulo.DescripcionLarga;
            a.IWeb_Sync.IValor = GArticulo.SyncWeb;
            a.IMostrar_En_TPV.IValor = GArticulo.Mostrar_En_TPV;
            a.SImpCoste.SValor = coste;
            a.SImpBruto.SValor = bruto;
            a.SImpIVA.SValor = iva;

            TQorQuery q(Parametros->Conexion);
            // When the request names no tax row (below 1) and the percentage is not zero, the
            // lowest id with that amount is taken; rows 2 and 5 with the same amount give 2. If no
            // row matches, the received value stays.
            int refImpuesto = GArticulo.Ref_PorcentajeIVA;
            if (refImpuesto < 1 && !EsCifraCero(porcentaje) &&
                q.EjecutaOpen(QStringLiteral("SELECT id FROM tipo_impuestos WHERE cantidad = :cantidad ORDER BY id"),
                              {{QStringLiteral("cantidad"), porcentaje}}))
                refImpuesto = q.FieldByName(QStringLiteral("id")).AsInteger();
            a.IRef_Impuesto.IValor = refImpuesto;
            // The tax class of the article's own tax row.
            int clase = 0;
            // The tax class is read from whichever tax row was chosen. If no row is found, the
            // class is 0.
            if (q.EjecutaOpen(QStringLiteral("SELECT ref_tipoporcen FROM tipo_impuestos WHERE id = :id"),
                              {{QStringLiteral("id"), refImpuesto}}))
                clase = q.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger();
            a.IRef_TipoPorcen.IValor = clase;
            a.SImpuesto.SValor = porcentaje;
            a.SImpNeto.SValor = neto;

            // A new article sent again while the outcome of the last send is
            // unknown is stored once.
            const TQorEnviosSinRespuesta envios = Envios();
            const QByteArray huella = TQorEnviosSinRespuesta::HuellaDe(GArticulo);
            // An article that already has an id is saved directly. Only a new one goes through
            // GuardarNuevoDelTPV, keyed by the table, id 0 and the request's fingerprint.
            const bool guardado = a.IId.IValor > 0
                                      ? a.GuardarRegistro()
                                      : GuardarNuevoDelTPV(a, envios,
                                                           TQorEnviosSinRespuesta::Clave(*Parametros->Conexion, a.STabla,
                                                                                         0, huella),
                                                           huella);
            // A failed save reports the article's errors and messages. The generic text makes sure
            // a failure never comes back without any text.
            if (!guardado) {
                AnyadirLineas(SErrores, a.Errores);
                AnyadirLineas(SErrores, a.Mensajes); // a figure past its column, as the page shows it
                if (SErrores.trimmed().isEmpty())
                    SErrores += QStringLiteral(" No se ha podido guardar el articulo");
                return;
            }
            // The shop push runs only after a successful save. If it fails, it only adds text to
            // SErrores; the article stays saved and its ID is returned.
            SincronizarArticuloVendalia(a);

            // Only on the first publication are the article's pictures sent. The filter is turned
            // off so every row is seen, including those marked for deletion (calc_accion E), and
            // its earlier state is put back after the loop.
            if (primeraPublicacion && !a.Imagenes->IsEmpty()) {
                TQorMemTable &imagenes = *a.Imagenes;
                const bool filtrada = imagenes.Filtered();
                imagenes.SetFiltered(false);
                // The temporary folder, and whatever is left in it, is removed when it goes out of
                // scope at the end of this block.
                QTemporaryDir temporal(Parametros->Rutas.TMP + QStringLiteral("publicar_XXXXXX"));
                for (imagenes.First(); !imagenes.Eof(); imagenes.Next()) {
                    TQorDatosImagenArticulo imagen;
                    imagen.Id_Articulo = a.IId.IValor;
                    imagen.Id = imagenes.FieldByName(QStringLiteral("id")).AsInteger();
                    imagen.Portada = imagenes.FieldByName(QStringLiteral("principal")).AsInteger() == 1;
                    imagen.Nombre = imagenes.FieldByName(QStringLiteral("nombre")).AsString();
                    const bool borrada = imagenes.FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("E");
                    QString mensaje;
                    if (borrada) {
                        SincronizarImagenVendalia(imagen, true, mensaje);
                    } else {
                        // A scaled copy of its own for this call: parallel calls never share it.
                        const QString copia = temporal.filePath(QStringLiteral("img_tmp.jpg"));
                        try {
                            const QString original = a.SRuta_Imagenes + imagen.Nombre;
                            // The copy is scaled to 800 by 800. When no copy is produced, the
                            // original file is encoded instead.
                            RedimensionarImagen(original, copia, 800, 800);
                            imagen.ImagenBase64 = SinSaltos(FicheroABase64(QFileInfo(copia).isFile() ? copia : original));
                            SincronizarImagenVendalia(imagen, false, mensaje);
                        } catch (const std::exception &e) {
                            mensaje = QStringLiteral(" No se ha podido preparar la imagen ") + imagen.Nombre +
                                      QStringLiteral(": ") + MensajeDeExcepcion(e);
                        }
                        QFile::remove(copia);
                    }
                    if (!mensaje.isEmpty())
                        SErrores += QLatin1Char(' ') + mensaje;
                }
                imagenes.SetFiltered(filtrada);
            }
            // The saved id is set only after everything above has run. The article's errors are
            // appended even on success.
            recibido.ID = a.IId.IValor;
            r.Articulo = recibido;
            AnyadirLineas(SErrores, a.Errores);
        },
        [](const TQorResultadoArticulo &r) { return r.Articulo && r.Articulo->ID > 0; });
}

// ------------------------------------------------------------- pictures ---

TQorResultadoImagenArticulo Tws_corvena::GetImagenArticulo(int GidArticulo, int GidImagen)
{
    return Marco<TQorResultadoImagenArticulo>(
        [&](TQorResultadoImagenArticulo &r) {
            // The folder is Documentos + "imagenes_articulos/" + the article id. With "/datos" and
            // article 12 it is "/datos/imagenes_articulos/12/". A missing level adds an error but
            // goes on; the file check below ends the call.
            QString ruta = Parametros->Rutas.Documentos;
            if (!ruta.isEmpty() && !ruta.endsWith(QLatin1Char('/')))
                ruta += QLatin1Char('/');
            for (const QString &nivel : {QStringLiteral("imagenes_articulos"), QString::number(GidArticulo)}) {
                ruta += nivel + QLatin1Char('/');
                if (!QFileInfo(ruta).isDir())
                    SErrores += kErrorRuta + ruta;
            }
            QString nombre;
            TQorQuery q(Parametros->Conexion);
            // The picture must belong to the article asked for.
            if (q.EjecutaOpen(QStringLiteral("SELECT nombre FROM articulos_imagenes WHERE id = :id AND ref_articulo = :articulo"),
                              {{QStringLiteral("id"), GidImagen}, {QStringLiteral("articulo"), GidArticulo}}))
                nombre = q.FieldByName(QStringLiteral("nombre")).AsString();
            const QString fichero = ruta + nombre;
            // The stored name must also be a bare file name, so the path stays inside the
            // article's folder.
            if (nombre.isEmpty() || nombre != QFileInfo(nombre).fileName() || !QFileInfo(fichero).isFile()) {
                SErrores += kErrorFichero + fichero;
                return;
            }
            // The copy is named after the current minute, inside a folder that belongs to this
            // call only.
            QTemporaryDir temporal(Parametros->Rutas.TMP + QStringLiteral("imagen_XXXXXX"));
            const QString copia = temporal.filePath(QStringLiteral("IMG_TMP_%1.JPG")
                                                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"))));
            try {
                // The picture is scaled to 1224 by 1224 for viewing.
                RedimensionarImagen(fichero, copia, 1224, 1224);
                // Only JPEG and BMP pictures are scaled; others go as they are.
                r.Imagen = QString::fromLatin1(FicheroABase64(QFileInfo(copia).isFile() ? copia : fichero));
            } catch (const std::exception &e) {
                SErrores += kErrorFichero + fichero;
                config_.Anotar(QStringLiteral("Error al leer la imagen ") + fichero + QStringLiteral(": ") + MensajeDeExcepcion(e));
            }
        },
        [](const TQorResultadoImagenArticulo &r) { return !r.Imagen.isEmpty(); });
}

TQorResultado Tws_corvena::SetImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo)
{
    // A missing article id is rejected before Marco runs or any check is made.
    if (GDatosImagenArticulo.Id_Articulo <= 0)
        return Rechazado<TQorResultado>();
    return Marco<TQorResultado>([&](TQorResultado &) {
        const QString rechazo = ComprobarImagenRecibida(GDatosImagenArticulo);
        if (!rechazo.isEmpty()) {
            SErrores += rechazo;
            return;
        }
        // The name is trimmed before it is stored, matching the name that was checked.
        TQorDatosImagenArticulo imagen = GDatosImagenArticulo;
        imagen.Nombre = imagen.Nombre.trimmed();
        TQorGArticulo a(nullptr, Parametros);
        Liberador<TQorGArticulo> liberar{a};
        a.CargarRegistro(imagen.Id_Articulo);
        if (a.IId.IValor <= 0) {
            SErrores += kErrorArticulo + QString::number(imagen.Id_Articulo);
            return;
        }
        a.Errores.clear();
        // InsertarImagenB64 returns a refusal text, and the article is saved only when that text
        // is empty. The refusal is added to Errores only if the article reported nothing itself,
        // so it is never shown twice.
        const QString refusal = a.InsertarImagenB64(imagen.Nombre, imagen.ImagenBase64);
        if (refusal.isEmpty())
            a.GuardarRegistro();
        else if (a.Errores.isEmpty())
            a.Errores << refusal;
        AnyadirLineas(SErrores, a.Errores);
        if (!a.Errores.isEmpty())
            return;
        // The stored picture's id is looked up by name after the save. SincronizarImagenVendalia
        // sends nothing for an id of 0 or less.
        imagen.Id = a.GetIdImagen(imagen.Nombre);
        QString mensaje;
        // The eliminar flag follows publication: for an article with web_sync 0 the shop is asked
        // to delete this picture, and for a published one the picture is posted.
        SincronizarImagenVendalia(imagen, a.IWeb_Sync.IValor == 0, mensaje);
        SErrores += mensaje;
    });
}

TQorResultado Tws_corvena::SetPortadaImagenArticulo(int GidArticulo, const QString &GNombreImagen)
{
    // A missing article id or a blank name is rejected before any loading.
    if (GidArticulo <= 0 || GNombreImagen.trimmed().isEmpty())
        return Rechazado<TQorResultado>();
    return Marco<TQorResultado>([&](TQorResultado &) {
        TQorGArticulo a(nullptr, Parametros);
        Liberador<TQorGArticulo> liberar{a};
        a.CargarRegistro(GidArticulo);
        if (a.IId.IValor <= 0) {
            SErrores += kErrorArticulo + QString::number(GidArticulo);
            return;
        }
        a.Errores.clear();
        // MarcarImagenComoPrincipal returns a refusal text, and a refusal stops the call before
        // the save.
        const QString texto = a.MarcarImagenComoPrincipal(GNombreImagen);
        if (!texto.isEmpty()) {
            SErrores += QLatin1Char(' ') + texto;
            return;
        }
        a.GuardarRegistro();
        AnyadirLineas(SErrores, a.Errores);
        // This tests all of SErrores, not only the article's errors, so any earlier text stops the
        // push to the shop.
        if (!SErrores.trimmed().isEmpty())
            return;
        TQorDatosImagenArticulo imagen;
        imagen.Id_Articulo = GidArticulo;
        imagen.Id = a.GetIdImagen(GNombreImagen);
        imagen.Nombre = GNombreImagen;
        imagen.Portada = true;
        QString mensaje; // what the shop answers is not reported
        SincronizarImagenVendalia(imagen, false, mensaje);
    });
}

TQorResultado Tws_corvena::DelImagenArticulo(const TQorDatosImagenArticulo &GDatosImagenArticulo)
{
    // Both ids must be positive to go on. The id that is sent to the shop, however, is the one
    // read from the name below.
    if (GDatosImagenArticulo.Id <= 0 || GDatosImagenArticulo.Id_Articulo <= 0)
        return Rechazado<TQorResultado>();
    return Marco<TQorResultado>([&](TQorResultado &) {
        TQorDatosImagenArticulo imagen = GDatosImagenArticulo;
        TQorGArticulo a(nullptr, Parametros);
        Liberador<TQorGArticulo> liberar{a};
        a.CargarRegistro(imagen.Id_Articulo);
        if (a.IId.IValor <= 0) {
            SErrores += kErrorArticulo + QString::number(imagen.Id_Articulo);
            return;
        }
        a.Errores.clear();
        // The id is read by name before EliminarImagen runs, while the picture is still listed on
        // the article.
        imagen.Id = a.GetIdImagen(imagen.Nombre);
        const QString texto = a.EliminarImagen(imagen.Nombre);
        if (!texto.isEmpty()) {
            SErrores += QLatin1Char(' ') + texto;
            return;
        }
        a.GuardarRegistro();
        AnyadirLineas(SErrores, a.Errores);
        if (!a.Errores.isEmpty())
            return;
        QString mensaje;
        SincronizarImagenVendalia(imagen, true, mensaje);
        SErrores += mensaje;
    });
}

// --------------------------------------------------------- online shop ---

void Tws_corvena::SincronizarArticuloVendalia(const TQorGArticulo &a)
{
    // The shop configuration is read on every call. When it is not configured, nothing is sent and
    // no error is added.
    const TQorConfiguracionVendalia tienda = LeerConfiguracionVendalia(Parametros->Conexion);
    if (!tienda.Configurada())
        return;
    const bool quorvel = Parametros->GetParametro(kVersionQuorvel);
    TWsArticulo articulo;
    articulo.Id = a.IId.IValor;
    articulo.Referencia = ReferenciaDeArticulo(a, quorvel);
    articulo.Publicar = a.IWeb_Sync.IValor;
    articulo.Categoria = a.SDescripcion_Categoria.SValor;
    articulo.Proveedor = a.SDescripcion_Firma.SValor;
    // The wholesale price is always sent as "0.00". The gross price is worked out from the stored
    // net amount and percentage.
    articulo.PrecioMayorista = QStringLiteral("0.00");
    articulo.PrecioBruto = PrecioBrutoVendalia(TextoANumero(a.SImpNeto.SValor), TextoANumero(a.SImpuesto.SValor));
    articulo.PorcenImpuesto = PrecioVendalia(a.SImpuesto.SValor);
    articulo.PrecioNeto = PrecioVendalia(a.SImpNeto.SValor);
    TWsTextosArticulo textos;
    textos.Idioma = QStringLiteral("es");
    // There is one text, in Spanish, and its name is "ARTICULO " + the reference; reference "1042"
    // gives "ARTICULO 1042".
    textos.Nombre = QStringLiteral("ARTICULO ") + articulo.Referencia;
    textos.Descripcion = a.SDescripcion_Larga.SValor;
    textos.DescripcionCorta = a.SDescripcion.SValor;
    articulo.Descripciones.append(textos);

    // A push the shop does not process adds kErrorTienda and the shop's description to SErrores.
    const TWsResultado respuesta = GetVendaliaPortType(true, tienda.url)->PostArticulo(tienda.Usuario(), articulo);
    if (!respuesta.Procesado)
        SErrores += QStringLiteral("\r") + kErrorTienda + QStringLiteral("\r") + respuesta.Descripcion;
}

void Tws_corvena::SincronizarImagenVendalia(const TQorDatosImagenArticulo &imagen, bool eliminar, QString &mensaje)
{
    // mensaje is cleared first, so it is empty on success and whenever nothing is sent.
    mensaje.clear();
    // Nothing is sent without both an article id and a picture id.
    if (imagen.Id_Articulo <= 0 || imagen.Id <= 0)
        return;
    const TQorConfiguracionVendalia tienda = LeerConfiguracionVendalia(Parametros->Conexion);
    if (!tienda.Configurada())
        return;
    TWsImagenArticulo envio;
    envio.IdArticulo = imagen.Id_Articulo;
    envio.IdImagen = imagen.Id;
    envio.Portada = imagen.Portada ? 1 : 0;
    auto tiendaProxy = GetVendaliaPortType(true, tienda.url);
    TWsResultado respuesta;
    if (eliminar) {
        respuesta = tiendaProxy->DelImagenArticulo(tienda.Usuario(), envio);
    } else {
        envio.NombreImagen = imagen.Nombre;
        envio.Imagen = QString::fromLatin1(SinSaltos(imagen.ImagenBase64));
        // Stamping needs a non-empty picture, the parameter set, and a supplier row named TALLER
        // on the article.
        if (!envio.Imagen.isEmpty() && Parametros->GetParametro(kMarcaDeAgua)) {
            TQorQuery q(Parametros->Conexion);
            const bool taller = q.EjecutaOpen(
                QStringLiteral("SELECT id FROM articulos_proveedores WHERE ref_articulo = :articulo AND UPPER(nombre) = 'TALLER'"),
                {{QStringLiteral("articulo"), imagen.Id_Articulo}});
            if (taller) {
                // The stamped copy lives in a folder of this call only.
                QTemporaryDir temporal(Parametros->Rutas.TMP + QStringLiteral("marca_XXXXXX"));
                // Only the file name part of the picture's name is used, so the stamped file stays
                // inside the temporary folder.
                const QString ruta = temporal.filePath(QFileInfo(imagen.Nombre).fileName());
                try {
                    // The picture is decoded to a file, stamped and encoded again. If decoding
                    // fails or an exception is logged, the unstamped picture is sent.
                    if (Base64AFichero(envio.Imagen.toLatin1(), ruta)) {
                        EstamparTextoEnImagen(ruta, kLeyendaMarcaDeAgua);
                        envio.Imagen = QString::fromLatin1(SinSaltos(FicheroABase64(ruta)));
                    }
                } catch (const std::exception &e) {
                    config_.Anotar(QStringLiteral("No se ha podido marcar la imagen ") + imagen.Nombre +
                                   QStringLiteral(": ") + MensajeDeExcepcion(e));
                }
            }
        }
        respuesta = tiendaProxy->PostImagenArticulo(tienda.Usuario(), envio);
    }
    // When the shop does not process the request, mensaje carries kErrorTienda and the shop's
    // description.
    if (!respuesta.Procesado)
        mensaje = QStringLiteral("\r") + kErrorTienda + QStringLiteral("\r") + respuesta.Descripcion;
}
