#pragma once
// The controls of a list's frame, found by objectName among the frame's
// descendants: edits, memos, labels, check boxes, our combo boxes and date
// editors. Also wires a navigator panel's buttons to the list's pages and
// fills a combo box from a list's rows.

#include "QorFrameListado.h"

#include <QPointer>
#include <QWidget>

class TQorBaseHistoricos;
class TQorComboBox;

class TQorFrameListadoWidgets : public TQorFrameListado {
public:
    explicit TQorFrameListadoWidgets(QWidget *frame) : frame_(frame) {}
    QWidget *Widget() const { return frame_; }

    QVector<TQorControlFiltro> ControlesConNombre(const QString &nombre) const override;
    void VaciarControles(const QString &nombre) override;
    bool MostrarTexto(const QString &nombre, const QString &texto, bool distinguirMayusculas) override;

private:
    QList<QWidget *> Controles(const QString &nombre) const;
    QPointer<QWidget> frame_;
};

// "gbPrimera", "gbAnterior", "gbSiguiente", "gbUltima" (+ suffix) move the
// list's page; "lbDesPosicionPagina" (+ suffix) shows its position text.
// Without a panel the buttons are looked for in the list's own frame.
void AsignarPanelNavegador(TQorBaseHistoricos &lista, QWidget *navegador, const QString &sufijo);

// One item per row of the list (from the first): the text of one column
// with the row's id, optionally with a quantity column.
void CargarQorComboBox(TQorBaseHistoricos &lista, TQorComboBox *combo, const QString &campoTexto,
                       const QString &campoCantidad = QString());
