#pragma once
// Qt 6.4's multi-line boxes (QTextEdit, QPlainTextEdit) read the first format
// of the data they paste without checking that there is one. On X11, while
// no program owns the clipboard (or the selection), Qt hands data without
// formats and a paste ends the program with SIGSEGV, losing the unsaved
// work. This filter, installed once on the application, swallows such a
// paste before it reaches the box: the keys (QKeySequence::Paste) and the
// middle-button paste of the selection. The box's own context menu needs no
// help: Qt disables its "Pegar" while the clipboard holds nothing to paste.

#include <QClipboard>
#include <QObject>

#include <functional>

class QMimeData;

// True when a multi-line box can paste `datos` safely: there is data and it
// has at least one format. Any format is enough (the box then checks the
// ones it reads), so everything that pastes today still pastes.
bool PegadoUtilizable(const QMimeData *datos);

class TQorGuardaPegado : public QObject {
    Q_OBJECT
public:
    // The data of the clipboard or of the selection, as a paste would read it.
    using FuenteDatos = std::function<const QMimeData *(QClipboard::Mode)>;

    // Without `fuente`, the application's clipboard.
    explicit TQorGuardaPegado(QObject *padre = nullptr, FuenteDatos fuente = {});

    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool Utilizable(QClipboard::Mode modo) const { return PegadoUtilizable(fuente_(modo)); }
    FuenteDatos fuente_;
};
