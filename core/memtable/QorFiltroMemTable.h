#pragma once
// The filter of a TQorMemTable: its text is parsed once, against the table's
// columns, into a tree that is then evaluated row by row on its storage.
//
// Understood (keywords and column names in any letter case):
//   condition  := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | "(" condition ")" | comparison
//   comparison := operand ( "=" | "<>" | "<" | ">" | "<=" | ">=" ) operand
//               | operand [NOT] LIKE 'pattern' [ESCAPE 'c']   (% any text, _ one character;
//                                        c before %, _ or c makes it match itself)
//   operand    := column | lower(operand) | upper(operand) | number | 'text'
// Texts are quoted with ' and a quote inside is written ''. A text compared
// with a date or date-time column is read as "yyyy-mm-dd[ hh:mm[:ss]]" (or
// "dd/mm/yyyy"). Texts compare case-sensitively, as the values are written.
// A null text or number counts as empty or zero; a null date matches no
// comparison. A number is compared by its value, exactly where one side is an
// integer: past the 64-bit integers it is above or below them all, never cut
// down to one ('nan' is no number). Each "(", NOT and lower/upper nests one
// level; more than kProfundidadMaxima levels are refused, while a chain of
// AND or OR nests nothing. Anything else is refused with a Spanish message.

#include <QString>

#include <memory>

class TQorAlmacenMemTable;

class TQorFiltroMemTable {
public:
    struct Nodo;
    // Deeper nesting is refused before the parse or the tree can use up the stack.
    static constexpr int kProfundidadMaxima = 200;

    ~TQorFiltroMemTable();

    // Null for a blank text (every row passes). Throws EQorExcepcion when
    // the text is not understood or names a column the table lacks.
    static std::unique_ptr<TQorFiltroMemTable> Compilar(const QString &texto, const TQorAlmacenMemTable &tabla);

    bool Evaluar(const TQorAlmacenMemTable &tabla, int fila) const;

private:
    explicit TQorFiltroMemTable(std::unique_ptr<Nodo> raiz);
    std::unique_ptr<Nodo> raiz_;
};
