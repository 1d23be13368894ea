#include "DialogoFicherosDePrueba.h"
#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorConnection.h"
#include "QorQuery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

namespace {

// Qt's own texts that follow the system's locale come out in English on a
// machine without regional settings (LANG unset: the C locale). This program
// runs so, whatever the settings of the machine that runs it; set before
// main, so before Qt first reads the environment.
const bool kSistemaSinIdioma = [] {
    qputenv("LC_ALL", "C.UTF-8");
    return true;
}();

// Keeps the text of every item a view draws: what the user reads there.
class EstiloQueAnotaTextos : public QProxyStyle {
public:
    void drawControl(ControlElement elemento, const QStyleOption *opcion, QPainter *pintor,
                     const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(opcion);
            item && elemento == CE_ItemViewItem)
            Textos.append({item->index, item->text});
        QProxyStyle::drawControl(elemento, opcion, pintor, widget);
    }
    QString TextoDe(const QModelIndex &indice) const
    {
        for (const auto &[i, texto] : Textos)
            if (i == indice)
                return texto;
        return QStringLiteral("(no se ha dibujado)");
    }

    mutable QList<std::pair<QPersistentModelIndex, QString>> Textos;
};

// The names of the files of a folder that are opened while it is watched
// (inotify), in the order they were opened.
class VigiaAperturas {
public:
    explicit VigiaAperturas(const QString &carpeta)
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), IN_OPEN);
    }
    ~VigiaAperturas()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Valido() const { return fd_ >= 0; }

    QStringList Abiertos()
    {
        QStringList nombres;
        alignas(inotify_event) char bufer[16384];
        for (;;) {
            const ssize_t leidos = ::read(fd_, bufer, sizeof bufer);
            if (leidos <= 0)
                return nombres;
            for (char *p = bufer; p < bufer + leidos;) {
                const auto *evento = reinterpret_cast<const inotify_event *>(p);
                if (evento->len > 0) // an empty name: the folder itself, being listed
                    nombres << QFile::decodeName(evento->name);
                p += sizeof(inotify_event) + evento->len;
            }
        }
    }

private:
    int fd_ = -1;
};

class DialogoFicheros : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta_.isValid());
        // The files of a local folder: the database and its log and index,
        // the profiles, and a picture and a text the user may pick.
        for (const char *nombre : {"corvena.db", "corvena.db-wal", "corvena.db-shm", "config.db", "foto.jpg", "notas"}) {
            QFile f(carpeta_.filePath(QString::fromLatin1(nombre)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("SQLite format 3\0", 16);
        }
        AsignarRespondedorDialogos([this](QDialog &d) { ListarCarpetaEnDialogo(d, Carpeta()); });
    }
    void TearDown() override { AsignarRespondedorDialogos({}); }
    QString Carpeta() const { return carpeta_.path(); }

    QTemporaryDir carpeta_;
};

} // namespace

// Every way the program opens a file or folder dialog lists the folder
// without opening any file in it: the type column and the icons come from
// the names alone.
TEST_F(DialogoFicheros, ListarUnaCarpetaNoAbreNingunoDeSusFicheros)
{
    struct Caso {
        const char *nombre;
        std::function<void()> abrir;
    };
    const QString carpeta = Carpeta();
    const std::vector<Caso> casos = {
        {"un fichero con filtro (logotipo)",
         [&] {
             TQorDialogoFicheros d(nullptr, QString(), carpeta, QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
             d.setFileMode(QFileDialog::ExistingFile);
             EjecutarDialogoModal(d);
         }},
        {"un fichero sin filtro (importaciones)",
         [&] {
             TQorDialogoFicheros d(nullptr, QString(), carpeta);
             d.setFileMode(QFileDialog::ExistingFile);
             EjecutarDialogoModal(d);
         }},
        {"varios ficheros (adjuntos, imágenes)",
         [&] { DialogoElegirFicheros(nullptr, QStringLiteral("Adjuntar"), carpeta, QStringLiteral("*.*")); }},
        {"una carpeta (destinos, copias)", [&] { DialogoElegirCarpeta(nullptr, QStringLiteral("Ruta de destino"), carpeta); }},
    };
    for (const Caso &caso : casos) {
        VigiaAperturas vigia(carpeta);
        ASSERT_TRUE(vigia.Valido());
        caso.abrir();
        ASSERT_FALSE(HasFatalFailure()) << caso.nombre;
        EXPECT_EQ(vigia.Abiertos().join(QLatin1Char(' ')).toStdString(), "") << caso.nombre;
    }

    // The watch does see an open.
    VigiaAperturas vigia(carpeta);
    QFile f(QDir(carpeta).filePath(QStringLiteral("notas")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.close();
    EXPECT_EQ(vigia.Abiertos().join(QLatin1Char(' ')).toStdString(), "notas");
}

// The detailed view writes a file's size and date as the program's screens
// do, not as the machine's regional settings (none here) would.
TEST_F(DialogoFicheros, LaVistaDetalladaMuestraTamanyoYFechaEnEspanyol)
{
    ASSERT_TRUE(kSistemaSinIdioma);
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    const QString ruta = QDir(Carpeta()).filePath(QStringLiteral("factura.pdf"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1500, 'x'));
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 12, 5), QTime(10, 30)), QFileDevice::FileModificationTime));
    }
    TQorDialogoFicheros dialogo(nullptr, QStringLiteral("Abrir"), Carpeta());
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.resize(1200, 600);
    ListarCarpetaEnDialogo(dialogo, Carpeta());
    ASSERT_FALSE(HasFatalFailure());
    auto *vista = dialogo.findChild<QTreeView *>();
    ASSERT_NE(vista, nullptr);
    EstiloQueAnotaTextos estilo;
    vista->setStyle(&estilo);
    vista->grab();
    vista->setStyle(nullptr);

    const QModelIndex fichero = dialogo.findChild<QFileSystemModel *>()->index(ruta);
    struct Caso {
        int columna;
        const char *texto;
    };
    for (const Caso &c : {Caso{0, "factura.pdf"}, Caso{1, "1,46 KiB"}, Caso{3, "5 dic 2025 10:30"}})
        EXPECT_EQ(estilo.TextoDe(fichero.siblingAtColumn(c.columna)).toStdString(), c.texto) << "columna " << c.columna;
}

// The type text depends on the name only: the same bytes in files of
// different names, the name's own type; a name nobody knows, its suffix.
TEST(ProveedorIconosPorNombre, ElTipoSaleDelNombre)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("listados")));
    TQorProveedorIconosPorNombre *proveedor = TQorProveedorIconosPorNombre::Comun();
    struct Caso {
        const char *nombre;
        const char *tipo; // null: a known type's own text, whatever it is
    };
    for (const Caso &c : {Caso{"corvena.db", "Archivo DB"}, Caso{"corvena.db-wal", "Archivo DB-WAL"},
                          Caso{"config.db", "Archivo DB"}, Caso{"LEEME", "Archivo"}, Caso{"listados", "Carpeta"},
                          Caso{"foto.jpg", nullptr}}) {
        const QString ruta = QDir(carpeta.path()).filePath(QString::fromLatin1(c.nombre));
        if (!QFileInfo(ruta).isDir()) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\xFF\xD8\xFF\xE0JFIF"); // a picture's first bytes in every file
        }
        const QString tipo = proveedor->type(QFileInfo(ruta));
        if (c.tipo)
            EXPECT_EQ(tipo.toStdString(), c.tipo) << c.nombre;
        else
            EXPECT_FALSE(tipo.startsWith(QLatin1String("Archivo"))) << c.nombre << " " << tipo.toStdString();
        EXPECT_FALSE(proveedor->icon(QFileInfo(ruta)).isNull()) << c.nombre;
    }
}

// A database file the program has open (the database, its log, its index)
// is refused with a warning, whatever the dialog's filter, and the dialog
// stays open; a closed database file and any other file are taken.
TEST_F(DialogoFicheros, UnaBaseDeDatosAbiertaNoSePuedeElegir)
{
    const QDir carpeta(Carpeta());
    TQorConnection base;
    base.Params = {QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("empresa.db")), QStringLiteral("DriverID=SQLite")};
    base.Open();
    TQorQuery(&base).EjecutarConsulta(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    {
        QFile viejo(carpeta.filePath(QStringLiteral("copia.db")));
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    }

    QStringList avisos;
    QString eleccion;
    AsignarRespondedorDialogos([&](QDialog &d) {
        if (auto *aviso = qobject_cast<QMessageBox *>(&d)) {
            avisos << aviso->text();
            d.done(QMessageBox::Ok);
            return;
        }
        auto *dialogo = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialogo, nullptr);
        dialogo->selectFile(eleccion); // as a user types the name and presses Enter
        QMetaObject::invokeMethod(dialogo, "accept");
    });
    struct Caso {
        const char *nombre;
        bool rechazado;
    };
    for (const Caso &c : {Caso{"empresa.db", true}, Caso{"empresa.db-wal", true}, Caso{"empresa.db-shm", true},
                          Caso{"copia.db", false}, Caso{"foto.jpg", false}}) {
        eleccion = carpeta.filePath(QString::fromLatin1(c.nombre));
        ASSERT_TRUE(QFile::exists(eleccion)) << c.nombre;
        avisos.clear();
        const QStringList elegidos = DialogoElegirFicheros(nullptr, QStringLiteral("Insertar Imagen"), carpeta.path(),
                                                           QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
        if (c.rechazado) {
            EXPECT_TRUE(elegidos.isEmpty()) << c.nombre;
            ASSERT_EQ(avisos.size(), 1) << c.nombre;
            EXPECT_TRUE(avisos.constFirst().contains(QString::fromLatin1(c.nombre))) << avisos.constFirst().toStdString();
            EXPECT_TRUE(avisos.constFirst().contains(QString::fromUtf8("es una base de datos que el programa está usando")));
        } else {
            EXPECT_EQ(elegidos, QStringList{eleccion}) << c.nombre;
            EXPECT_TRUE(avisos.isEmpty()) << c.nombre;
        }
    }
}
