#include "QorTiraTotales.h"

#include "QorCajaTotal.h"
#include "uFrmBase.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kEspacioEnUnidad = 4;   // title to box, box to symbol
constexpr int kEspacioUnidades = 16;  // between two totals of a row
constexpr int kEspacioFilas = 4;

} // namespace

// Lays the strip's totals out as units in right-aligned rows: a unit keeps
// its own widgets together at their size hints and goes whole to the next
// row when the row is full. Its items stay in the order they were added.
class TQorCapaTotales : public QLayout {
public:
    explicit TQorCapaTotales(QWidget *padre) : QLayout(padre) { setContentsMargins(0, 0, 0, 0); }
    ~TQorCapaTotales() override
    {
        for (const TElemento &e : std::as_const(elementos_))
            delete e.Item;
    }

    // These widgets (of the layout's widget) make one unit.
    void AnyadirUnidad(std::initializer_list<QWidget *> widgets)
    {
        bool inicio = true;
        for (QWidget *w : widgets) {
            if (!w)
                continue;
            addChildWidget(w);
            elementos_.append(TElemento{new QWidgetItem(w), inicio});
            inicio = false;
        }
        invalidate();
    }

    // A widget added by hand is a unit of its own.
    void addItem(QLayoutItem *item) override
    {
        elementos_.append(TElemento{item, true});
        invalidate();
    }
    int count() const override { return int(elementos_.size()); }
    QLayoutItem *itemAt(int indice) const override
    {
        return indice >= 0 && indice < elementos_.size() ? elementos_.at(indice).Item : nullptr;
    }
    QLayoutItem *takeAt(int indice) override
    {
        if (indice < 0 || indice >= elementos_.size())
            return nullptr;
        const TElemento quitado = elementos_.takeAt(indice);
        if (quitado.Inicio && indice < elementos_.size())
            elementos_[indice].Inicio = true;   // the rest of its unit stays one
        invalidate();
        return quitado.Item;
    }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override
    {
        if (ancho != anchoCalculado_) {
            const QMargins m = contentsMargins();
            anchoCalculado_ = ancho;
            altoCalculado_ = Distribuir(QRect(0, 0, ancho - m.left() - m.right(), 0), false) + m.top() + m.bottom();
        }
        return altoCalculado_;
    }
    // All the totals in one row.
    QSize sizeHint() const override
    {
        int ancho = 0, alto = 0;
        for (const TUnidad &u : Unidades()) {
            ancho += (ancho ? kEspacioUnidades : 0) + u.Tamanyo.width();
            alto = std::max(alto, u.Tamanyo.height());
        }
        return ConMargenes(ancho, alto);
    }
    // One total a row.
    QSize minimumSize() const override
    {
        int ancho = 0, alto = 0;
        for (const TUnidad &u : Unidades()) {
            ancho = std::max(ancho, u.Tamanyo.width());
            alto = std::max(alto, u.Tamanyo.height());
        }
        return ConMargenes(ancho, alto);
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QMargins m = contentsMargins();
        const int alto = Distribuir(rect.marginsRemoved(m), true) + m.top() + m.bottom();
        // The rows at this width are the least height the strip's page gives it.
        if (QWidget *tira = parentWidget(); tira && tira->minimumHeight() != alto)
            tira->setMinimumHeight(alto);
    }
    void invalidate() override
    {
        anchoCalculado_ = -1;
        QLayout::invalidate();
    }

private:
    struct TElemento {
        QLayoutItem *Item;
        bool Inicio;   // the first item of its unit
    };
    struct TUnidad {
        QList<QLayoutItem *> Items;   // the shown ones
        QSize Tamanyo{0, 0};
    };

    QSize ConMargenes(int ancho, int alto) const
    {
        const QMargins m = contentsMargins();
        return {ancho + m.left() + m.right(), alto + m.top() + m.bottom()};
    }

    // The units with something shown, and their sizes.
    QList<TUnidad> Unidades() const
    {
        QList<TUnidad> unidades;
        bool abierta = false;
        for (const TElemento &e : elementos_) {
            if (e.Inicio || !abierta) {
                unidades.append(TUnidad());
                abierta = true;
            }
            if (e.Item->isEmpty())
                continue;
            TUnidad &u = unidades.last();
            const QSize s = e.Item->sizeHint();
            u.Tamanyo.rwidth() += (u.Items.isEmpty() ? 0 : kEspacioEnUnidad) + s.width();
            u.Tamanyo.setHeight(std::max(u.Tamanyo.height(), s.height()));
            u.Items.append(e.Item);
        }
        unidades.removeIf([](const TUnidad &u) { return u.Items.isEmpty(); });
        return unidades;
    }

    // Fills rows of zona's width with whole units, each row against the
    // right edge and its items centred on it; places them when colocar.
    // Returns the height the rows take.
    int Distribuir(const QRect &zona, bool colocar) const
    {
        const QList<TUnidad> unidades = Unidades();
        int y = zona.y();
        for (qsizetype primera = 0; primera < unidades.size();) {
            qsizetype siguiente = primera;
            int anchoFila = 0, altoFila = 0;
            for (; siguiente < unidades.size(); ++siguiente) {
                const QSize s = unidades.at(siguiente).Tamanyo;
                const int ancho = anchoFila + (siguiente > primera ? kEspacioUnidades : 0) + s.width();
                if (siguiente > primera && ancho > zona.width())
                    break;
                anchoFila = ancho;
                altoFila = std::max(altoFila, s.height());
            }
            if (colocar) {
                int x = zona.x() + std::max(0, zona.width() - anchoFila);
                for (qsizetype i = primera; i < siguiente; ++i) {
                    for (QLayoutItem *item : unidades.at(i).Items) {
                        const QSize s = item->sizeHint();
                        item->setGeometry(QRect(QPoint(x, y + (altoFila - s.height()) / 2), s));
                        x += s.width() + kEspacioEnUnidad;
                    }
                    x += kEspacioUnidades - kEspacioEnUnidad;
                }
            }
            y += altoFila + kEspacioFilas;
            primera = siguiente;
        }
        return y == zona.y() ? 0 : y - zona.y() - kEspacioFilas;
    }

    QList<TElemento> elementos_;
    mutable int anchoCalculado_ = -1;
    mutable int altoCalculado_ = 0;
};

TQorTiraTotales::TQorTiraTotales(QWidget *padre) : QWidget(padre) { capa_ = new TQorCapaTotales(this); }

QLineEdit *TQorTiraTotales::Total(const QString &nombre, const QString &titulo, int ancho, bool moneda, QLabel **etiqueta)
{
    auto *lb = new QLabel(titulo, this);
    lb->setObjectName(QStringLiteral("lb") + (nombre.startsWith(QLatin1String("ed")) ? nombre.mid(2) : nombre));
    auto *edit = new TQorCajaTotal(ancho, this);
    edit->setObjectName(nombre);
    QLabel *simbolo = nullptr;
    if (moneda) {
        simbolo = new QLabel(QStringLiteral("€"), this);
        simbolo->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    }
    capa_->AnyadirUnidad({lb, edit, simbolo});
    if (etiqueta)
        *etiqueta = lb;
    return edit;
}

void TQorTiraTotales::AnyadirUnidad(std::initializer_list<QWidget *> widgets) { capa_->AnyadirUnidad(widgets); }
