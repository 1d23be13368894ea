/*
 * Keeps three lists of storage rows: natural_ in the order they were added, orden_ sorted by the
 * index keys, and vista_, the part of orden_ that the filter shows, with the cursor (pos_, eof_,
 * bof_) over vista_. Changing the filter or the index rebuilds the lists inside a
 * TQorAvisosMemTable::CambioGlobal. A posted insert, edit or delete instead splices one row into
 * each list and brackets every view change with the matching before/after notice on avisos_.
 * enVista_ and the lazily rebuilt posiciones_ answer, per storage row, whether it is shown and
 * where. Most cursor moves go through MoverA, which reports only a change of current storage row.
 */
#include "QorOrdenMemTable.h"

#include "QorAvisosMemTable.h"
#include "QorExcepcion.h"
#include "QorFiltroMemTable.h"

#include <QStringList>

#include <algorithm>

TQorOrdenMemTable::TQorOrdenMemTable(const TQorAlmacenMemTable &almacen, TQorAvisosMemTable &avisos)
    : almacen_(almacen), avisos_(avisos)
{
}

TQorOrdenMemTable::~TQorOrdenMemTable() = default;

// --- filter and index ------------------------------------------------------------------

void TQorOrdenMemTable::CompilarFiltro()
{
    // Without columns there is nothing to compile against, and a null filter makes every row
    // visible. If Compilar throws, filtro_ keeps its previous value.
    filtro_ = almacen_.NumColumnas() == 0 ? nullptr : TQorFiltroMemTable::Compilar(filtroTexto_, almacen_);
}

void TQorOrdenMemTable::AsignarFiltro(const QString &texto)
{
    // Without columns the text is only stored; Preparar or AsignarFiltrado compile it once the
    // columns exist.
    if (almacen_.NumColumnas() > 0) {
        auto nuevo = TQorFiltroMemTable::Compilar(texto, almacen_);   // throws before anything changes
        filtroTexto_ = texto;
        filtro_ = std::move(nuevo);
    } else {
        filtroTexto_ = texto;
    }
    // The view is rebuilt only while filtering is on; otherwise the new text takes effect when
    // filtering is switched on. After the rebuild the cursor goes to the first row with Bof set.
    if (filtrado_) {
        // The CambioGlobal lives until the end of the block, so the rebuild and the cursor reset
        // both fall inside it.
        TQorAvisosMemTable::CambioGlobal cambio(avisos_);
        RecalcularVista();
        pos_ = vista_.empty() ? -1 : 0;
        eof_ = vista_.empty();
        bof_ = true;
    }
}

void TQorOrdenMemTable::AsignarFiltrado(bool filtrado)
{
    if (filtrado == filtrado_)
        return;
    // Compiling here can throw, and it happens before filtrado_ changes, so a bad text leaves the
    // state as it was.
    if (filtrado && !filtro_)
        CompilarFiltro();   // a text given before the columns is checked now
    TQorAvisosMemTable::CambioGlobal cambio(avisos_);
    filtrado_ = filtrado;
    RecalcularVista();
    pos_ = vista_.empty() ? -1 : 0;
    eof_ = vista_.empty();
    bof_ = true;
}

void TQorOrdenMemTable::AsignarIndice(const QString &texto)
{
    std::vector<ClaveIndice> claves;
    // Without columns the keys stay empty while the text is still stored; Preparar parses it
    // later.
    if (almacen_.NumColumnas() > 0) {
        // Example: "Nombre; Edad:D" gives {Nombre ascending, Edad descending}. Blank parts, such
        // as after a trailing ';', are skipped, and the option is matched case-insensitively.
        for (const QString &parte : texto.split(QLatin1Char(';'))) {
            const QString limpia = parte.trimmed();
            if (limpia.isEmpty())
                continue;
            const QStringList trozos = limpia.split(QLatin1Char(':'));
            const int columna = almacen_.IndiceColumna(trozos.at(0));
            // All parts are checked before any member changes, so a throw keeps the old index. An
            // unknown column and a part such as "a:b:c" are both rejected.
            if (columna < 0 || trozos.size() > 2)
                throw EQorExcepcion(QStringLiteral("El orden «%1» no es válido: %2")
                                        .arg(texto.trimmed(),
                                             columna < 0 ? QStringLiteral("la columna «%1» no existe en la tabla").arg(trozos.at(0).trimmed())
                                                         : QStringLiteral("«%1» tiene más de una opción").arg(limpia)));
            bool descendente = false;
            if (trozos.size() == 2) {
                const QString opcion = trozos.at(1).trimmed().toUpper();
                if (opcion == QLatin1String("D"))
                    descendente = true;
                else if (opcion != QLatin1String("A"))
                    throw EQorExcepcion(QStringLiteral("El orden «%1» no es válido: la opción «%2» no existe (use :A o :D)")
                                            .arg(texto.trimmed(), trozos.at(1).trimmed()));
            }
            claves.push_back(ClaveIndice{columna, descendente});
        }
    }
    indiceTexto_ = texto;
    claves_ = std::move(claves);
    // The current storage row is noted before the re-sort. It stays current if it is still in the
    // view; otherwise the first row becomes current.
    const int actual = FilaActual();
    TQorAvisosMemTable::CambioGlobal cambio(avisos_);
    Reordenar();
    RecalcularVista();
    const int pos = BuscarEnVista(actual);
    pos_ = pos >= 0 ? pos : (vista_.empty() ? -1 : 0);
    eof_ = vista_.empty();
    bof_ = vista_.empty();
}

void TQorOrdenMemTable::Preparar()
{
    CompilarFiltro();
    // The index text is parsed again only when it is non-blank and no keys exist, as when it was
    // given before the columns.
    if (!indiceTexto_.trimmed().isEmpty() && claves_.empty())
        AsignarIndice(indiceTexto_);
}

void TQorOrdenMemTable::OlvidarColumnas()
{
    // Both the keys and the compiled filter hold column numbers of the old columns, so they cannot
    // be reused.
    filtro_.reset();
    claves_.clear();
}

// --- rows ---------------------------------------------------------------------------------

void TQorOrdenMemTable::Vaciar()
{
    natural_.clear();
    orden_.clear();
    vista_.clear();
    enVista_.clear();
    // posiciones_ is not cleared, only marked stale; BuscarEnVista rebuilds it when next needed.
    posicionesValidas_ = false;
    pos_ = -1;
    eof_ = bof_ = true;
}

void TQorOrdenMemTable::Reservar(size_t filasNuevas)
{
    // enVista_ has one entry per storage row, so it is sized from the storage count plus the new
    // rows.
    enVista_.reserve(static_cast<size_t>(almacen_.Filas()) + filasNuevas);
    natural_.reserve(natural_.size() + filasNuevas);
}

void TQorOrdenMemTable::Reconstruir()
{
    Reordenar();
    RecalcularVista();
    pos_ = vista_.empty() ? -1 : 0;
    eof_ = vista_.empty();
    bof_ = true;
}

bool TQorOrdenMemTable::Visible(int fila) const { return !filtrado_ || !filtro_ || filtro_->Evaluar(almacen_, fila); }

bool TQorOrdenMemTable::Menor(int a, int b) const
{
    for (const ClaveIndice &clave : claves_) {
        const int r = almacen_.Comparar(clave.columna, a, b);
        if (r != 0)
            return (clave.descendente ? -r : r) < 0;
    }
    return false;
}

int TQorOrdenMemTable::PosicionOrdenada(const std::vector<int> &filas, int fila) const
{
    // upper_bound places the row after every row with an equal key, which matches what stable_sort
    // would give for a row added last.
    const auto it = std::upper_bound(filas.begin(), filas.end(), fila, [this](int a, int b) { return Menor(a, b); });
    return static_cast<int>(it - filas.begin());
}

void TQorOrdenMemTable::Reordenar()
{
    // Sorting starts from the added order, so stable_sort leaves rows with equal keys in that
    // order.
    orden_ = natural_;
    if (claves_.empty())
        return;
    // Text keys are turned into collation keys once, not compared anew at
    // every step of the sort.
    bool hayTexto = false;
    for (const auto &c : claves_)
        hayTexto = hayTexto || almacen_.Clase(c.columna) == TQorClaseCelda::Texto;
    if (!hayTexto) {
        std::stable_sort(orden_.begin(), orden_.end(), [this](int a, int b) { return Menor(a, b); });
        return;
    }
    // llaves is indexed by key number and then by storage row; only text keys are filled, and an
    // empty entry falls back to Comparar.
    std::vector<std::vector<QCollatorSortKey>> llaves(claves_.size());
    for (size_t k = 0; k < claves_.size(); ++k) {
        if (almacen_.Clase(claves_[k].columna) == TQorClaseCelda::Texto)
            llaves[k] = almacen_.ClavesDeOrden(claves_[k].columna);
    }
    std::stable_sort(orden_.begin(), orden_.end(), [&](int a, int b) {
        for (size_t k = 0; k < claves_.size(); ++k) {
            const ClaveIndice &clave = claves_[k];
            // A null sorts before any value (-1), so it comes first when ascending and last once
            // the descending flip is applied.
            const bool na = almacen_.Nula(clave.columna, a), nb = almacen_.Nula(clave.columna, b);
            int r = 0;
            if (na || nb)
                r = na == nb ? 0 : (na ? -1 : 1);
            else if (!llaves[k].empty())
                r = llaves[k][a].compare(llaves[k][b]);
            else
                r = almacen_.Comparar(clave.columna, a, b);
            if (r != 0)
                return (clave.descendente ? -r : r) < 0;
        }
        return false;
    });
}

void TQorOrdenMemTable::RecalcularVista()
{
    // Storage rows missing from orden_ (deleted ones) keep 0.
    enVista_.assign(static_cast<size_t>(almacen_.Filas()), 0);
    posicionesValidas_ = false;
    vista_.clear();
    // Filtering that is switched on without a compiled filter shows every row.
    if (!filtrado_ || !filtro_) {
        vista_ = orden_;
    } else {
        vista_.reserve(orden_.size());
        for (int fila : orden_) {
            if (filtro_->Evaluar(almacen_, fila))
                vista_.push_back(fila);
        }
    }
    for (int fila : vista_)
        enVista_[fila] = 1;
}

int TQorOrdenMemTable::BuscarEnVista(int fila) const
{
    // A hidden or out-of-range row returns -1 without building the position table.
    if (!EnVista(fila))
        return -1;
    // Each row's place in the view, kept until the view changes shape: a pass
    // that goes to every row by its bookmark and posts it finds each one at once.
    if (!posicionesValidas_) {
        // The table is built in one pass over the view; after that each lookup is a single index
        // until the view changes.
        posiciones_.assign(enVista_.size(), -1);
        for (int i = 0; i < static_cast<int>(vista_.size()); ++i)
            posiciones_[vista_[i]] = i;
        posicionesValidas_ = true;
    }
    return fila < static_cast<int>(posiciones_.size()) ? posiciones_[fila] : -1;
}

void TQorOrdenMemTable::InsertarEnVista(int pos, int fila)
{
    // Rows added to storage since the last RecalcularVista may lie past the end of enVista_, so it
    // grows to cover them.
    if (enVista_.size() < static_cast<size_t>(almacen_.Filas()))
        enVista_.resize(static_cast<size_t>(almacen_.Filas()), 0);
    vista_.insert(vista_.begin() + pos, fila);
    enVista_[fila] = 1;
    // Only an insert at the end leaves the later places unchanged; an insert anywhere else shifts
    // them, so the table is marked stale.
    if (pos == static_cast<int>(vista_.size()) - 1 && posicionesValidas_) {
        // Added at the end (the usual append): the places before stay good.
        if (posiciones_.size() < enVista_.size())
            posiciones_.resize(enVista_.size(), -1);
        posiciones_[fila] = pos;
    } else {
        posicionesValidas_ = false;
    }
}

void TQorOrdenMemTable::QuitarDeVista(int pos)
{
    const int fila = vista_[pos];
    vista_.erase(vista_.begin() + pos);
    enVista_[fila] = 0;
    // The erase shifts every later row down by one, so the stored places are stale.
    posicionesValidas_ = false;
}

// Where a row goes in a view without index: after the visible rows that
// precede it in the table's order.
int TQorOrdenMemTable::PosicionVistaSinIndice(int posOrden) const
{
    // Linear count. Example: orden_ = [4, 7, 2, 9] with rows 4 and 2 shown; for posOrden 3 the
    // result is 2.
    int n = 0;
    for (int i = 0; i < posOrden; ++i)
        n += EnVista(orden_[i]) ? 1 : 0;
    return n;
}

void TQorOrdenMemTable::ColocarFilaNueva(int fila, int antesDe)
{
    int posNatural = static_cast<int>(natural_.size());
    if (antesDe >= 0) {
        // If antesDe is not in the list, find returns end, so the row is appended.
        const auto it = std::find(natural_.begin(), natural_.end(), antesDe);
        posNatural = static_cast<int>(it - natural_.begin());
    }
    natural_.insert(natural_.begin() + posNatural, fila);

    int posOrden;
    // With an index, the sorted place overrides antesDe.
    if (!claves_.empty()) {
        posOrden = PosicionOrdenada(orden_, fila);
    } else if (antesDe >= 0) {
        const auto it = std::find(orden_.begin(), orden_.end(), antesDe);
        posOrden = static_cast<int>(it - orden_.begin());
    } else {
        posOrden = static_cast<int>(orden_.size());
    }
    orden_.insert(orden_.begin() + posOrden, fila);

    if (Visible(fila)) {
        int posVista;
        if (!claves_.empty())
            posVista = PosicionOrdenada(vista_, fila);
        else if (posOrden == static_cast<int>(orden_.size()) - 1)
            posVista = static_cast<int>(vista_.size());
        else
            posVista = PosicionVistaSinIndice(posOrden);
        // The before/after notices bracket the list change, so an observer sees the row count
        // change only between them.
        avisos_.InsercionAntes(posVista);
        InsertarEnVista(posVista, fila);
        avisos_.Insercion(posVista);
        // The new row becomes current; MoverA reports this only if the storage row differs from
        // the old current row.
        MoverA(posVista, false, false);
    } else {
        // Posted out of sight: stay near where the cursor was.
        const int n = static_cast<int>(vista_.size());
        // The position is clamped into the view: with n = 3, pos_ of -1 becomes 0 and pos_ of 5
        // becomes 2.
        MoverA(n == 0 ? -1 : std::clamp(pos_, 0, n - 1), n == 0, n == 0);
    }
}

std::vector<QVariant> TQorOrdenMemTable::ClavesDeFila(int fila) const
{
    std::vector<QVariant> valores;
    valores.reserve(claves_.size());
    for (const auto &clave : claves_)
        valores.push_back(almacen_.Leer(clave.columna, fila));
    return valores;
}

void TQorOrdenMemTable::RecolocarFila(int fila, const std::vector<QVariant> &clavesAntes, bool visibleAntes)
{
    bool claveCambiada = false;
    // The index values before the edit (taken with ClavesDeFila) are compared with the stored
    // ones; the loop stops at the first difference.
    for (size_t k = 0; k < claves_.size() && k < clavesAntes.size() && !claveCambiada; ++k)
        claveCambiada = almacen_.Leer(claves_[k].columna, fila) != clavesAntes[k];
    if (claveCambiada) {
        // Only orden_ is re-sorted here; vista_ is adjusted below.
        orden_.erase(std::find(orden_.begin(), orden_.end(), fila));
        orden_.insert(orden_.begin() + PosicionOrdenada(orden_, fila), fila);
    }
    const bool visibleAhora = Visible(fila);
    // visibleAntes comes from the caller because Visible(fila) already reflects the new values.
    const int posAntes = visibleAntes ? BuscarEnVista(fila) : -1;
    // A row that stays visible with the same key keeps its place, so a modification notice is
    // enough.
    if (posAntes >= 0 && visibleAhora && !claveCambiada) {
        avisos_.Modificacion(posAntes);
        return;
    }
    // Otherwise the row is removed and reinserted as two separate notices, even when it lands at
    // its old place.
    if (posAntes >= 0) {
        avisos_.EliminacionAntes(posAntes);
        QuitarDeVista(posAntes);
        avisos_.Eliminacion(posAntes);
    }
    if (visibleAhora) {
        int posVista;
        if (!claves_.empty()) {
            posVista = PosicionOrdenada(vista_, fila);
        } else {
            const int posOrden = static_cast<int>(std::find(orden_.begin(), orden_.end(), fila) - orden_.begin());
            posVista = PosicionVistaSinIndice(posOrden);
        }
        avisos_.InsercionAntes(posVista);
        InsertarEnVista(posVista, fila);
        avisos_.Insercion(posVista);
        MoverA(posVista, false, false);
        return;
    }
    // The row left the view: the one that took its place becomes current.
    const int n = static_cast<int>(vista_.size());
    // Example: in a view of 5, hiding the row at position 4 leaves n = 4, so posAntes ≥ n moves to
    // the last row with Eof set; from position 2, the row that moved up into position 2 becomes
    // current. A row that was not shown (posAntes -1) leads to position 0.
    if (n == 0)
        MoverA(-1, true, true);
    else if (posAntes >= n)
        MoverA(n - 1, true, false);
    else
        MoverA(std::max(posAntes, 0), false, false);
}

int TQorOrdenMemTable::QuitarActual()
{
    const int fila = FilaActual();
    if (fila < 0)
        return -1;
    // The view position is saved because the notices and the choice of the next row both need it
    // after the removal.
    const int pos = pos_;
    avisos_.EliminacionAntes(pos);
    QuitarDeVista(pos);
    orden_.erase(std::find(orden_.begin(), orden_.end(), fila));
    natural_.erase(std::find(natural_.begin(), natural_.end(), fila));
    avisos_.Eliminacion(pos);
    const int n = static_cast<int>(vista_.size());
    // Without this, the row that moves up into pos would look like the old current row, since
    // MoverA compares storage rows at pos_, and no change would be reported.
    pos_ = -2;   // make MoverA announce the new current row
    if (n == 0)
        MoverA(-1, true, true);
    else if (pos >= n)
        MoverA(n - 1, true, false);
    else
        MoverA(pos, false, false);
    return fila;
}

// --- position -----------------------------------------------------------------------------

void TQorOrdenMemTable::MoverA(int pos, bool eof, bool bof)
{
    // The comparison is by storage row, so a call that changes only Eof or Bof sends no notice.
    const int antes = FilaActual();
    pos_ = pos;
    eof_ = eof;
    bof_ = bof;
    if (FilaActual() != antes)
        avisos_.FilaActual();
}

void TQorOrdenMemTable::Primera()
{
    if (vista_.empty())
        MoverA(-1, true, true);
    else
        MoverA(0, false, true);
}

void TQorOrdenMemTable::Siguiente()
{
    const int n = static_cast<int>(vista_.size());
    if (n == 0)
        MoverA(-1, true, true);
    else if (pos_ < n - 1)
        MoverA(pos_ + 1, false, false);
    else
        MoverA(n - 1, true, false);
}

void TQorOrdenMemTable::Anterior()
{
    if (vista_.empty())
        MoverA(-1, true, true);
    else if (pos_ > 0)
        MoverA(pos_ - 1, false, false);
    else
        MoverA(0, false, true);
}

void TQorOrdenMemTable::Ultima()
{
    if (vista_.empty())
        MoverA(-1, true, true);
    else
        MoverA(static_cast<int>(vista_.size()) - 1, true, false);
}

void TQorOrdenMemTable::IrA(int pos)
{
    const int n = static_cast<int>(vista_.size());
    // With an empty view the position is left as it is.
    if (n == 0)
        return;
    MoverA(std::clamp(pos, 0, n - 1), false, false);
}

bool TQorOrdenMemTable::IrAMarca(const TQorBookmark &marca)
{
    // A bookmark from another storage generation, or for a deleted row, is refused; so is a row
    // that the filter hides.
    if (!MarcaValida(marca))
        return false;
    const int pos = BuscarEnVista(marca.Fila);
    if (pos < 0)
        return false;
    MoverA(pos, false, false);
    return true;
}
