#include "QorDialogoFicheros.h"

#include "QorEjecucionModal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMessageBox>
#include <QTreeView>

#include <algorithm>

namespace {

// Called before the base dialog is built: with a desktop's platform theme
// (GTK, KDE) QFileDialog's constructor would make the desktop's dialog,
// which lists its folder inside this process and sniffs files as well.
const QString &SinDialogoDelEscritorio(const QString &texto)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return texto;
}

} // namespace

QIcon TQorProveedorIconosPorNombre::icon(const QFileInfo &info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QMimeType tipo = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (tipo.isDefault())
        return icon(File);
    return QIcon::fromTheme(tipo.iconName(), QIcon::fromTheme(tipo.genericIconName(), icon(File)));
}

QString TQorProveedorIconosPorNombre::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("Unidad");
    if (info.isDir())
        return QStringLiteral("Carpeta");
    // MatchExtension with a bare name: the glob patterns only, no file read.
    const QMimeType tipo = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!tipo.isDefault() && !tipo.comment().isEmpty())
        return tipo.comment();
    const QString sufijo = info.suffix();
    return sufijo.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + sufijo.toUpper();
}

void TQorDelegadoDetallesFichero::initStyleOption(QStyleOptionViewItem *opcion, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcion, indice);
    const auto *modelo = qobject_cast<const QFileSystemModel *>(indice.model());
    if (!modelo)
        return;
    // The columns of QFileSystemModel: name, size, type, date modified. A
    // folder has no size, as in Qt's own text.
    if (indice.column() == 1 && !modelo->isDir(indice))
        opcion->text = opcion->locale.formattedDataSize(modelo->size(indice));
    else if (indice.column() == 3) {
        // "5 dic 2025 10:30": the day, month and year Qt's text has, in words.
        const QString formato = QStringLiteral("d MMM yyyy ") + opcion->locale.timeFormat(QLocale::ShortFormat);
        opcion->text = opcion->locale.toString(modelo->lastModified(indice), formato);
    }
}

TQorProveedorIconosPorNombre *TQorProveedorIconosPorNombre::Comun()
{
    static TQorProveedorIconosPorNombre proveedor;
    return &proveedor;
}

TQorDialogoFicheros::TQorDialogoFicheros(QWidget *padre, const QString &titulo, const QString &carpeta,
                                         const QString &filtro)
    : QFileDialog(padre, SinDialogoDelEscritorio(titulo), QString(), filtro)
{
    // The base starts listing Qt's default folder (a folder: the name it is
    // given could be a file, which it would type at once). Its entries reach
    // the model through the event loop, after the provider below is set.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(TQorProveedorIconosPorNombre::Comun());
    // The detailed view (the list view shows the names only).
    if (auto *detalle = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        auto *delegado = new TQorDelegadoDetallesFichero(detalle);
        detalle->setItemDelegateForColumn(1, delegado);
        detalle->setItemDelegateForColumn(3, delegado);
    }
    if (!carpeta.isEmpty())
        setDirectory(carpeta);
}

void TQorDialogoFicheros::accept()
{
    for (const QString &ruta : selectedFiles()) {
        if (!BaseDeDatosAbierta(ruta))
            continue;
        QMessageBox aviso(QMessageBox::Warning, windowTitle(),
                          QStringLiteral("El archivo %1 es una base de datos que el programa está usando; elija otro archivo.")
                              .arg(QDir::toNativeSeparators(ruta)),
                          QMessageBox::Ok, this);
        EjecutarDialogoModal(aviso);
        return;
    }
    QFileDialog::accept();
}

bool BaseDeDatosAbierta(const QString &ruta)
{
    static const QStringList kSufijos = {QStringLiteral(".db"), QStringLiteral(".db-wal"), QStringLiteral(".db-shm"),
                                         QStringLiteral(".db-journal")};
    const QFileInfo elegido(ruta);
    if (!elegido.isFile() || std::none_of(kSufijos.cbegin(), kSufijos.cend(), [&](const QString &s) {
            return elegido.fileName().endsWith(s, Qt::CaseInsensitive);
        }))
        return false;
    const QString canonica = elegido.canonicalFilePath();
    // Each entry of /proc/self/fd is a link to what the descriptor has open.
    const QFileInfoList descriptores =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(descriptores.cbegin(), descriptores.cend(),
                       [&](const QFileInfo &d) { return d.symLinkTarget() == canonica; });
}

QStringList DialogoElegirFicheros(QWidget *padre, const QString &titulo, const QString &carpeta, const QString &filtro)
{
    TQorDialogoFicheros dialogo(padre, titulo, carpeta, filtro);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    if (EjecutarDialogoModal(dialogo) != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles();
}

QString DialogoElegirCarpeta(QWidget *padre, const QString &titulo, const QString &carpeta)
{
    TQorDialogoFicheros dialogo(padre, titulo, carpeta);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    if (EjecutarDialogoModal(dialogo) != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}
