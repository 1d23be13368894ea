// The picture list box and filling it from a data set.
#include "QorConnection.h"
#include "QorImageListBox.h"
#include "QorQuery.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder holding a.png at its root and b.png in the "otra"
// subfolder, plus a SQLite connection whose database file lives in that same folder.
class ImageListBoxPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The subfolder must exist before b.png is saved into it, because saving an image does not
        // create missing folders.
        ASSERT_TRUE(QDir().mkpath(carpeta.filePath(QStringLiteral("otra"))));
        GuardarImagen(carpeta.filePath(QStringLiteral("a.png")));
        GuardarImagen(carpeta.filePath(QStringLiteral("otra/b.png")));
        conexion.Params = {QStringLiteral("DriverID=SQLite"),
                           QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("datos.db"))};
        conexion.Open();
    }

    static void GuardarImagen(const QString &ruta)
    {
        // Only a readable PNG on disk matters here; it is what lets an item get a non-null icon.
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        ASSERT_TRUE(imagen.save(ruta, "PNG"));
    }

    // Three rows: a picture in the default folder, one in a folder of its own
    // and one that does not exist (blank folder: the default one).
    void AbrirFilas(TQorQuery &q)
    {
        // The subfolder's path is bound as the :otra parameter rather than written into the SQL
        // text.
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral(
            "SELECT 'a.png' AS archivo, 'Frontal' AS pista, NULL AS carpeta "
            "UNION ALL SELECT 'b.png', 'Lateral', :otra "
            "UNION ALL SELECT 'c.png', 'Trasera', '   '"),
            {{QStringLiteral("otra"), carpeta.filePath(QStringLiteral("otra"))}}));
    }

    // Members are destroyed in reverse order, so the list and the connection go before the
    // temporary folder is removed.
    QTemporaryDir carpeta;
    TQorConnection conexion;
    TQorImageListBox lista;
};

TEST_F(ImageListBoxPrueba, InsertarAnadeYSelecciona)
{
    InsertarImagenEnListBox(&lista, carpeta.filePath(QStringLiteral("a.png")), QStringLiteral("Foto principal"));
    InsertarImagenEnListBox(&lista, carpeta.filePath(QStringLiteral("falta.jpg")), QString());
    ASSERT_EQ(lista.count(), 2);
    // A path to a missing file still adds an item, and each insert makes its new item the current
    // one.
    EXPECT_EQ(lista.currentRow(), 1);

    const QListWidgetItem *con = lista.item(0);
    EXPECT_EQ(con->text(), QStringLiteral("a.png"));
    EXPECT_EQ(con->toolTip(), QStringLiteral("Foto principal"));
    EXPECT_FALSE(con->icon().isNull());
    EXPECT_EQ(con->font().pointSize(), 10);
    EXPECT_EQ(con->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // The item's text is only the file name, while this role keeps the full path it was given.
    EXPECT_EQ(con->data(TQorImageListBox::RolRutaImagen).toString(), carpeta.filePath(QStringLiteral("a.png")));

    const QListWidgetItem *sin = lista.item(1);
    EXPECT_EQ(sin->text(), QStringLiteral("falta.jpg"));
    EXPECT_TRUE(sin->icon().isNull());
}

TEST_F(ImageListBoxPrueba, CargarUnElementoPorFila)
{
    TQorQuery q(&conexion);
    AbrirFilas(q);
    // The data set is left on row 2 first, so the test can check that loading puts it back there
    // afterwards.
    q.MoverA(2);
    CargarImagenesEnListBox(q, &lista, carpeta.path(), QStringLiteral("archivo"), QStringLiteral("pista"),
                            QStringLiteral("carpeta"), true);
    ASSERT_EQ(lista.count(), 3);
    // After a load the first item is current, whereas single inserts leave the last one current.
    EXPECT_EQ(lista.currentRow(), 0);
    EXPECT_EQ(q.RecNo(), 2); // the data set is back on its row

    EXPECT_EQ(lista.item(0)->data(TQorImageListBox::RolRutaImagen).toString(),
              carpeta.path() + QStringLiteral("/a.png"));
    EXPECT_EQ(lista.item(1)->data(TQorImageListBox::RolRutaImagen).toString(),
              carpeta.filePath(QStringLiteral("otra")) + QStringLiteral("/b.png"));
    EXPECT_EQ(lista.item(2)->data(TQorImageListBox::RolRutaImagen).toString(),
              carpeta.path() + QStringLiteral("/c.png"));
    EXPECT_EQ(lista.item(1)->toolTip(), QStringLiteral("Lateral"));
    EXPECT_FALSE(lista.item(0)->icon().isNull());
    EXPECT_FALSE(lista.item(1)->icon().isNull());
    EXPECT_TRUE(lista.item(2)->icon().isNull()); // a missing file gives an item without picture
}

TEST_F(ImageListBoxPrueba, VaciarAntesOAnadir)
{
    InsertarImagenEnListBox(&lista, QStringLiteral("previa.png"), QString());
    TQorQuery q(&conexion);
    AbrirFilas(q);

    // Without hint or folder column: no hints, every picture in the default folder.
    CargarImagenesEnListBox(q, &lista, carpeta.path() + QLatin1Char('/'), QStringLiteral("archivo"), QString(),
                            QString(), false);
    // Passing false keeps the earlier item, so the count is 1 + 3 = 4.
    ASSERT_EQ(lista.count(), 4);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("previa.png"));
    EXPECT_EQ(lista.item(2)->data(TQorImageListBox::RolRutaImagen).toString(),
              carpeta.path() + QStringLiteral("/b.png"));
    EXPECT_TRUE(lista.item(1)->toolTip().isEmpty());

    // Passing true empties the list first, so only the three rows remain.
    CargarImagenesEnListBox(q, &lista, carpeta.path(), QStringLiteral("archivo"), QString(), QString(), true);
    EXPECT_EQ(lista.count(), 3);

    TQorQuery vacia(&conexion);
    vacia.EjecutaOpen(QStringLiteral("SELECT 'x' AS archivo WHERE 1 = 0"));
    // An empty result with true still empties the list, which ends with no items.
    CargarImagenesEnListBox(vacia, &lista, carpeta.path(), QStringLiteral("archivo"), QString(), QString(), true);
    EXPECT_EQ(lista.count(), 0);
}

} // namespace
