#pragma once
// TQorTramos<T>: the cells of one column, kept in blocks that never move.
//
// A std::vector that grows copies everything it holds into a new, bigger
// block: a list of a hundred thousand rows would hold two copies of every
// column for a moment and touch each page twice. Here a column grows by
// adding a block: the first one small (most tables of a document hold a
// few rows), the rest of kCeldasPorTramo cells. A block's memory is only
// written as cells are added, so what a table does not hold is not touched.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename T>
class TQorTramos {
public:
    TQorTramos() = default;
    TQorTramos(const TQorTramos &) = delete;
    TQorTramos &operator=(const TQorTramos &) = delete;
    TQorTramos(TQorTramos &&otro) noexcept : tramos_(std::move(otro.tramos_)), tam_(std::exchange(otro.tam_, 0)) {}
    TQorTramos &operator=(TQorTramos &&otro) noexcept
    {
        if (this != &otro) {
            Liberar();
            tramos_ = std::move(otro.tramos_);
            tam_ = std::exchange(otro.tam_, 0);
        }
        return *this;
    }
    ~TQorTramos() { Liberar(); }

    size_t size() const { return tam_; }
    T &operator[](size_t i) { return tramos_[Tramo(i)][Desplazamiento(i)]; }
    const T &operator[](size_t i) const { return tramos_[Tramo(i)][Desplazamiento(i)]; }

    // `n` more cells, each a copy of `valor`.
    void Anyadir(size_t n, const T &valor)
    {
        while (n > 0) {
            const size_t tramo = Tramo(tam_);
            if (tramo == tramos_.size())
                tramos_.push_back(std::allocator<T>().allocate(Capacidad(tramo)));
            const size_t desde = Desplazamiento(tam_);
            const size_t cuantas = std::min(n, Capacidad(tramo) - desde);
            std::uninitialized_fill_n(tramos_[tramo] + desde, cuantas, valor);
            tam_ += cuantas;
            n -= cuantas;
        }
    }

    // Room in the list of blocks for `total` cells (the blocks come as used).
    void Reservar(size_t total) { tramos_.reserve(total <= kPrimero ? 1 : 2 + (total - kPrimero) / kCeldasPorTramo); }

private:
    static constexpr size_t kPrimero = 64;
    static constexpr size_t kCeldasPorTramo = 4096;

    static size_t Tramo(size_t i) { return i < kPrimero ? 0 : 1 + (i - kPrimero) / kCeldasPorTramo; }
    static size_t Desplazamiento(size_t i) { return i < kPrimero ? i : (i - kPrimero) % kCeldasPorTramo; }
    static size_t Capacidad(size_t tramo) { return tramo == 0 ? kPrimero : kCeldasPorTramo; }

    void Liberar()
    {
        for (size_t t = 0; t < tramos_.size(); ++t) {
            const size_t inicio = t == 0 ? 0 : kPrimero + (t - 1) * kCeldasPorTramo;
            const size_t usadas = std::min(Capacidad(t), tam_ - std::min(tam_, inicio));
            std::destroy_n(tramos_[t], usadas);
            std::allocator<T>().deallocate(tramos_[t], Capacidad(t));
        }
        tramos_.clear();
        tam_ = 0;
    }

    std::vector<T *> tramos_;
    size_t tam_ = 0;
};
