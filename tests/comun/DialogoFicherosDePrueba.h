#pragma once
// Shows a file dialog and lets it list a folder to its end, every entry's
// type and icon asked for as a user's screen asks: what makes a file dialog
// look at the files it lists.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>

inline void ListarCarpetaEnDialogo(QDialog &d, const QString &carpeta)
{
    auto *modelo = d.findChild<QFileSystemModel *>();
    ASSERT_NE(modelo, nullptr);
    QSignalSpy cargada(modelo, &QFileSystemModel::directoryLoaded);
    d.show();
    const QString buscada = QDir(carpeta).canonicalPath();
    const auto listada = [&] {
        for (const QList<QVariant> &senyal : cargada)
            if (QDir(senyal.value(0).toString()).canonicalPath() == buscada)
                return true;
        return false;
    };
    while (!listada())
        ASSERT_TRUE(cargada.wait(30000)) << "la carpeta no se ha listado";
    const QModelIndex raiz = modelo->index(carpeta);
    for (int fila = 0; fila < modelo->rowCount(raiz); ++fila) {
        const QModelIndex i = modelo->index(fila, 0, raiz);
        EXPECT_FALSE(modelo->type(i).isEmpty()) << modelo->fileName(i).toStdString();
        modelo->data(i, Qt::DecorationRole);
    }
}
