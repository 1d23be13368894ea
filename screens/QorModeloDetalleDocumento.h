#pragma once
// The rows of a document's detail table (lines, instalments, receipts) for a
// grid of its edit page: amounts at the right, an optional mark column shown
// as a check box, and, for the lines, typing into the columns a user fills.
// Each change is posted at once, so the document recomputes the line and the
// totals; a typed amount that is not a whole number ("-", ",", "1-", ",5")
// is refused and the line stays as it was.

#include "QorModeloMemTable.h"

#include <functional>

class TQorModeloDetalle : public TQorModeloMemTable {
    Q_OBJECT
public:
    TQorModeloDetalle(TQorMemTable *tabla, bool editable, QObject *parent);

    // The integer column shown as a check box (ticked for 1).
    QString ColumnaMarca;
    // Told the text of a refused amount.
    std::function<void(const QString &)> AlRechazar;
    // Told a new code typed on a line (its row, and the code it had), once
    // the code is posted and with the line current; what it does to the
    // line keeps the open editors.
    std::function<void(int fila, const QString &codigo, const QString &anterior)> AlTeclearCodigo;

    // Columns of the lines a user types into (the base is computed).
    static bool EsColumnaEditable(const QString &columna);
    // Columns typed as amounts (decimal key filter). Quantity and price go to
    // the document as typed, which writes them with the company's decimals;
    // the tax and discount percentages are written with two.
    static bool EsColumnaDecimal(const QString &columna);

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    bool editable_;
};

// A typed amount the page takes: empty (zero) or digits, with thousands
// points and a decimal comma followed by digits, optionally signed. "-",
// ",", "1-", "--5", ",5" and "5," are half-typed numbers and are refused.
bool EsImporteTecleado(const QString &texto);
// The refusal's text for a typed amount.
QString TextoImporteNoValido(const QString &texto);
