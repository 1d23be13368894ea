#include "QorGArticulo.h"

#include "QorCodigoBarras.h"
#include "QorBase64.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorImagenesArticulo.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

using T = TQorTipoCampo;
using Miembro = TQorCampo TQorGArticulo::*;

const QString kTabla = QStringLiteral("articulos");
const QString kAccion = QStringLiteral("calc_accion");
const QString kId = QStringLiteral("id");
const QString kFiltroVisibles = QStringLiteral(" calc_accion <> 'E' ");
// The stock of a row as it was loaded or last saved: a save moves the
// database's row by the difference.
const QString kStockCargado = QStringLiteral("calc_stock_dec_cargado");

const QString kNoEncontrado = QStringLiteral("El identificador no corresponde con el de ningun material");
const QString kStockRepetido = QStringLiteral("Ya existe un almacén registrado con las especificaciones indicadas");
const QString kTarifaRepetida = QStringLiteral("Ya existe la tarifa indicada ya está registrada");
const QString kImagenRepetida = QStringLiteral("Ya existe una imagen con el mismo nombre");
const QString kImagenNoEncontrada = QStringLiteral("No se ha encontrado la imagen indicada");
const QString kYaNoExiste = QStringLiteral("No se ha podido guardar el artículo: ya no existe en la base de datos");
const QString kProveedorNoEncontrado = QStringLiteral("No se ha encontrado el proveedor indicado");
const QString kNombreImagenNoValido =
    QStringLiteral("El nombre de la imagen no es válido: debe ser un nombre de fichero, sin carpetas");
const QString kNoEsImagen = QStringLiteral("El fichero indicado no es una imagen válida");
const QString kImagenNoRecibida = QStringLiteral("No se ha podido guardar la imagen recibida");
const int kTamanyoNombreImagen = 200;

// One field of the article's row. Integers default to the number written,
// texts to the text; floats to 0.
struct DescriptorCampo {
    Miembro Campo;
    const char *Columna;
    TQorTipoCampo Tipo;
    int Tamanyo;
    const char *Defecto;
    bool Guardar;
};

const DescriptorCampo kCampos[] = {
    {&TQorGArticulo::IRef_Emp, "ref_emp", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Categoria, "ref_categoria", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Categoria_Orig, "calc_ref_categoria", T::wvInteger, 0, "-1", false},
    {&TQorGArticulo::IRef_Unidad, "ref_unidad", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Impuesto, "ref_impuesto", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_TipoPorcen, "ref_tipoporcen", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Articulo_Estado, "ref_articulo_estado", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Articulos_Composicion, "ref_articulos_composicion", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::IRef_Firma, "ref_firma", T::wvInteger, 0, "0", true},
    {&TQorGArticulo::IWeb_Sync, "web_sync", T::wvInteger, 0, "0", true},
    {&TQorGArticulo::IMostrar_En_TPV, "mostrar_en_tpv", T::wvInteger, 0, "0", true},
    {&TQorGArticulo::IReferencia, "referencia", T::wvInteger, 0, "-1", true},
    {&TQorGArticulo::SDescripcion_Categoria, "descripcion_categoria", T::wvString, 100, "", true},
    {&TQorGArticulo::SDescripcion_Firma, "descripcion_firma", T::wvString, 100, "", true},
    {&TQorGArticulo::SDescripcion_Articulo_Estado, "descripcion_articulo_estado", T::wvString, 100, "", true},
    {&TQorGArticulo::SDescripcion_Articulo_Composicion, "descripcion_articulo_composicion", T::wvString, 100, "",
     true},
    {&TQorGArticulo::IControl_Stock, "control_stock", T::wvInteger, 0, "0", true},
    {&TQorGArticulo::DCantidad_Stock, "cantidad_stock", T::wvFloat, 0, "0", true},
    {&TQorGArticulo::SCodigo, "codigo", T::wvString, 100, "", true},
    {&TQorGArticulo::SDescripcion, "descripcion", T::wvString, 200, "", true},
    {&TQorGArticulo::SDescripcion_Larga, "descripcion_larga", T::wvLongText, 0, "", true},
    {&TQorGArticulo::SCantidad_Defecto, "cantidad_defecto", T::wvString, 20, "1,00", true},
    {&TQorGArticulo::SImpuesto, "impuesto", T::wvString, 20, "0,00", true},
    {&TQorGArticulo::SImpCoste, "impcoste", T::wvString, 20, "0,00", true},
    {&TQorGArticulo::SImpBruto, "impbruto", T::wvString, 20, "0,00", true},
    {&TQorGArticulo::SImpIVA, "impiva", T::wvString, 20, "0,00", true},
    {&TQorGArticulo::SImpNeto, "impneto", T::wvString, 20, "0,00", true},
    {&TQorGArticulo::SImagen_Principal, "imagen_principal", T::wvString, 200, "", true},
    {&TQorGArticulo::FImpCoste_Dec, "impcoste_dec", T::wvFloat, 0, "0", true},
    {&TQorGArticulo::FImpBruto_Dec, "impbruto_dec", T::wvFloat, 0, "0", true},
    {&TQorGArticulo::FImpIVA_Dec, "impiva_dec", T::wvFloat, 0, "0", true},
    {&TQorGArticulo::FImpNeto_Dec, "impneto_dec", T::wvFloat, 0, "0", true},
    {&TQorGArticulo::SObservaciones, "observaciones", T::wvLongText, 0, "", true},
};

const TQorColumnaDetalle kProveedores[] = {
    {"id", T::wvInteger, 0, false},          {"ref_articulo", T::wvInteger, 0, true},
    {"ref_impuesto", T::wvInteger, 0, true}, {"ref_proveedor", T::wvInteger, 0, true},
    {"nombre", T::wvString, 200, true},      {"codigo", T::wvString, 100, true},
    {"impuesto", T::wvString, 20, true},     {"impbruto", T::wvString, 20, true},
    {"impiva", T::wvString, 20, true},       {"impneto", T::wvString, 20, true},
    {"codigo_compra", T::wvString, 100, true}, {"fecha_compra", T::wvDate, 0, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kStock[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_articulo", T::wvInteger, 0, true},
    {"ref_almacen", T::wvInteger, 0, true},
    {"ref_talla", T::wvInteger, 0, true},
    {"ref_color", T::wvInteger, 0, true},
    {"almacen_descripcion", T::wvString, 100, true},
    {"talla_descripcion", T::wvString, 100, true},
    {"color_descripcion", T::wvString, 100, true},
    {"stock", T::wvString, 20, true},
    {"stock_minimo", T::wvString, 20, true},
    {"stock_dec", T::wvFloat, 0, true},
    {"stock_minimo_dec", T::wvFloat, 0, true},
    {"calc_stock_dec_cargado", T::wvFloat, 0, false},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kTarifas[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_articulo", T::wvInteger, 0, true},
    {"ref_tarifa", T::wvInteger, 0, true},
    {"ref_tipoporcen", T::wvInteger, 0, true},
    {"tarifa_descripcion", T::wvString, 100, true},
    {"impbruto_tarifa", T::wvString, 20, true},
    {"impuesto_tarifa", T::wvString, 20, true},
    {"impiva_tarifa", T::wvString, 20, true},
    {"impneto_tarifa", T::wvString, 20, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kCategorias[] = {
    {"id", T::wvInteger, 0, false},
    {"ref_articulo", T::wvInteger, 0, true},
    {"ref_categoria", T::wvInteger, 0, true},
    {"calc_accion", T::wvString, 1, false},
};

const TQorColumnaDetalle kImagenes[] = {
    {"id", T::wvInteger, 0, false},       {"ref_articulo", T::wvInteger, 0, true},
    {"nombre", T::wvString, 200, true},   {"principal", T::wvInteger, 0, true},
    {"calc_ruta", T::wvString, 200, false}, {"calc_accion", T::wvString, 1, false},
};

// A detail table's columns: the id stays -1 until the row is stored and a
// new row is marked for insertion.
TLista2 ListaColumnas(std::span<const TQorColumnaDetalle> columnas)
{
    TLista2 lista = ListaColumnasDetalle(columnas);
    for (TQorCampo &campo : lista) {
        if (campo.SCampo == kId)
            ::DefinirCampoId(campo);
        if (campo.SCampo == kAccion)
            campo.SValorDefault = QStringLiteral("I");
    }
    return lista;
}

// While a pass walks the rows a table shows: screens are told once at the
// end and the current row is kept.
class RecorridoFilas {
public:
    explicit RecorridoFilas(TQorMemTable *tabla) : tabla_(tabla), marca_(tabla->GetBookmark())
    {
        tabla_->DisableControls();
    }
    ~RecorridoFilas()
    {
        if (marca_.EsValido())
            tabla_->GotoBookmark(marca_);
        tabla_->EnableControls();
    }
    RecorridoFilas(const RecorridoFilas &) = delete;
    RecorridoFilas &operator=(const RecorridoFilas &) = delete;

    // The rows shown now, in order (changing a row while walking them by
    // these marks never skips or repeats one).
    QVector<TQorBookmark> Marcas()
    {
        QVector<TQorBookmark> marcas;
        for (tabla_->First(); !tabla_->Eof(); tabla_->Next())
            marcas << tabla_->GetBookmark();
        return marcas;
    }

private:
    TQorMemTable *tabla_;
    TQorBookmark marca_;
};

bool MismaFila(const TQorBookmark &a, const TQorBookmark &b) { return a.Epoca == b.Epoca && a.Fila == b.Fila; }

int Ninguno(int id) { return id > 0 ? id : -1; }

void MarcarModificada(TQorMemTable *tabla)
{
    if (tabla->FieldByName(kAccion).AsString() == QLatin1String("C"))
        tabla->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
}

// Blank cells of a row being posted: a new row is "I" with the id -1.
void CompletarFila(TQorMemTable &tabla)
{
    if (tabla.FieldByName(kId).IsNull())
        tabla.FieldByName(kId).SetAsInteger(-1);
    if (tabla.FieldByName(kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
}

QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// Creates one folder level when it is missing; whether it exists afterwards.
bool CrearNivel(const QString &carpeta)
{
    const QDir dir(carpeta);
    return dir.exists() || QDir().mkdir(carpeta);
}

} // namespace

// A stock row as the save left it in the database, for the memory row once
// the transaction is stored.
struct TQorGArticulo::FilaStockGuardada {
    TQorBookmark Marca;
    int Id;
    QString Stock;
    double StockDec;
};

TQorGArticulo::TQorGArticulo(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = kTabla;
    DefinirCampos();
    CrearTablas();
    InicializarValores();
}

TQorGArticulo::~TQorGArticulo()
{
    for (TQorMemTable *tabla : {Proveedores, Stock, Tarifas, Categorias, Imagenes})
        if (tabla)
            tabla->BeforePost = nullptr;
}

void TQorGArticulo::DefinirCampos()
{
    TPSBaseRegistros::DefinirCampos();
    DefinirCampoId();

    for (const DescriptorCampo &d : kCampos) {
        TQorCampo &campo = this->*d.Campo;
        campo.SCampo = QString::fromLatin1(d.Columna);
        campo.TTipoCampo = d.Tipo;
        campo.ITamanyo = d.Tamanyo;
        campo.BGuardar = d.Guardar;
        if (d.Tipo == T::wvInteger)
            campo.IValorDefault = QByteArray(d.Defecto).toInt();
        else if (d.Tipo == T::wvFloat)
            campo.FValorDefault = 0;
        else
            campo.SValorDefault = QString::fromLatin1(d.Defecto);
        ListaCampos << &campo;
    }
}

void TQorGArticulo::CrearTablas()
{
    const auto crear = [this](TLista2 columnas) {
        auto *tabla = new TQorMemTable(this);
        DefinirTablaEnMemoria(tabla, columnas);
        if (!tabla->Active())
            tabla->Open();
        tabla->SetFilter(kFiltroVisibles);
        tabla->SetFiltered(true);
        tabla->BeforePost = CompletarFila;
        return tabla;
    };
    Proveedores = crear(ListaColumnas(kProveedores));
    Stock = crear(ListaColumnas(kStock));
    Tarifas = crear(ListaColumnas(kTarifas));
    Categorias = crear(ListaColumnas(kCategorias));
    Imagenes = crear(ListaColumnas(kImagenes));
    // A supplier's purchase date is today unless one is given.
    Proveedores->BeforePost = [](TQorMemTable &tabla) {
        CompletarFila(tabla);
        if (tabla.FieldByName(QStringLiteral("fecha_compra")).IsNull())
            tabla.FieldByName(QStringLiteral("fecha_compra")).SetAsDate(QDate::currentDate());
    };
    Imagenes->BeforePost = [](TQorMemTable &tabla) {
        CompletarFila(tabla);
        if (tabla.FieldByName(QStringLiteral("calc_ruta")).IsNull())
            tabla.FieldByName(QStringLiteral("calc_ruta")).SetAsString(QString());
        if (tabla.FieldByName(QStringLiteral("principal")).IsNull())
            tabla.FieldByName(QStringLiteral("principal")).SetAsInteger(0);
    };
}

void TQorGArticulo::VaciarTablas()
{
    for (TQorMemTable *tabla : {Proveedores, Stock, Tarifas, Categorias, Imagenes})
        tabla->EmptyDataSet();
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
    const struct Fin {
        bool &bandera;
        ~Fin() { bandera = false; }
    } fin{CargandoRegistro};

    IId.IValor = idRegistro;
    IRef_Categoria_Orig.IValor = -1;
    SWhereUpdate.clear();
    SConsulta = QStringLiteral(" SELECT * FROM articulos WHERE id = :id_articulo");
    ValoresConsulta = {{QStringLiteral("id_articulo"), idRegistro}};
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(kNoEncontrado);
        VaciarCampos();
        VaciarTablas();
        SRuta_Imagenes.clear();
        return;
    }
    IRef_Categoria_Orig.IValor = IRef_Categoria.IValor;
    AsignarRutaImagenes();
    CargarDatosEnFormulario();

    const QVariantMap articulo{{QStringLiteral("id_articulo"), IId.IValor}};
    CargarTablaEnMemoriaDesdeConsulta(
        Imagenes, QStringLiteral(" SELECT * FROM articulos_imagenes ai WHERE ai.ref_articulo = :id_articulo ORDER BY id "),
        -1, articulo);
    CargarTablaEnMemoriaDesdeConsulta(
        Proveedores,
        QStringLiteral(" SELECT a_p.* FROM articulos_proveedores a_p WHERE a_p.ref_articulo = :id_articulo ORDER BY id "),
        -1, articulo);
    CargarTablaEnMemoriaDesdeConsulta(
        Stock, QStringLiteral(" SELECT * FROM articulos_stock WHERE ref_articulo = :id_articulo ORDER BY id "), -1,
        articulo);
    CargarTablaEnMemoriaDesdeConsulta(
        Tarifas, QStringLiteral(" SELECT * FROM articulos_tarifas WHERE ref_articulo = :id_articulo ORDER BY id "), -1,
        articulo);
    // Rebuilt on every save.
    Categorias->EmptyDataSet();

    // The stock as loaded: what a save moves the database's rows from.
    RecorridoFilas recorrido(Stock);
    for (const TQorBookmark &marca : recorrido.Marcas()) {
        Stock->GotoBookmark(marca);
        Stock->Edit();
        Stock->FieldByName(kStockCargado).SetAsFloat(Stock->FieldByName(QStringLiteral("stock_dec")).AsFloat());
        Stock->Post();
    }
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
    const QString codigoAnterior = SCodigo.SValor;
    std::vector<FilaStockGuardada> stockGuardado;

    const bool correcto = GuardarEnTransaccion([&] {
        ObtenerDatosDesdeFrame();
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
            InsertarError(kYaNoExiste);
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

        if (!GuardarImagenes())
            return false;

        AsignarValorColumna(Proveedores, QStringLiteral("ref_articulo"), IId.IValor);
        if (!GuardarTablaEnMemoria(Proveedores, QStringLiteral("articulos_proveedores"), true, QString()))
            return false;

        if (!GuardarCategorias())
            return false;

        if (!GuardarStock(stockGuardado))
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
        } else {
            // Typed by the user: the stock moves above must not replace it.
            QVariantMap valores = articulo;
            valores.insert(QStringLiteral("cantidad"), DCantidad_Stock.FValor);
            consulta.EjecutarConsulta(
                QStringLiteral("UPDATE articulos SET cantidad_stock = :cantidad WHERE id = :id_articulo"), valores);
        }

        AsignarValorColumna(Tarifas, QStringLiteral("ref_articulo"), IId.IValor);
        return GuardarTablaEnMemoria(Tarifas, QStringLiteral("articulos_tarifas"), true, QString());
    });

    if (!correcto) {
        // A code made from an id that was not kept would be wrong next time.
        SCodigo.SValor = codigoAnterior;
        return false;
    }
    AplicarStockGuardado(stockGuardado);
    GuardarFicherosImagenes();
    return true;
}

bool TQorGArticulo::GuardarImagenes()
{
    AsignarValorColumna(Imagenes, QStringLiteral("ref_articulo"), IId.IValor);

    // The rows to log, erased ones included; an inserted row is logged with
    // the id the database gives it.
    struct Pendiente {
        TQorBookmark Marca;
        QString Accion;
        int Id;
        QString Nombre;
    };
    QVector<Pendiente> pendientes;
    {
        const bool filtrada = Imagenes->Filtered();
        Imagenes->DisableControls();
        Imagenes->SetFiltered(false);
        for (Imagenes->First(); !Imagenes->Eof(); Imagenes->Next()) {
            const QString accion = Imagenes->FieldByName(kAccion).AsString();
            if (accion == QLatin1String("I") || accion == QLatin1String("E"))
                pendientes.append({Imagenes->GetBookmark(),
                                   accion == QLatin1String("I") ? QStringLiteral("INSERTA") : QStringLiteral("ELIMINA"),
                                   Imagenes->FieldByName(kId).AsInteger(),
                                   Imagenes->FieldByName(QStringLiteral("nombre")).AsString()});
        }
        Imagenes->SetFiltered(filtrada);
        Imagenes->EnableControls();
    }

    if (!GuardarTablaEnMemoria(Imagenes, QStringLiteral("articulos_imagenes"), true, QString()))
        return false;

    for (Pendiente &p : pendientes) {
        if (p.Accion == QLatin1String("INSERTA") && Imagenes->GotoBookmark(p.Marca))
            p.Id = Imagenes->FieldByName(kId).AsInteger();
        ParamForm->InsertarLogDetallado(QStringLiteral("articulos_imagenes"), p.Id, p.Accion,
                                        QStringLiteral(" articulo: ") + QString::number(IId.IValor) +
                                            QStringLiteral(" imagen: ") + p.Nombre,
                                        Conexion);
    }
    return true;
}

bool TQorGArticulo::GuardarCategorias()
{
    QueryTempBase->EjecutaDelete(QStringLiteral("articulos_categorias"), QStringLiteral(" AND ref_articulo = :id_articulo"),
                                 {{QStringLiteral("id_articulo"), IId.IValor}});
    Categorias->EmptyDataSet();
    // The category and each one above it; a chain that comes back to a
    // category already seen ends there.
    QSet<int> vistas;
    for (int categoria = IRef_Categoria.IValor; categoria > 0 && !vistas.contains(categoria);
         categoria = ParamForm->ObtenerValorEnteroDeTabla(categoria, QStringLiteral("categorias"),
                                                          QStringLiteral("ref_categoria"))) {
        vistas.insert(categoria);
        Categorias->Append();
        Categorias->FieldByName(kId).SetAsInteger(-1);
        Categorias->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(IId.IValor);
        Categorias->FieldByName(QStringLiteral("ref_categoria")).SetAsInteger(categoria);
        Categorias->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
        Categorias->Post();
    }
    return GuardarTablaEnMemoria(Categorias, QStringLiteral("articulos_categorias"), true, QString());
}

bool TQorGArticulo::GuardarStock(std::vector<FilaStockGuardada> &guardadas)
{
    if (Stock->State() == TQorEstadoMemTable::Edicion || Stock->State() == TQorEstadoMemTable::Insercion)
        Stock->Post();
    TQorQuery q(Conexion);
    const QString porId = QStringLiteral(" WHERE id = :id_fila");
    const QString porClave = QStringLiteral(" WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
                                            "   AND ref_talla = :talla AND ref_color = :color");
    const QString datos = QStringLiteral(
        "UPDATE articulos_stock SET almacen_descripcion = :d_almacen, talla_descripcion = :d_talla,"
        " color_descripcion = :d_color, stock_minimo = :s_minimo, stock_minimo_dec = :f_minimo");

    const bool filtrada = Stock->Filtered();
    Stock->DisableControls();
    Stock->SetFiltered(false);
    const struct Fin {
        TQorMemTable *tabla;
        bool filtrada;
        ~Fin()
        {
            tabla->SetFiltered(filtrada);
            tabla->EnableControls();
        }
    } fin{Stock, filtrada};

    QVector<TQorBookmark> marcas;
    for (Stock->First(); !Stock->Eof(); Stock->Next())
        marcas << Stock->GetBookmark();
    for (const TQorBookmark &marca : marcas) {
        Stock->GotoBookmark(marca);
        const QString accion = Stock->FieldByName(kAccion).AsString();
        const int id = Stock->FieldByName(kId).AsInteger();
        if (accion == QLatin1String("E")) {
            if (id > 0)
                q.EjecutaDelete(QStringLiteral("articulos_stock"), QStringLiteral(" AND id = :id_fila"),
                                {{QStringLiteral("id_fila"), id}});
            continue;
        }
        if (accion != QLatin1String("I") && accion != QLatin1String("A"))
            continue;

        const double stockDec = Stock->FieldByName(QStringLiteral("stock_dec")).AsFloat();
        QVariantMap v{{QStringLiteral("id_fila"), id},
                      {QStringLiteral("articulo"), IId.IValor},
                      {QStringLiteral("almacen"), Ninguno(Stock->FieldByName(QStringLiteral("ref_almacen")).AsInteger())},
                      {QStringLiteral("talla"), Ninguno(Stock->FieldByName(QStringLiteral("ref_talla")).AsInteger())},
                      {QStringLiteral("color"), Ninguno(Stock->FieldByName(QStringLiteral("ref_color")).AsInteger())},
                      {QStringLiteral("d_almacen"), Stock->FieldByName(QStringLiteral("almacen_descripcion")).AsString()},
                      {QStringLiteral("d_talla"), Stock->FieldByName(QStringLiteral("talla_descripcion")).AsString()},
                      {QStringLiteral("d_color"), Stock->FieldByName(QStringLiteral("color_descripcion")).AsString()},
                      {QStringLiteral("s_minimo"), Stock->FieldByName(QStringLiteral("stock_minimo")).AsString()},
                      {QStringLiteral("f_minimo"), Stock->FieldByName(QStringLiteral("stock_minimo_dec")).AsFloat()},
                      {QStringLiteral("delta"), stockDec - Stock->FieldByName(kStockCargado).AsFloat()}};

        QString donde;
        if (accion == QLatin1String("I")) {
            // A new row adds its stock to the row of that warehouse, size and
            // colour (made now, or by another station meanwhile).
            ActualizarStockArticulo(Conexion, IId.IValor, v.value(QStringLiteral("almacen")).toInt(),
                                    v.value(QStringLiteral("talla")).toInt(), v.value(QStringLiteral("color")).toInt(),
                                    stockDec);
            donde = porClave;
            q.EjecutarConsulta(datos + donde, v);
        } else {
            // A changed row moves by what was typed since it was loaded.
            donde = porId;
            q.EjecutarConsulta(datos + QStringLiteral(", ref_articulo = :articulo, ref_almacen = :almacen,"
                                                      " ref_talla = :talla, ref_color = :color,"
                                                      " stock_dec = stock_dec + :delta") +
                                   donde,
                               v);
        }
        if (!q.EjecutaOpen(QStringLiteral("SELECT id, stock_dec FROM articulos_stock") + donde, v))
            throw EQorExcepcion(QStringLiteral("La fila de stock del almacén %1 ya no existe: la ha eliminado otro puesto")
                                    .arg(Stock->FieldByName(QStringLiteral("almacen_descripcion")).AsString()));
        FilaStockGuardada guardada{marca, q.FieldByName(kId).AsInteger(), QString(),
                                   q.FieldByName(QStringLiteral("stock_dec")).AsFloat()};
        guardada.Stock = FormatearNumero(2, guardada.StockDec);
        q.EjecutarConsulta(QStringLiteral("UPDATE articulos_stock SET stock = :texto WHERE id = :id_fila"),
                           {{QStringLiteral("texto"), guardada.Stock}, {QStringLiteral("id_fila"), guardada.Id}});
        guardadas.push_back(guardada);
    }
    return true;
}

void TQorGArticulo::AplicarStockGuardado(const std::vector<FilaStockGuardada> &guardadas)
{
    if (guardadas.empty())
        return;
    RecorridoFilas recorrido(Stock);
    for (const FilaStockGuardada &g : guardadas) {
        if (!Stock->GotoBookmark(g.Marca))
            continue;
        Stock->Edit();
        Stock->FieldByName(kId).SetAsInteger(g.Id);
        Stock->FieldByName(QStringLiteral("stock")).SetAsString(g.Stock);
        Stock->FieldByName(QStringLiteral("stock_dec")).SetAsFloat(g.StockDec);
        Stock->FieldByName(kStockCargado).SetAsFloat(g.StockDec);
        Stock->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
        Stock->Post();
    }
}

void TQorGArticulo::GuardarFicherosImagenes()
{
    AsignarRutaImagenes();
    if (Imagenes->IsEmpty())
        return;
    RecorridoFilas recorrido(Imagenes);
    for (const TQorBookmark &marca : recorrido.Marcas()) {
        Imagenes->GotoBookmark(marca);
        const QString nombre = Imagenes->FieldByName(QStringLiteral("nombre")).AsString();
        const QString carpetaOrigen = Imagenes->FieldByName(QStringLiteral("calc_ruta")).AsString();
        if (!carpetaOrigen.trimmed().isEmpty()) {
            const QString origen = ConBarra(carpetaOrigen) + nombre;
            const QString destino = RutaDentroDeCarpeta(SRuta_Imagenes, nombre);
            if (QFileInfo::exists(origen)) {
                const bool copiada = !destino.isEmpty() &&
                                     CopiarImagenAjustada(origen, destino, kMaxAnchoImagenArticulo, kMaxAltoImagenArticulo);
                if (copiada) {
                    // In its folder now: the next save has nothing to copy.
                    Imagenes->Edit();
                    Imagenes->FieldByName(QStringLiteral("calc_ruta")).SetAsString(QString());
                    Imagenes->Post();
                } else {
                    Errores << QStringLiteral("No se ha podido copiar la imagen desde:") << origen << QStringLiteral("Hasta")
                            << (destino.isEmpty() ? SRuta_Imagenes + nombre : destino)
                            << QStringLiteral("----------------------------------------");
                }
            }
        }
        if (Imagenes->FieldByName(QStringLiteral("principal")).AsInteger() != 1)
            continue;
        const QString principal = RutaDentroDeCarpeta(SRuta_Imagenes, nombre);
        if (principal.isEmpty() || !QFileInfo::exists(principal))
            continue;
        bool miniaturas = GuardarImagenAjustada(principal, SRuta_Imagenes + kImagenGrid, kLadoImagenGrid, kLadoImagenGrid);
        if (IMostrar_En_TPV.IValor == 1)
            miniaturas = GuardarImagenAjustada(principal, SRuta_Imagenes + kImagenTPV, kLadoImagenTPV, kLadoImagenTPV) &&
                         miniaturas;
        if (!miniaturas)
            InsertarError(QStringLiteral("No se han podido generar las miniaturas de la imagen ") + principal);
    }
}

// --------------------------------------------------------------- suppliers --

bool TQorGArticulo::InsertaActualizaProveedor(int ref_Proveedor, const QString &codigo, const QString &impBruto,
                                              const QString &impuesto, const QString &impImpuesto,
                                              const QString &impNeto, const QString &codigo_Compra,
                                              const QString &nombre, const QDate &fecha_Compra, bool actualiza)
{
    QString importes[4];
    try {
        importes[0] = FormatearTextoNumero(impuesto, 2);
        importes[1] = FormatearTextoNumero(impBruto, 2);
        importes[2] = FormatearTextoNumero(impImpuesto, 2);
        importes[3] = FormatearTextoNumero(impNeto, 2);
    } catch (const EQorExcepcion &error) {
        Mensajes.clear();
        Mensajes << error.Message();
        return false;
    }
    if (actualiza) {
        if (Proveedores->IsEmpty())
            return false;
        Proveedores->Edit();
    } else {
        Proveedores->Append();
        Proveedores->FieldByName(kId).SetAsInteger(-1);
        Proveedores->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    }
    Proveedores->FieldByName(QStringLiteral("nombre"))
        .SetAsString(ref_Proveedor < 1 ? nombre
                                       : ParamForm->ObtenerValorStringDeTabla(ref_Proveedor, QStringLiteral("proveedores"),
                                                                              QStringLiteral("nombre")));
    Proveedores->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(IId.IValor);
    Proveedores->FieldByName(QStringLiteral("ref_proveedor")).SetAsInteger(ref_Proveedor);
    Proveedores->FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
    Proveedores->FieldByName(QStringLiteral("impuesto")).SetAsString(importes[0]);
    Proveedores->FieldByName(QStringLiteral("impbruto")).SetAsString(importes[1]);
    Proveedores->FieldByName(QStringLiteral("impiva")).SetAsString(importes[2]);
    Proveedores->FieldByName(QStringLiteral("impneto")).SetAsString(importes[3]);
    Proveedores->FieldByName(QStringLiteral("codigo_compra")).SetAsString(codigo_Compra);
    Proveedores->FieldByName(QStringLiteral("fecha_compra")).SetAsDate(fecha_Compra);
    MarcarModificada(Proveedores);
    Proveedores->Post();
    return true;
}

QString TQorGArticulo::EliminarProveedor(int ref_Proveedor)
{
    if (Proveedores->IsEmpty())
        return {};
    if (ref_Proveedor > 0 && !Proveedores->Locate(QStringLiteral("ref_proveedor"), ref_Proveedor))
        return kProveedorNoEncontrado;
    MarcarRegistroTablaEnMemoriaComoEliminado(Proveedores, 0);
    return {};
}

// ------------------------------------------------------------------- stock --

bool TQorGArticulo::InsertaActualizaStockAlmacen(int ref_Almacen, int ref_Talla, int ref_Color, const QString &stock,
                                                 const QString &stock_Minimo, bool actualiza)
{
    Mensajes.clear();
    ref_Almacen = Ninguno(ref_Almacen);
    ref_Talla = Ninguno(ref_Talla);
    ref_Color = Ninguno(ref_Color);
    if (actualiza && Stock->IsEmpty())
        return false;
    {
        // No two rows for one warehouse, size and colour (a changed row is
        // not compared with itself).
        const TQorBookmark actual = Stock->GetBookmark();
        RecorridoFilas recorrido(Stock);
        for (const TQorBookmark &marca : recorrido.Marcas()) {
            if (actualiza && MismaFila(marca, actual))
                continue;
            Stock->GotoBookmark(marca);
            if (Stock->FieldByName(QStringLiteral("ref_almacen")).AsInteger() == ref_Almacen &&
                Stock->FieldByName(QStringLiteral("ref_talla")).AsInteger() == ref_Talla &&
                Stock->FieldByName(QStringLiteral("ref_color")).AsInteger() == ref_Color) {
                Mensajes << kStockRepetido;
                return false;
            }
        }
    }
    const auto descripcion = [this](int id, const QString &tabla) {
        return id > 0 ? ParamForm->ObtenerValorStringDeTabla(id, tabla, QStringLiteral("descripcion")) : QString();
    };
    const QString almacen = descripcion(ref_Almacen, QStringLiteral("almacenes"));
    const QString talla = descripcion(ref_Talla, QStringLiteral("tallas"));
    const QString color = descripcion(ref_Color, QStringLiteral("colores"));

    if (actualiza) {
        Stock->Edit();
    } else {
        Stock->Append();
        Stock->FieldByName(kId).SetAsInteger(-1);
        Stock->FieldByName(kStockCargado).SetAsFloat(0);
        Stock->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    }
    Stock->FieldByName(QStringLiteral("almacen_descripcion")).SetAsString(almacen);
    Stock->FieldByName(QStringLiteral("talla_descripcion")).SetAsString(talla);
    Stock->FieldByName(QStringLiteral("color_descripcion")).SetAsString(color);
    Stock->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(IId.IValor);
    Stock->FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(ref_Almacen);
    Stock->FieldByName(QStringLiteral("ref_talla")).SetAsInteger(ref_Talla);
    Stock->FieldByName(QStringLiteral("ref_color")).SetAsInteger(ref_Color);
    Stock->FieldByName(QStringLiteral("stock")).SetAsString(stock);
    Stock->FieldByName(QStringLiteral("stock_minimo")).SetAsString(stock_Minimo);
    Stock->FieldByName(QStringLiteral("stock_dec")).SetAsFloat(TextoANumero(stock));
    Stock->FieldByName(QStringLiteral("stock_minimo_dec")).SetAsFloat(TextoANumero(stock_Minimo));
    MarcarModificada(Stock);
    Stock->Post();
    CalcularCantidadStock();
    return true;
}

QString TQorGArticulo::EliminarStockAlmacen()
{
    MarcarRegistroTablaEnMemoriaComoEliminado(Stock, 0);
    return {};
}

void TQorGArticulo::CalcularCantidadStock()
{
    double total = 0;
    RecorridoFilas recorrido(Stock);
    for (const TQorBookmark &marca : recorrido.Marcas()) {
        Stock->GotoBookmark(marca);
        total += TextoANumero(Stock->FieldByName(QStringLiteral("stock")).AsString());
    }
    DCantidad_Stock.FValor = total;
}

// ----------------------------------------------------------------- tariffs --

bool TQorGArticulo::InsertaActualizaTarifa(int ref_Tarifa, int ref_TipoPorcen, const QString &impBruto,
                                           const QString &impuesto, const QString &impIVA, const QString &impNeto,
                                           bool actualiza)
{
    Mensajes.clear();
    if (actualiza && Tarifas->IsEmpty())
        return false;
    {
        const TQorBookmark actual = Tarifas->GetBookmark();
        RecorridoFilas recorrido(Tarifas);
        for (const TQorBookmark &marca : recorrido.Marcas()) {
            if (actualiza && MismaFila(marca, actual))
                continue;
            Tarifas->GotoBookmark(marca);
            if (Tarifas->FieldByName(QStringLiteral("ref_tarifa")).AsInteger() == ref_Tarifa) {
                Mensajes << kTarifaRepetida;
                return false;
            }
        }
    }
    const QString descripcion =
        ref_Tarifa > 0
            ? ParamForm->ObtenerValorStringDeTabla(ref_Tarifa, QStringLiteral("tarifas"), QStringLiteral("descripcion"))
            : QString();
    if (actualiza) {
        Tarifas->Edit();
    } else {
        Tarifas->Append();
        Tarifas->FieldByName(kId).SetAsInteger(-1);
        Tarifas->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    }
    Tarifas->FieldByName(QStringLiteral("tarifa_descripcion")).SetAsString(descripcion);
    Tarifas->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(IId.IValor);
    Tarifas->FieldByName(QStringLiteral("ref_tarifa")).SetAsInteger(ref_Tarifa);
    Tarifas->FieldByName(QStringLiteral("ref_tipoporcen")).SetAsInteger(ref_TipoPorcen);
    Tarifas->FieldByName(QStringLiteral("impbruto_tarifa")).SetAsString(impBruto);
    Tarifas->FieldByName(QStringLiteral("impuesto_tarifa")).SetAsString(impuesto);
    Tarifas->FieldByName(QStringLiteral("impiva_tarifa")).SetAsString(impIVA);
    Tarifas->FieldByName(QStringLiteral("impneto_tarifa")).SetAsString(impNeto);
    MarcarModificada(Tarifas);
    Tarifas->Post();
    return true;
}

void TQorGArticulo::EliminarTarifa()
{
    MarcarRegistroTablaEnMemoriaComoEliminado(Tarifas, 0);
}

// ---------------------------------------------------------------- pictures --

QString TQorGArticulo::RechazarImagen(const QString &motivo)
{
    InsertarError(motivo);
    return motivo;
}

bool TQorGArticulo::ExisteImagen(const QString &nombre)
{
    RecorridoFilas recorrido(Imagenes);
    for (const TQorBookmark &marca : recorrido.Marcas()) {
        Imagenes->GotoBookmark(marca);
        if (Imagenes->FieldByName(QStringLiteral("nombre")).AsString().compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TQorGArticulo::InsertarImagen(const QString &rutaImagen)
{
    const QFileInfo fichero(rutaImagen);
    if (rutaImagen.trimmed().isEmpty() || !fichero.isFile())
        return {};
    const QString nombre = fichero.fileName();
    if (!EsNombreImagenValido(nombre) || nombre.size() > kTamanyoNombreImagen)
        return RechazarImagen(kNombreImagenNoValido);
    if (ExisteImagen(nombre))
        return RechazarImagen(kImagenRepetida);
    if (!EsImagenLegible(fichero.absoluteFilePath()))
        return RechazarImagen(kNoEsImagen);

    Imagenes->Append();
    Imagenes->FieldByName(kId).SetAsInteger(-1);
    Imagenes->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(IId.IValor);
    Imagenes->FieldByName(QStringLiteral("nombre")).SetAsString(nombre);
    Imagenes->FieldByName(QStringLiteral("principal")).SetAsInteger(0);
    Imagenes->FieldByName(QStringLiteral("calc_ruta")).SetAsString(fichero.absolutePath());
    Imagenes->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    Imagenes->Post();
    return {};
}

QString TQorGArticulo::CarpetaTemporalImagenes()
{
    if (!temporalImagenes_) {
        const QString tmp = ConBarra(ParamForm ? ParamForm->Rutas.TMP : QString());
        if (tmp.trimmed().isEmpty() || !CrearNivel(tmp))
            return {};
        // A folder of its own: two calls receiving pictures of the same
        // name at once never write over each other's file.
        temporalImagenes_ = std::make_unique<QTemporaryDir>(tmp + QStringLiteral("imagenes_XXXXXX"));
        if (!temporalImagenes_->isValid()) {
            temporalImagenes_.reset();
            return {};
        }
    }
    return temporalImagenes_->path();
}

QString TQorGArticulo::InsertarImagenB64(const QString &nombre, const QString &imagenBase64)
{
    if (IId.IValor <= 0)
        return {};
    if (!EsNombreImagenValido(nombre) || nombre.size() > kTamanyoNombreImagen)
        return RechazarImagen(kNombreImagenNoValido);
    if (ExisteImagen(nombre))
        return RechazarImagen(kImagenRepetida);
    const QString ruta = RutaDentroDeCarpeta(CarpetaTemporalImagenes(), nombre);
    if (ruta.isEmpty() || !Base64AFichero(imagenBase64.toLatin1(), ruta) || !QFileInfo::exists(ruta))
        return RechazarImagen(kImagenNoRecibida);
    const QString resultado = InsertarImagen(ruta);
    if (!resultado.isEmpty())
        QFile::remove(ruta);
    return resultado;
}

QString TQorGArticulo::EliminarImagen(const QString &imagen)
{
    if (Imagenes->IsEmpty())
        return {};
    if (!imagen.isEmpty() && !Imagenes->Locate(QStringLiteral("nombre"), imagen))
        return kImagenNoEncontrada;
    // The row that takes its place (the next one, or the last when it was
    // the last) becomes current.
    MarcarRegistroTablaEnMemoriaComoEliminado(Imagenes, 0);
    if (Imagenes->IsEmpty()) {
        SImagen_Principal.SValor.clear();
        return {};
    }
    bool hayPrincipal = false;
    {
        RecorridoFilas recorrido(Imagenes);
        for (const TQorBookmark &marca : recorrido.Marcas()) {
            Imagenes->GotoBookmark(marca);
            hayPrincipal = hayPrincipal || Imagenes->FieldByName(QStringLiteral("principal")).AsInteger() == 1;
        }
    }
    if (!hayPrincipal)
        MarcarImagenComoPrincipal(QString());
    return {};
}

QString TQorGArticulo::MarcarImagenComoPrincipal(const QString &imagen)
{
    if (Imagenes->IsEmpty()) {
        SImagen_Principal.SValor.clear();
        return {};
    }
    if (!imagen.isEmpty() && !Imagenes->Locate(QStringLiteral("nombre"), imagen))
        return kImagenNoEncontrada;
    const TQorBookmark elegida = Imagenes->GetBookmark();
    const QString nombre = Imagenes->FieldByName(QStringLiteral("nombre")).AsString();
    RecorridoFilas recorrido(Imagenes);
    for (const TQorBookmark &marca : recorrido.Marcas()) {
        Imagenes->GotoBookmark(marca);
        const int principal = MismaFila(marca, elegida) ? 1 : 0;
        if (Imagenes->FieldByName(QStringLiteral("principal")).AsInteger() == principal)
            continue;
        Imagenes->Edit();
        Imagenes->FieldByName(QStringLiteral("principal")).SetAsInteger(principal);
        MarcarModificada(Imagenes);
        Imagenes->Post();
    }
    SImagen_Principal.SValor = nombre;
    return {};
}

int TQorGArticulo::GetIdImagen(const QString &imagen)
{
    if (imagen.isEmpty() || Imagenes->IsEmpty())
        return -1;
    RecorridoFilas recorrido(Imagenes);
    if (!Imagenes->Locate(QStringLiteral("nombre"), imagen))
        return -1;
    return Imagenes->FieldByName(kId).AsInteger();
}

QString TQorGArticulo::RutaImagenPrincipal()
{
    if (Imagenes->IsEmpty())
        return {};
    RecorridoFilas recorrido(Imagenes);
    if (!Imagenes->Locate(QStringLiteral("principal"), 1))
        return {};
    const QString origen = Imagenes->FieldByName(QStringLiteral("calc_ruta")).AsString();
    const QString ruta = RutaDentroDeCarpeta(origen.trimmed().isEmpty() ? SRuta_Imagenes : origen,
                                             Imagenes->FieldByName(QStringLiteral("nombre")).AsString());
    return !ruta.isEmpty() && QFileInfo::exists(ruta) ? ruta : QString();
}

QImage TQorGArticulo::CargarImagenPrincipal()
{
    const QString ruta = RutaImagenPrincipal();
    return ruta.isEmpty() ? QImage() : QImage(ruta);
}
