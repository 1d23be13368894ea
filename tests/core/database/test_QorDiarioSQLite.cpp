// The journal of a SQLite database: the program works in write-ahead-log
// mode with a sync at every commit, and an older database (rollback journal)
// changes to it on its first open without losing a row.

#include "QorConnection.h"
#include "QorQuery.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Pragma(TQorConnection &conexion, const QString &pragma)
{
    TQorQuery q(&conexion);
    q.EjecutaOpen(QStringLiteral("PRAGMA ") + pragma);
    return q.Campo(0).AsString();
}

// The journal mode written in the file's header (bytes 18 and 19: 1 for a
// rollback journal, 2 for a write-ahead log), read with the file closed.
int ModoEnCabecera(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray cabecera = archivo.read(20);
    return cabecera.size() == 20 && cabecera.at(18) == cabecera.at(19) ? cabecera.at(18) : -1;
}

TEST(DiarioSQLite, LaBaseQueAbreElProgramaVaEnWALYSincronizaCadaConfirmacion)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("nueva.db"));
    for (int apertura = 0; apertura < 2; ++apertura) {   // the new file, then the same file again
        TQorConnection conexion;
        conexion.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + ruta};
        conexion.Open();
        EXPECT_EQ(Pragma(conexion, QStringLiteral("journal_mode")), QStringLiteral("wal"));
        EXPECT_EQ(Pragma(conexion, QStringLiteral("synchronous")), QStringLiteral("2"));   // FULL
        TQorQuery(&conexion).EjecutarConsulta(QStringLiteral("CREATE TABLE IF NOT EXISTS t (id INTEGER)"));
    }
    EXPECT_EQ(ModoEnCabecera(ruta), 2);
}

TEST(DiarioSQLite, UnaBaseAntiguaPasaAWALAlAbrirlaYConservaCadaFila)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("antigua.db"));
    constexpr int kFilas = 2000;
    {
        // Written as older versions did: a rollback journal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("antigua"));
        db.setDatabaseName(ruta);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, texto TEXT)")));
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO t (id, texto) VALUES (?, ?)")));
        for (int i = 1; i <= kFilas; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("fila %1 ñ").arg(i));
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db.commit());
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("antigua"));
    ASSERT_EQ(ModoEnCabecera(ruta), 1);

    {
        TQorConnection conexion;
        conexion.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + ruta};
        conexion.Open();
        EXPECT_EQ(Pragma(conexion, QStringLiteral("journal_mode")), QStringLiteral("wal"));
        TQorQuery q(&conexion);
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT count(*) n, sum(id) s, min(texto) a, max(texto) b FROM t")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), kFilas);
        EXPECT_EQ(q.FieldByName(QStringLiteral("s")).AsLargeInt(), qint64(kFilas) * (kFilas + 1) / 2);
        EXPECT_EQ(q.FieldByName(QStringLiteral("a")).AsString(), QStringLiteral("fila 1 ñ"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("b")).AsString(), QStringLiteral("fila 999 ñ"));
        EXPECT_EQ(Pragma(conexion, QStringLiteral("integrity_check")), QStringLiteral("ok"));
        // A row written now is there for the next station.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO t (id, texto) VALUES (:id, 'nueva')"), {{QStringLiteral("id"), kFilas + 1}});
    }
    EXPECT_EQ(ModoEnCabecera(ruta), 2);
    TQorConnection otra;
    otra.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + ruta};
    TQorQuery q(&otra);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT count(*) n FROM t")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), kFilas + 1);
}

} // namespace
