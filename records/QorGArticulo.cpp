#include "QorGArticulo.h"

#include "QorArticuloCategorias.h"
#include "QorArticuloImagenes.h"
#include "QorArticuloProveedores.h"
#include "QorArticuloStock.h"
#include "QorArticuloTarifas.h"
#include "QorCamposEsquema.h"
#include "QorCodigoBarras.h"
#include "QorClasesBase.h"
#include "QorImagenes.h"
#include "QorParametros.h"
#include "QorPreciosEnColumnas.h"
#include "QorQuery.h"

#include <QDir>
#include <QScopeGuard>

namespace {

const QString kTabla = QStringLiteral("articulos");

QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// Creates one folder level when it is missing.
void CrearNivel(const QString &carpeta)
{
    if (!QDir(carpeta).exists())
        QDir().mkdir(carpeta);
}

} // namespace

TQorGArticulo::TQorGArticulo(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = kTabla;
    NombreRegistro = QStringLiteral("el artículo");
    DefinirCampos();
    proveedores_ = std::make_unique<TQorArticuloProveedores>(*this);
    stock_ = std::make_unique<TQorArticuloStock>(*this);
    tarifas_ = std::make_unique<TQorArticuloTarifas>(*this);
    categorias_ = std::make_unique<TQorArticuloCategorias>(*this);
    imagenes_ = std::make_unique<TQorArticuloImagenes>(*this, SImagen_Principal);
    Proveedores = proveedores_->Tabla();
    Stock = stock_->Tabla();
    Tarifas = tarifas_->Tabla();
    Categorias = categorias_->Tabla();
    Imagenes = imagenes_->Tabla();
    InicializarValores();
}

TQorGArticulo::~TQorGArticulo() = default;

void TQorGArticulo::DefinirCampos()
{
    TPSBaseRegistros::DefinirCampos();
    DefinirCampoId();

    // The article's row in the order it is read and written; each stored
    // column's type, size and default from the schema.
    const std::pair<TQorCampo *, const char *> columnas[] = {
        {&IRef_Emp, "ref_emp"},
        {&IRef_Categoria, "ref_categoria"},
        {&IRef_Categoria_Orig, nullptr},
        {&IRef_Unidad, "ref_unidad"},
        {&IRef_Impuesto, "ref_impuesto"},
        {&IRef_TipoPorcen, "ref_tipoporcen"},
        {&IRef_Articulo_Estado, "ref_articulo_estado"},
        {&IRef_Articulos_Composicion, "ref_articulos_composicion"},
        {&IRef_Firma, "ref_firma"},
        {&IWeb_Sync, "web_sync"},
        {&IMostrar_En_TPV, "mostrar_en_tpv"},
        {&IReferencia, "referencia"},
        {&SDescripcion_Categoria, "descripcion_categoria"},
        {&SDescripcion_Firma, "descripcion_firma"},
        {&SDescripcion_Articulo_Estado, "descripcion_articulo_estado"},
        {&SDescripcion_Articulo_Composicion, "descripcion_articulo_composicion"},
        {&IControl_Stock, "control_stock"},
        {&DCantidad_Stock, "cantidad_stock"},
        {&SCodigo, "codigo"},
        {&SDescripcion, "descripcion"},
        {&SDescripcion_Larga, "descripcion_larga"},
        {&SCantidad_Defecto, "cantidad_defecto"},
        {&SImpuesto, "impuesto"},
        {&SImpCoste, "impcoste"},
        {&SImpBruto, "impbruto"},
        {&SImpIVA, "impiva"},
        {&SImpNeto, "impneto"},
        {&SImagen_Principal, "imagen_principal"},
        {&FImpCoste_Dec, "impcoste_dec"},
        {&FImpBruto_Dec, "impbruto_dec"},
        {&FImpIVA_Dec, "impiva_dec"},
        {&FImpNeto_Dec, "impneto_dec"},
        {&SObservaciones, "observaciones"},
    };
    for (const auto &[campo, columna] : columnas) {
        if (columna) {
            DefinirCampoDesdeEsquema(*campo, kTabla, QString::fromLatin1(columna));
        } else {
            // The category as loaded: never read from or written to the table.
            campo->SCampo = QStringLiteral("calc_ref_categoria");
            campo->TTipoCampo = TQorTipoCampo::wvInteger;
            campo->IValorDefault = -1;
            campo->BGuardar = false;
        }
        ListaCampos << campo;
    }
    // A price or cost may be written with four decimals (a company's price
    // decimals): its number twin keeps them, for the lists that add it up.
    for (TQorCampo *gemelo : {&FImpCoste_Dec, &FImpBruto_Dec, &FImpIVA_Dec, &FImpNeto_Dec})
        gemelo->IDecimales = 4;

    // What the save fills in itself follows what it comes from (the copied
    // catalogue names their ids, the number twins their amount texts), and
    // the total stock what the stock rows hold: another station's change of
    // them never refuses a save, nor is a stale copy written over it.
    const std::pair<const TQorCampo *, const TQorCampo *> copias[] = {
        {&SDescripcion_Categoria, &IRef_Categoria},
        {&SDescripcion_Firma, &IRef_Firma},
        {&SDescripcion_Articulo_Estado, &IRef_Articulo_Estado},
        {&SDescripcion_Articulo_Composicion, &IRef_Articulos_Composicion},
        {&FImpCoste_Dec, &SImpCoste},
        {&FImpBruto_Dec, &SImpBruto},
        {&FImpIVA_Dec, &SImpIVA},
        {&FImpNeto_Dec, &SImpNeto},
    };
    for (const auto &[copia, origen] : copias)
        CampoDerivado(*copia, origen);
    CampoDerivado(DCantidad_Stock, nullptr);
}

void TQorGArticulo::VaciarTablas()
{
    for (TQorArticuloDetalle *detalle : std::initializer_list<TQorArticuloDetalle *>{
             proveedores_.get(), stock_.get(), tarifas_.get(), categorias_.get(), imagenes_.get()})
        detalle->Vaciar();
}

// ------------------------------------------------------------------ record --

void TQorGArticulo::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    // The tariffs go too: a manager reused for the next article (the bulk
    // creation does so) must not carry the last one's prices into it.
    VaciarTablas();
    SRuta_Imagenes.clear();
    SCodigo.SValor.clear();
    SDescripcion.SValor.clear();
    SDescripcion_Larga.SValor.clear();
    SObservaciones.SValor.clear();
    IReferencia.IValor = 0;
    IRef_Categoria.IValor = -1;
    IRef_Unidad.IValor = -1;
    IRef_Articulo_Estado.IValor = -1;
    IRef_Firma.IValor = -1;
    IRef_Articulos_Composicion.IValor = -1;
    IWeb_Sync.IValor = 0;
    IMostrar_En_TPV.IValor = 0;
    SImpCoste.SValor = QStringLiteral("0,00");
    SImpBruto.SValor = QStringLiteral("0,00");
    IRef_Impuesto.IValor = ParamForm ? ParamForm->idTipoImpuesto : -1;
}

void TQorGArticulo::AsignarRutaImagenes()
{
    SRuta_Imagenes.clear();
    const QString documentos = ConBarra(ParamForm ? ParamForm->Rutas.Documentos : QString());
    if (documentos.trimmed().isEmpty() || IId.IValor <= 0)
        return;
    // Each level by itself; a level that cannot be made shows later, when a
    // picture cannot be copied into it.
    CrearNivel(documentos);
    const QString articulos = documentos + QStringLiteral("imagenes_articulos/");
    CrearNivel(articulos);
    SRuta_Imagenes = articulos + QString::number(IId.IValor) + QLatin1Char('/');
    CrearNivel(SRuta_Imagenes);
}

void TQorGArticulo::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    CargandoRegistro = true;
    const auto fin = qScopeGuard([this] { CargandoRegistro = false; });

    IId.IValor = idRegistro;
    IRef_Categoria_Orig.IValor = -1;
    SWhereUpdate.clear();
    SConsulta = QStringLiteral(" SELECT * FROM articulos WHERE id = :id_articulo");
    ValoresConsulta = {{QStringLiteral("id_articulo"), idRegistro}};
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ningun material"));
        VaciarCampos();
        VaciarTablas();
        SRuta_Imagenes.clear();
        return;
    }
    IRef_Categoria_Orig.IValor = IRef_Categoria.IValor;
    AsignarRutaImagenes();
    CargarDatosEnFormulario();

    for (TQorArticuloDetalle *detalle : std::initializer_list<TQorArticuloDetalle *>{
             imagenes_.get(), proveedores_.get(), stock_.get(), tarifas_.get(), categorias_.get()})
        detalle->Cargar(IId.IValor);
}

void TQorGArticulo::RefrescarDescripciones()
{
    SDescripcion_Categoria.SValor =
        ParamForm->ObtenerValorStringDeTabla(IRef_Categoria.IValor, QStringLiteral("categorias"), QStringLiteral("descripcion"));
    SDescripcion_Articulo_Estado.SValor = ParamForm->ObtenerValorStringDeTabla(
        IRef_Articulo_Estado.IValor, QStringLiteral("articulos_estados"), QStringLiteral("descripcion"));
    SDescripcion_Articulo_Composicion.SValor = ParamForm->ObtenerValorStringDeTabla(
        IRef_Articulos_Composicion.IValor, QStringLiteral("articulos_composicion"), QStringLiteral("descripcion"));
    SDescripcion_Firma.SValor =
        ParamForm->ObtenerValorStringDeTabla(IRef_Firma.IValor, QStringLiteral("proveedores"), QStringLiteral("nombre"));
}

bool TQorGArticulo::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    Mensajes.clear();   // from here on, the notices of this save (the page shows them), not the tabs' earlier ones
    const QString codigoAnterior = SCodigo.SValor;

    const bool correcto = GuardarEnTransaccion([&] {
        ObtenerDatosDesdeFrame();
        // A price past its column is refused naming it, before anything is
        // written: a notice the page shows, not a fault.
        if (const QStringList rechazos = PreciosQueNoCaben(*this); !rechazos.isEmpty()) {
            Mensajes << rechazos;
            return false;
        }
        RefrescarDescripciones();
        FImpCoste_Dec.FValor = TextoANumero(SImpCoste.SValor);
        FImpIVA_Dec.FValor = TextoANumero(SImpIVA.SValor);
        FImpBruto_Dec.FValor = TextoANumero(SImpBruto.SValor);
        FImpNeto_Dec.FValor = TextoANumero(SImpNeto.SValor);
        // Another station may have deleted the article while it was being
        // edited: an UPDATE of no row would pass for a save and leave its
        // details pointing at nothing.
        if (IId.IValor > 0 && !QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT id FROM articulos WHERE id = :id_articulo "),
                                                          {{QStringLiteral("id_articulo"), IId.IValor}})) {
            InsertarError(QStringLiteral("No se ha podido guardar el artículo: ya no existe en la base de datos"));
            return false;
        }
        if (!GuardarCampos())
            return false;

        if (SCodigo.SValor.trimmed().isEmpty() &&
            ParamForm->GetParametro(QStringLiteral("generar_codigos_barras_nuevos_articulos"))) {
            SCodigo.SValor = GenerarCodigoEAN(QString::number(IId.IValor), false);
            if (!GuardarCampos())
                return false;
        }

        if (!imagenes_->Guardar(IId.IValor) || !proveedores_->Guardar(IId.IValor) ||
            !categorias_->GuardarCadena(IId.IValor, IRef_Categoria.IValor) || !stock_->Guardar(IId.IValor))
            return false;

        TQorQuery consulta(Conexion);
        const QVariantMap articulo{{QStringLiteral("id_articulo"), IId.IValor}};
        if (!ParamForm->GetParametro(QStringLiteral("version_quorvel"))) {
            consulta.EjecutaOpen(QStringLiteral(" SELECT sum(stock_dec) total_stock FROM articulos_stock "
                                                " WHERE ref_articulo = :id_articulo"),
                                 articulo);
            DCantidad_Stock.FValor = consulta.FieldByName(QStringLiteral("total_stock")).AsFloat();
            if (!GuardarCampos())
                return false;
        }
        // Else typed by the user: the header wrote it when the page changed
        // it, and the stock rows keep it through their moves.
        return tarifas_->Guardar(IId.IValor);
    });

    if (HalladoGuardado())   // stored by an earlier attempt, and read again as stored
        return correcto;
    if (!correcto) {
        // A code made from an id that was not kept would be wrong next time.
        SCodigo.SValor = codigoAnterior;
        return false;
    }
    stock_->Confirmado();
    AsignarRutaImagenes();
    imagenes_->GuardarFicheros(SRuta_Imagenes, IMostrar_En_TPV.IValor == 1);
    return true;
}

void TQorGArticulo::RecargarGuardado(int id)
{
    // Its pictures go to its folder as after any save, before the rows that
    // still name where they come from are loaded again.
    IId.IValor = id;
    AsignarRutaImagenes();
    imagenes_->GuardarFicheros(SRuta_Imagenes, IMostrar_En_TPV.IValor == 1);
    CargarRegistro(id);
}

// --------------------------------------------------------------- suppliers --

bool TQorGArticulo::InsertaActualizaProveedor(int ref_Proveedor, const QString &codigo, const QString &impBruto,
                                              const QString &impuesto, const QString &impImpuesto,
                                              const QString &impNeto, const QString &codigo_Compra,
                                              const QString &nombre, const QDate &fecha_Compra, bool actualiza)
{
    return proveedores_->InsertaActualiza(IId.IValor, ref_Proveedor, codigo, impBruto, impuesto, impImpuesto, impNeto,
                                          codigo_Compra, nombre, fecha_Compra, actualiza);
}

QString TQorGArticulo::EliminarProveedor(int ref_Proveedor) { return proveedores_->Eliminar(ref_Proveedor); }

// ------------------------------------------------------------------- stock --

bool TQorGArticulo::InsertaActualizaStockAlmacen(int ref_Almacen, int ref_Talla, int ref_Color, const QString &stock,
                                                 const QString &stock_Minimo, bool actualiza)
{
    if (!stock_->InsertaActualiza(IId.IValor, ref_Almacen, ref_Talla, ref_Color, stock, stock_Minimo, actualiza))
        return false;
    CalcularCantidadStock();
    return true;
}

QString TQorGArticulo::EliminarStockAlmacen()
{
    stock_->Eliminar();
    return {};
}

void TQorGArticulo::CalcularCantidadStock() { DCantidad_Stock.FValor = stock_->Cantidad(); }

// ----------------------------------------------------------------- tariffs --

bool TQorGArticulo::InsertaActualizaTarifa(int ref_Tarifa, int ref_TipoPorcen, const QString &impBruto,
                                           const QString &impuesto, const QString &impIVA, const QString &impNeto,
                                           bool actualiza)
{
    return tarifas_->InsertaActualiza(IId.IValor, ref_Tarifa, ref_TipoPorcen, impBruto, impuesto, impIVA, impNeto,
                                      actualiza);
}

void TQorGArticulo::EliminarTarifa() { tarifas_->Eliminar(); }

// ---------------------------------------------------------------- pictures --

QString TQorGArticulo::InsertarImagen(const QString &rutaImagen) { return imagenes_->Insertar(IId.IValor, rutaImagen); }

QString TQorGArticulo::InsertarImagenB64(const QString &nombre, const QByteArray &imagenBase64)
{
    return imagenes_->InsertarB64(IId.IValor, nombre, imagenBase64);
}

QString TQorGArticulo::EliminarImagen(const QString &imagen) { return imagenes_->Eliminar(imagen); }

QString TQorGArticulo::MarcarImagenComoPrincipal(const QString &imagen) { return imagenes_->MarcarComoPrincipal(imagen); }

int TQorGArticulo::GetIdImagen(const QString &imagen) { return imagenes_->IdDe(imagen); }

QString TQorGArticulo::RutaImagenPrincipal() { return imagenes_->RutaPrincipal(SRuta_Imagenes); }

QImage TQorGArticulo::CargarImagenPrincipal()
{
    const QString ruta = RutaImagenPrincipal();
    return ruta.isEmpty() ? QImage() : LeerImagenComprobada(ruta);
}
