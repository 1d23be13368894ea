#pragma once
// The keys of the line picker's list when a scanner's codes may fall into
// it (the articles list, which takes the focus after a code several rows
// contain and none is):
// - a character typed goes back to the code filter, replacing the text the
//   filter keeps selected, so a code scanned is read as a code (the exact
//   code first), never as the list's type-ahead;
// - Enter adds the current row only once the list has been on the screen
//   with the focus for the keyboard input interval, timed as the dialogs'
//   keys are (TQorTeclasDialogo, RelojTeclas): an Enter pressed before
//   (a scanner's, or the second of two) adds nothing and is told, as is an
//   auto-repeated one;
// - arrows, Page Up/Down and the other keys stay the list's.

#include <QObject>

#include <functional>
#include <optional>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

class TQorTeclasListaSelector : public QObject {
    Q_OBJECT
public:
    // filtro: the code filter the characters go to (asked at each key: the
    // one shown); intro: adds the current row; descartado: tells the user
    // an Enter added nothing. Owned by the list.
    TQorTeclasListaSelector(QAbstractItemView *lista, std::function<QLineEdit *()> filtro,
                            std::function<void()> intro, std::function<void()> descartado);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Enfocada();
    void TerminarDibujo();
    bool Intro(const QKeyEvent &tecla);
    bool Caracter(QKeyEvent &tecla);

    QAbstractItemView *lista_;
    std::function<QLineEdit *()> filtro_;
    std::function<void()> intro_, descartado_;
    std::optional<qint64> enPantallaDesde_;   // the list drawn with the focus; none while it is not yet
    bool pintando_ = false;                   // focused, its paint still to come
    bool introDescartado_ = false;            // its release goes too
};
