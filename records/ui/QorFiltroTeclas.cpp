/*
 * Restricts what a key press may type into an edit box. A filter object, child of the edit, takes
 * each single printable character and asks FiltrarTeclaEntero, or FiltrarTeclaDecimal with the
 * text as it will be once the selection is replaced. It then lets the key through, swallows it, or
 * inserts the character the filter returned instead.
 */
#include "QorFiltroTeclas.h"

#include "QorClasesBase.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QLineEdit *edit, TQorFiltroTecla filtro) : QObject(edit), edit_(edit), filtro_(filtro) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != edit_ || evento->type() != QEvent::KeyPress)
            return false;
        const QString texto = static_cast<QKeyEvent *>(evento)->text();
        // Keys with no text or several characters, such as navigation keys, pass untouched.
        if (texto.size() != 1 || !texto.at(0).isPrint())
            return false;
        const QChar tecla = texto.at(0);
        QString actual = edit_->text();
        if (edit_->hasSelectedText())
            actual.remove(edit_->selectionStart(), edit_->selectedText().size());
        const QChar resultado =
            filtro_ == TQorFiltroTecla::Entero ? FiltrarTeclaEntero(tecla) : FiltrarTeclaDecimal(tecla, actual);
        // A null result means the key is refused: the event is consumed and nothing is typed.
        if (resultado.isNull())
            return true;
        if (resultado != tecla) {
            edit_->insert(QString(resultado));
            return true;
        }
        return false;
    }

private:
    QLineEdit *edit_;
    TQorFiltroTecla filtro_;
};

} // namespace

void AsignarFiltroTeclas(QLineEdit *edit, TQorFiltroTecla filtro)
{
    // A null edit gets no filter; the filter dies with its edit.
    if (edit)
        edit->installEventFilter(new FiltroTeclas(edit, filtro));
}
