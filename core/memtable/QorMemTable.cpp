/*
 * Implements the in-memory table as a front over four parts: the storage (almacen_), the order
 * (orden_), the bulk loader (carga_) and the view notices (avisos_). Each public call checks
 * estado_ and activa_ and then hands the work to one of these parts. A field handle (TQorCampoMem)
 * holds only the table and a column index, so each read or write goes back through ValorCampo or
 * AsignarValorCampo. Those two pick the row being computed, the edit buffer or the current row.
 * Edits stay in buffer_ until Post writes them into a storage row and asks the order to place it.
 * Moves and loads first settle a pending edit through AsegurarNavegacion.
 */
#include "QorMemTable.h"

#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QScopeGuard>
#include <QSqlField>

#include <utility>

// ------------------------------------------------------------ TQorCampoMem ---

const QString &TQorCampoMem::FieldName() const { return tabla_->almacen_.Columna(columna_).Nombre; }
TQorTipoCampo TQorCampoMem::DataType() const { return tabla_->almacen_.Columna(columna_).Tipo; }
int TQorCampoMem::Size() const { return tabla_->almacen_.Columna(columna_).Tamanyo; }
bool TQorCampoMem::Required() const { return tabla_->almacen_.Columna(columna_).Requerida; }
// Goes through ValorCampo, so during an edit it reports the buffer, not the stored cell.
bool TQorCampoMem::IsNull() const { return tabla_->ValorCampo(columna_).isNull(); }
QVariant TQorCampoMem::Value() const { return tabla_->ValorCampo(columna_); }
QString TQorCampoMem::AsString() const { return TQorValor(Value()).AsString(); }
int TQorCampoMem::AsInteger() const { return TQorValor(Value()).AsInteger(); }
qint64 TQorCampoMem::AsLargeInt() const { return TQorValor(Value()).AsLargeInt(); }
double TQorCampoMem::AsFloat() const { return TQorValor(Value()).AsFloat(); }
bool TQorCampoMem::AsBoolean() const { return TQorValor(Value()).AsBoolean(); }
QDate TQorCampoMem::AsDate() const { return TQorValor(Value()).AsDate(); }
QDateTime TQorCampoMem::AsDateTime() const { return TQorValor(Value()).AsDateTime(); }
// Only long-text columns are trimmed; every other type shows AsString unchanged.
QString TQorCampoMem::DisplayText() const
{
    return DataType() == TQorTipoCampo::wvLongText ? AsString().trimmed() : AsString();
}
// Forwards to AsignarValorCampo, so it throws unless the table is editing or inside OnCalcFields.
void TQorCampoMem::SetValue(const QVariant &valor) { tabla_->AsignarValorCampo(columna_, valor); }

// ------------------------------------------------------------ TQorMemTable ---

TQorMemTable::TQorMemTable(QObject *parent)
    : QObject(parent), avisos_(*this), orden_(almacen_, avisos_),
      carga_(almacen_, orden_, avisos_, [this](int fila) { CalcularFila(fila); })
{
}

TQorMemTable::~TQorMemTable() = default;

// --- structure ---------------------------------------------------------------

void TQorMemTable::AnyadirColumna(const QString &nombre, TQorTipoCampo tipo, int tamanyo, bool requerida, int decimales)
{
    almacen_.ComprobarColumnaNueva(nombre, tipo);   // refused before the rows go
    TQorAvisosMemTable::CambioGlobal cambio(avisos_);   // views learn the new column count when it ends
    Close();
    almacen_.AnyadirColumna(nombre, tipo, tamanyo, requerida, decimales);
    // Close does nothing on a table that is already inactive, so the order is emptied here as
    // well.
    orden_.OlvidarColumnas();
    orden_.Vaciar();
}

// Only descriptors whose type has a memory column become columns, and only wvString keeps ITamanyo
// (others get 0). BorrarColumnas has already closed the table, so the Open at the end is what
// makes it active.
void TQorMemTable::DefinirColumnas(const TLista2 &campos)
{
    BorrarColumnas();
    for (const TQorCampo &campo : campos) {
        if (TieneColumnaEnMemoria(campo.TTipoCampo))
            AnyadirColumna(campo.SCampo, campo.TTipoCampo,
                           campo.TTipoCampo == TQorTipoCampo::wvString ? campo.ITamanyo : 0, campo.BGuardar,
                           campo.IDecimales);
    }
    Open();
}

void TQorMemTable::DefinirColumnas(const QSqlRecord &estructura)
{
    BorrarColumnas();
    for (int i = 0; i < estructura.count(); ++i) {
        const QSqlField campo = estructura.field(i);
        // Each field gets its type from TipoDeCampoSql and the default size, required mark and
        // decimals.
        AnyadirColumna(campo.name(), TQorAlmacenMemTable::TipoDeCampoSql(campo));
    }
    Open();
}

void TQorMemTable::BorrarColumnas()
{
    // The guard spans Close too, so views get one reset for both the rows and the columns going.
    TQorAvisosMemTable::CambioGlobal cambio(avisos_);
    Close();
    almacen_.BorrarColumnas();
    orden_.OlvidarColumnas();
    orden_.Vaciar();
}

const TQorColumnaMem &TQorMemTable::Columna(int indice) const
{
    // Fields calls this only for the range check, so a bad index throws before a handle is made.
    if (indice < 0 || indice >= FieldCount())
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no tiene la columna número %1").arg(indice));
    return almacen_.Columna(indice);
}

int TQorMemTable::IndiceColumna(const QString &nombre) const { return almacen_.IndiceColumna(nombre); }

QStringList TQorMemTable::NombresCampos() const
{
    QStringList nombres;
    for (int c = 0; c < FieldCount(); ++c)
        nombres << almacen_.Columna(c).Nombre;
    return nombres;
}

TQorCampoMem TQorMemTable::FieldByName(const QString &nombre)
{
    const int indice = IndiceColumna(nombre);
    // The name is resolved now, so a missing column throws here and not when the handle is first
    // used.
    if (indice < 0)
        throw EQorExcepcion(QStringLiteral("La columna «%1» no existe en la tabla en memoria").arg(nombre));
    return TQorCampoMem(this, indice);
}

TQorCampoMem TQorMemTable::Fields(int indice)
{
    Columna(indice);
    return TQorCampoMem(this, indice);
}

// --- open / close --------------------------------------------------------------

void TQorMemTable::Open()
{
    // Calling Open again does nothing; Preparar runs only when the table goes from inactive to
    // active.
    if (activa_)
        return;
    activa_ = true;
    estado_ = TQorEstadoMemTable::Navegacion;
    orden_.Preparar();   // the filter and the index may have been given before the columns
}

void TQorMemTable::Close()
{
    if (!activa_)
        return;
    EmptyDataSet();
    activa_ = false;
    estado_ = TQorEstadoMemTable::Inactiva;
}

void TQorMemTable::RequerirActiva() const
{
    if (!activa_)
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no está abierta"));
}

// --- the current row's values ------------------------------------------------------

QVariant TQorMemTable::ValorCampo(int columna) const
{
    // Calculo is tested first: inside OnCalcFields reads come from filaCalculo_, never from the
    // buffer or the cursor.
    if (estado_ == TQorEstadoMemTable::Calculo)
        return almacen_.Leer(columna, filaCalculo_);
    if (Editando())
        return buffer_[columna];
    const int fila = orden_.FilaActual();
    // With no current row (an empty view) a null comes back instead of an exception.
    return fila < 0 ? QVariant() : almacen_.Leer(columna, fila);
}

void TQorMemTable::AsignarValorCampo(int columna, const QVariant &valor)
{
    if (estado_ == TQorEstadoMemTable::Calculo) {
        // A substring, case-sensitive test: any column whose name contains "calc_" anywhere is
        // writable, and the value goes straight to storage.
        if (!almacen_.Columna(columna).Nombre.contains(QLatin1String("calc_")))
            throw EQorExcepcion(QStringLiteral("Al calcular una fila solo se pueden escribir columnas calculadas (calc_), no «%1»")
                                    .arg(almacen_.Columna(columna).Nombre));
        almacen_.Escribir(columna, filaCalculo_, almacen_.Convertir(columna, valor));
        return;
    }
    ComprobarEdicion();
    buffer_[columna] = almacen_.Convertir(columna, valor);
    modificado_ = true;
    // Only Edicion signals a change; a row being inserted is not in the view yet.
    if (estado_ == TQorEstadoMemTable::Edicion && orden_.Posicion() >= 0)
        avisos_.Modificacion(orden_.Posicion());
}

void TQorMemTable::ComprobarEdicion() const
{
    if (!Editando())
        throw EQorExcepcion(QStringLiteral("La tabla en memoria no está en edición: llame a Edit, Append o Insert antes de cambiar un valor"));
}

void TQorMemTable::CalcularFila(int fila)
{
    if (!OnCalcFields)
        return;
    // The scope guard restores the previous state and clears filaCalculo_ even when OnCalcFields
    // throws.
    const TQorEstadoMemTable anterior = std::exchange(estado_, TQorEstadoMemTable::Calculo);
    filaCalculo_ = fila;
    const auto volver = qScopeGuard([&] {
        estado_ = anterior;
        filaCalculo_ = -1;
    });
    OnCalcFields(*this);
}

// --- navigation -----------------------------------------------------------------

void TQorMemTable::AsegurarNavegacion()
{
    if (!Editando())
        return;
    // A pending row with any value set is posted, and a BeforePost exception stops the move. An
    // untouched row is cancelled.
    if (modificado_)
        Post();
    else
        Cancel();
}

void TQorMemTable::First()
{
    AsegurarNavegacion();
    orden_.Primera();
}

void TQorMemTable::Next()
{
    AsegurarNavegacion();
    orden_.Siguiente();
}

void TQorMemTable::Prior()
{
    AsegurarNavegacion();
    orden_.Anterior();
}

void TQorMemTable::Last()
{
    AsegurarNavegacion();
    orden_.Ultima();
}

bool TQorMemTable::Eof() const { return orden_.Eof(); }
bool TQorMemTable::Bof() const { return orden_.Bof(); }
int TQorMemTable::RecordCount() const { return orden_.Cuantas(); }
// Example: view position 4 gives RecNo 5; no current row gives 0.
int TQorMemTable::RecNo() const { return orden_.FilaActual() < 0 ? 0 : orden_.Posicion() + 1; }

void TQorMemTable::SetRecNo(int recNo)
{
    AsegurarNavegacion();
    orden_.IrA(recNo - 1);
}

// --- editing ----------------------------------------------------------------------

void TQorMemTable::Append()
{
    RequerirActiva();
    AsegurarNavegacion();
    // -1 tells ColocarFilaNueva that there is no row to go before. No storage row exists until
    // Post.
    antesDe_ = -1;
    buffer_.assign(static_cast<size_t>(FieldCount()), QVariant());
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Insercion;
}

void TQorMemTable::Insert()
{
    RequerirActiva();
    AsegurarNavegacion();
    // The storage row of the current row, or -1 when there is none.
    antesDe_ = orden_.FilaActual();
    buffer_.assign(static_cast<size_t>(FieldCount()), QVariant());
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Insercion;
}

void TQorMemTable::Edit()
{
    RequerirActiva();
    // Already editing: the buffer keeps its changes.
    if (Editando())
        return;
    const int fila = orden_.FilaActual();
    if (fila < 0) {
        // Editing an empty table starts a new row, as the data sets did.
        Insert();
        return;
    }
    // Every cell is copied, so Post writes back all columns, including those left unchanged.
    buffer_.resize(static_cast<size_t>(FieldCount()));
    for (int c = 0; c < FieldCount(); ++c)
        buffer_[c] = almacen_.Leer(c, fila);
    filaEditada_ = fila;
    modificado_ = false;
    estado_ = TQorEstadoMemTable::Edicion;
}

void TQorMemTable::Post()
{
    ComprobarEdicion();
    if (BeforePost)
        BeforePost(*this);   // may change the buffer or throw to refuse the row
    ComprobarEdicion();      // the handler must not have cancelled the row

    const bool nueva = estado_ == TQorEstadoMemTable::Insercion;
    // A new row gets its storage slot only after BeforePost accepts it, so a refused row leaves
    // nothing behind.
    const int fila = nueva ? almacen_.NuevaFila() : filaEditada_;
    // Keys and visibility are read before the cells are overwritten, so RecolocarFila can find
    // where the row was.
    const std::vector<QVariant> clavesAntes = nueva ? std::vector<QVariant>{} : orden_.ClavesDeFila(fila);
    const bool visibleAntes = !nueva && orden_.EnVista(fila);
    for (int c = 0; c < FieldCount(); ++c)
        almacen_.Escribir(c, fila, buffer_[c]);
    // The state is reset before computing, so CalcularFila restores Navegacion and AfterPost sees
    // the table browsing.
    estado_ = TQorEstadoMemTable::Navegacion;
    buffer_.clear();
    modificado_ = false;
    filaEditada_ = -1;
    {
        // The row is stored: it takes its place in the view even when
        // computing it fails.
        const auto colocar = qScopeGuard([&] {
            if (nueva)
                orden_.ColocarFilaNueva(fila, antesDe_);
            else
                orden_.RecolocarFila(fila, clavesAntes, visibleAntes);
        });
        // An exception from OnCalcFields leaves Post after the placement and skips AfterPost.
        CalcularFila(fila);
    }
    if (AfterPost)
        AfterPost(*this);
}

void TQorMemTable::Cancel()
{
    if (!Editando())
        return;
    const bool editando = estado_ == TQorEstadoMemTable::Edicion;
    estado_ = TQorEstadoMemTable::Navegacion;
    buffer_.clear();
    modificado_ = false;
    filaEditada_ = -1;
    // Views showing buffer values through ValorEnFila are told to read the stored row again.
    if (editando && orden_.Posicion() >= 0)
        avisos_.Modificacion(orden_.Posicion());
}

void TQorMemTable::Delete()
{
    RequerirActiva();
    // A row being inserted never reached storage, so deleting it only discards the buffer.
    if (estado_ == TQorEstadoMemTable::Insercion) {
        Cancel();
        return;
    }
    // A pending edit is cancelled, not posted, before the current row goes.
    Cancel();
    const int fila = orden_.QuitarActual();
    if (fila < 0)
        throw EQorExcepcion(QStringLiteral("No hay ninguna fila que eliminar en la tabla en memoria"));
    // The storage row is released only after the order has dropped it from the view.
    almacen_.LiberarFila(fila);
}

void TQorMemTable::EmptyDataSet()
{
    // Cancelling first keeps the buffer from referring to a row that is about to be dropped.
    Cancel();
    TQorAvisosMemTable::CambioGlobal cambio(avisos_);
    almacen_.Vaciar();
    orden_.Vaciar();
}

// --- filter and index ---------------------------------------------------------------

void TQorMemTable::SetFilter(const QString &texto)
{
    AsegurarNavegacion();
    orden_.AsignarFiltro(texto);
}

void TQorMemTable::SetFiltered(bool filtrado)
{
    AsegurarNavegacion();
    orden_.AsignarFiltrado(filtrado);
}

void TQorMemTable::SetIndexFieldNames(const QString &texto)
{
    AsegurarNavegacion();
    orden_.AsignarIndice(texto);
}

// --- search and bookmarks -----------------------------------------------------------

bool TQorMemTable::Locate(const QString &columnas, const QVariant &valor)
{
    return Locate(columnas, QVariantList{valor});
}

bool TQorMemTable::Locate(const QString &columnas, const QVariantList &valores)
{
    AsegurarNavegacion();
    // Empty parts are skipped: "a;;b" gives two names, so two values are needed.
    const QStringList nombres = columnas.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (nombres.size() != valores.size())
        throw EQorExcepcion(QStringLiteral("Locate: %1 columnas y %2 valores").arg(nombres.size()).arg(valores.size()));
    std::vector<TQorAlmacenMemTable::Buscado> buscados(static_cast<size_t>(nombres.size()));
    for (int i = 0; i < nombres.size(); ++i) {
        const int columna = IndiceColumna(nombres.at(i));
        if (columna < 0)
            throw EQorExcepcion(QStringLiteral("La columna «%1» no existe en la tabla en memoria").arg(nombres.at(i).trimmed()));
        // When a value cannot be prepared for its column, no row can match, and false returns
        // without scanning or moving.
        if (!almacen_.PrepararBuscado(columna, valores.at(i), buscados[i]))
            return false;
    }
    const std::vector<int> &vista = orden_.Vista();
    // A linear scan in view order; the inner loop stops at the first column that differs.
    for (size_t p = 0; p < vista.size(); ++p) {
        bool coincide = true;
        for (const auto &buscado : buscados) {
            if (!(coincide = almacen_.Coincide(vista[p], buscado)))
                break;
        }
        if (coincide) {
            // IrA takes the view position p, not the storage row.
            orden_.IrA(static_cast<int>(p));
            return true;
        }
    }
    return false;
}

TQorBookmark TQorMemTable::GetBookmark() const { return orden_.Marca(); }
bool TQorMemTable::BookmarkValid(const TQorBookmark &marca) const { return orden_.MarcaValida(marca); }

bool TQorMemTable::GotoBookmark(const TQorBookmark &marca)
{
    AsegurarNavegacion();
    return orden_.IrAMarca(marca);
}

// --- bulk ------------------------------------------------------------------------------

void TQorMemTable::PrepararCarga()
{
    // Loads need an open table with no pending edit.
    RequerirActiva();
    AsegurarNavegacion();
}

void TQorMemTable::CargarDesdeConsulta(const TQorQuery &consulta, bool anyadir)
{
    // DefinirColumnas also opens the table, so PrepararCarga passes.
    if (FieldCount() == 0)
        DefinirColumnas(consulta.Estructura());
    PrepararCarga();
    carga_.DesdeConsulta(consulta, anyadir);
}

bool TQorMemTable::CargarDesdeLectura(TQorQuery &consulta, const QString &sql, const QVariantMap &valores, bool anyadir,
                                      const std::function<void()> &alAbrir)
{
    // Without columns, DesdeLectura gets a callback that defines them from the result's structure,
    // which also opens the table.
    if (FieldCount() > 0)
        RequerirActiva();
    AsegurarNavegacion();
    return carga_.DesdeLectura(consulta, sql, valores, anyadir, alAbrir,
                               [this](const QSqlRecord &estructura) { DefinirColumnas(estructura); });
}

void TQorMemTable::AnyadirFilasDe(const std::vector<TQorMemTable *> &otras, bool calcular)
{
    PrepararCarga();
    size_t total = 0;
    // Every source is checked before any row moves: a null source, this table, or a different
    // column count or type throws.
    for (TQorMemTable *otra : otras) {
        if (otra == this)
            throw EQorExcepcion(QStringLiteral("Una tabla en memoria no puede añadirse sus propias filas"));
        bool iguales = otra && otra->FieldCount() == FieldCount();
        for (int c = 0; iguales && c < FieldCount(); ++c)
            iguales = otra->almacen_.Columna(c).Tipo == almacen_.Columna(c).Tipo;
        if (!iguales)
            throw EQorExcepcion(QStringLiteral("Las filas de otra tabla en memoria solo se añaden con las mismas columnas"));
        // Each source's pending edit is settled, so its rows are final. Natural() includes rows
        // its filter hides, and the sizes add up to one Reservar.
        otra->AsegurarNavegacion();
        total += otra->orden_.Natural().size();
    }
    TQorCargaMemTable::Lote lote(carga_, true);
    carga_.Reservar(total);
    for (TQorMemTable *otra : otras) {
        carga_.TomarFilas(otra->almacen_, otra->orden_.Natural(), calcular);
        // Each source is emptied once its rows are taken.
        otra->EmptyDataSet();
    }
}

void TQorMemTable::CopiarFilasDe(const TQorMemTable &origen, bool anyadir)
{
    if (&origen == this)
        throw EQorExcepcion(QStringLiteral("Una tabla en memoria no puede copiar sus filas sobre sí misma"));
    PrepararCarga();
    // Only the rows the source's view shows are copied, and the source keeps them.
    carga_.CopiarFilas(origen.almacen_, origen.orden_.Vista(), anyadir);
}

// --- direct reading for views ------------------------------------------------------------

QVariant TQorMemTable::ValorEnFila(int filaVista, int columna) const
{
    const int fila = orden_.FilaDeVista(filaVista);
    if (fila < 0 || columna < 0 || columna >= FieldCount())
        return QVariant();
    // The row being edited shows its buffer values; a row being inserted has no view position yet.
    if (estado_ == TQorEstadoMemTable::Edicion && fila == filaEditada_)
        return buffer_[columna];
    return almacen_.Leer(columna, fila);
}

bool TQorMemTable::EsNuloEnFila(int filaVista, int columna) const { return ValorEnFila(filaVista, columna).isNull(); }

// --- controls ------------------------------------------------------------------------------

void TQorMemTable::DisableControls() { avisos_.DesactivarControles(); }
void TQorMemTable::EnableControls() { avisos_.ActivarControles(); }

// --- guards --------------------------------------------------------------------------------

TQorControlesDesactivados::TQorControlesDesactivados(TQorMemTable *tabla, int opciones) : tabla_(tabla)
{
    if (!tabla_)
        return;
    if (opciones & ConservarFila)
        marca_ = tabla_->GetBookmark();
    tabla_->DisableControls();
    if ((opciones & SinFiltro) && tabla_->Filtered()) {
        quitoFiltro_ = true;
        tabla_->SetFiltered(false);
    }
}

TQorControlesDesactivados::~TQorControlesDesactivados()
{
    if (!tabla_)
        return;
    // The filter comes back before the jump, so GotoBookmark finds the row only if the filter
    // still shows it.
    if (quitoFiltro_)
        tabla_->SetFiltered(true);
    if (marca_.EsValido())
        tabla_->GotoBookmark(marca_);
    // Last, so views get their single reset after the filter and row are back.
    tabla_->EnableControls();
}

TQorEventosDesactivados::TQorEventosDesactivados(TQorMemTable *tabla) : tabla_(tabla)
{
    if (!tabla_)
        return;
    // The handlers are moved out and left null. A nested guard saves nulls and puts nulls back, so
    // the outer guard restores the originals.
    antes_ = std::exchange(tabla_->BeforePost, nullptr);
    despues_ = std::exchange(tabla_->AfterPost, nullptr);
    calculo_ = std::exchange(tabla_->OnCalcFields, nullptr);
}

TQorEventosDesactivados::~TQorEventosDesactivados()
{
    if (!tabla_)
        return;
    tabla_->BeforePost = std::move(antes_);
    tabla_->AfterPost = std::move(despues_);
    tabla_->OnCalcFields = std::move(calculo_);
}
