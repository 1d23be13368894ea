#pragma once
// Every file and folder dialog of the program is built here. It is always
// Qt's own dialog (never the desktop's, which runs inside this process and
// reads files the same way), and it judges a file's type and icon by its
// name only: the stock icon provider opens every file whose name it does not
// know (corvena.db, corvena.db-wal, corvena.db-shm, config.db) to sniff its
// first bytes. Closing that descriptor drops every lock SQLite holds on the
// file in this process (POSIX locks belong to the process, not to the
// descriptor), so another program closing its connection would take itself
// for the last one and delete the write-ahead log this one still writes to.
//
// Its detailed view writes a file's size and date in the program's Spanish
// ("1,46 KiB", "5 dic 2025 10:30"): Qt's file-system model writes them with
// the machine's regional settings, English on a machine that has none, and
// Qt has no way to set those for one process.
//
// Dialogs run through EjecutarDialogoModal, so tests can answer them.

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QWidget;

// Type text and icon from the file's name (and whether it is a folder):
// never opens the file.
class TQorProveedorIconosPorNombre : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

    // The one the program's dialogs share (a dialog does not own its provider).
    static TQorProveedorIconosPorNombre *Comun();

private:
    QMimeDatabase mimes_;
};

// Size and date columns of a view on a QFileSystemModel, written with the
// view's locale (the program's) from the model's values.
class TQorDelegadoDetallesFichero : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *opcion, const QModelIndex &indice) const override;
};

class TQorDialogoFicheros : public QFileDialog {
public:
    // An empty folder: the one Qt starts in (the last one visited, or the
    // current folder). The provider is in place before the dialog lists any
    // folder: a listing's entries are typed when the event loop delivers them.
    explicit TQorDialogoFicheros(QWidget *padre, const QString &titulo = QString(), const QString &carpeta = QString(),
                                 const QString &filtro = QString());

    // A database file this program has open (see BaseDeDatosAbierta) is
    // refused with a warning and the dialog stays open: whoever took it
    // (a picture, an attachment, an import) would open and close it.
    void accept() override;
};

// Whether `ruta` is a database file (".db" and its "-wal", "-shm",
// "-journal") that this process holds open; judged from the process's open
// descriptors, without opening the file.
bool BaseDeDatosAbierta(const QString &ruta);

// "Open" dialog for several existing files; empty when cancelled.
QStringList DialogoElegirFicheros(QWidget *padre, const QString &titulo, const QString &carpeta, const QString &filtro);
// Dialog for an existing folder; empty when cancelled.
QString DialogoElegirCarpeta(QWidget *padre, const QString &titulo, const QString &carpeta);
