#pragma once
// What a shown totals strip (QorTiraTotales.h) must look like to be read:
// DefectosTiraTotales lists, in words, every shown widget of the strip that
// overlaps another, a box narrower than its text, a title narrower than
// its text, a title not just before its box or a currency symbol not just
// after it on the same row, a widget outside the strip and a strip outside
// `visible` (the part of the screen a user sees: a page's viewport, a
// dialog), one a line. Empty when the strip is whole and legible.
// LlenarTiraTotales writes a realistic amount in every box first.

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tira_totales_de_prueba {

inline QString Nombre(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return QStringLiteral("\"%1\"").arg(l->text());
    return QString::fromLatin1(w->metaObject()->className());
}

inline QString Texto(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline bool MismaFila(const QRect &a, const QRect &b) { return a.top() < b.bottom() && b.top() < a.bottom(); }

// The width a line edit paints its text in: QLineEdit::paintEvent keeps
// 2 px on each side inside its contents and text margins.
inline int AnchoParaTexto(const QLineEdit *edit)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(edit);
    opcion.rect = edit->rect();
    opcion.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, edit) : 0;
    opcion.midLineWidth = 0;
    opcion.state |= QStyle::State_Sunken;
    const QRect contenido =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, edit).marginsRemoved(edit->textMargins());
    return contenido.width() - 2 * 2;
}

} // namespace tira_totales_de_prueba

// Amounts in the boxes, a count in the number of rows.
inline void LlenarTiraTotales(QWidget *tira, const QString &importe = QStringLiteral("12.345,67"))
{
    for (QLineEdit *edit : tira->findChildren<QLineEdit *>())
        edit->setText(edit->objectName().contains(QLatin1String("Registros")) ? QStringLiteral("1.234") : importe);
}

inline QString DefectosTiraTotales(QWidget *tira, QWidget *visible)
{
    using namespace tira_totales_de_prueba;
    QStringList defectos;
    if (!tira->isVisibleTo(tira->window()))
        return QStringLiteral("la tira no se ve");
    const QRect enVisible(tira->mapTo(visible, QPoint(0, 0)), tira->size());
    if (!visible->rect().contains(enVisible))
        defectos << QStringLiteral("tira %1 fuera de lo visible %2").arg(Texto(enVisible), Texto(visible->rect()));
    if (tira->height() < tira->heightForWidth(tira->width()))
        defectos << QStringLiteral("tira de alto %1 < %2 que pide")
                        .arg(tira->height())
                        .arg(tira->heightForWidth(tira->width()));

    // The strip's widgets in their layout order (title, box, symbol of each total).
    QList<QWidget *> orden;
    for (int i = 0; QLayoutItem *item = tira->layout()->itemAt(i); ++i)
        orden << item->widget();
    const auto mostrado = [tira](QWidget *w) { return w && w->isVisibleTo(tira); };
    const auto rect = [tira](QWidget *w) { return QRect(w->mapTo(tira, QPoint(0, 0)), w->size()); };

    QList<QWidget *> mostrados;
    for (QWidget *w : tira->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (mostrado(w))
            mostrados << w;
    for (qsizetype i = 0; i < mostrados.size(); ++i) {
        QWidget *w = mostrados.at(i);
        if (!tira->rect().contains(rect(w)))
            defectos << QStringLiteral("%1 %2 fuera de la tira %3").arg(Nombre(w), Texto(rect(w)), Texto(tira->rect()));
        for (qsizetype j = i + 1; j < mostrados.size(); ++j)
            if (rect(w).intersects(rect(mostrados.at(j))))
                defectos << QStringLiteral("%1 %2 pisa %3 %4").arg(Nombre(w), Texto(rect(w)), Nombre(mostrados.at(j)),
                                                                  Texto(rect(mostrados.at(j))));
        // The text and the room for it (a line edit also keeps a pixel for its cursor).
        QString texto;
        int necesario = 0, cabe = 0;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            texto = edit->text();
            necesario = edit->fontMetrics().horizontalAdvance(texto) + 1;
            cabe = AnchoParaTexto(edit);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            texto = l->text();
            necesario = l->fontMetrics().horizontalAdvance(texto);
            cabe = l->contentsRect().width();
        }
        if (cabe < necesario)
            defectos << QStringLiteral("%1 \"%2\": caben %3 px de %4").arg(Nombre(w), texto).arg(cabe).arg(necesario);
    }

    for (qsizetype i = 0; i < orden.size(); ++i) {
        auto *edit = qobject_cast<QLineEdit *>(orden.at(i));
        if (!mostrado(edit))
            continue;
        const QRect caja = rect(edit);
        if (QWidget *titulo = i > 0 ? orden.at(i - 1) : nullptr;
            mostrado(titulo) && qobject_cast<QLabel *>(titulo) && !titulo->property("Tag").isValid() &&
            !(MismaFila(rect(titulo), caja) && rect(titulo).right() < caja.left()))
            defectos << QStringLiteral("el título %1 %2 no va delante de %3 %4")
                            .arg(Nombre(titulo), Texto(rect(titulo)), Nombre(edit), Texto(caja));
        if (QWidget *simbolo = i + 1 < orden.size() ? orden.at(i + 1) : nullptr;
            mostrado(simbolo) && simbolo->property("Tag").isValid() &&
            !(MismaFila(rect(simbolo), caja) && rect(simbolo).left() > caja.right() &&
              rect(simbolo).left() - caja.right() <= 12))
            defectos << QStringLiteral("el símbolo %1 %2 no va tras %3 %4")
                            .arg(Nombre(simbolo), Texto(rect(simbolo)), Nombre(edit), Texto(caja));
    }
    return defectos.join(QLatin1Char('\n'));
}
