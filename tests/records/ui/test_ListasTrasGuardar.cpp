// The customer, supplier and article lists when their edit page closes after
// a save, driven as a user: a filter typed just before "Insertar registro"
// or before a double click on a row, the edit page opened at once and left
// open past the filter timer's interval, the record saved with "Aceptar".
// The list then shows what its query shows now: the saved row among the
// others in the list's order, the typed filter applied, and the count of
// the totals strip; and so again after a second save.
#include "EsperasDePrueba.h"
#include "PantallasArticulosDePrueba.h"
#include "QorBaseHistoricos.h"
#include "QorMemTable.h"
#include "QorPaginaListado.h"
#include "uMuestraFrame.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// One list kind: its page, its edit page, the column that names a row (the
// filter box and the edit page's control have its name), and whether it
// lists by that name (customers, suppliers) or, with every reference alike,
// in the order the rows were added (articles).
struct TipoLista {
    const char *Lista;
    const char *Ficha;
    const char *Nombre;
    bool PorNombre;
};

const TipoLista kTipos[] = {
    {"FHClientes", "FGClientes", "nombre", true},
    {"FHProveedores", "FGProveedores", "nombre", true},
    {"FHArticulos", "FGArticulos", "descripcion", false},
};

// A save made on the edit page opened from the list.
struct Guardado {
    enum Apertura { Insertar, Modificar } Como;
    const char *Fila;        // Modificar: the row double-clicked
    const char *Tecleado;    // typed in the filter box just before; "\b" erases a letter
    const char *Nombre;      // typed over the name in the edit page
    QStringList PorNombre;   // the rows then shown, listed by name
    QStringList PorAlta;     // the same in the order they were added
};

class ListasTrasGuardar : public PruebaPantallasArticulos {
protected:
    void SetUp() override
    {
        PruebaPantallasArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"clientes", "tipo_pagos"});
        Pestanyas.resize(1200, 900);
        Pestanyas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Pestanyas));
    }

    // The kind's table emptied and given these rows, in this order.
    void Sembrar(const TipoLista &tipo, const QStringList &nombres)
    {
        const QString tabla = QString::fromLatin1(tipo.Lista) == QLatin1String("FHClientes")      ? QStringLiteral("clientes")
                              : QString::fromLatin1(tipo.Lista) == QLatin1String("FHProveedores") ? QStringLiteral("proveedores")
                                                                                                   : QStringLiteral("articulos");
        EjecutarSentencia(QStringLiteral("DELETE FROM ") + tabla);
        for (const QString &nombre : nombres) {
            if (tabla == QLatin1String("articulos"))
                Articulo(nombre.left(3).toUpper(), nombre);
            else
                Fila(tabla, QStringLiteral("nombre"), nombre);
        }
    }

    TQorPaginaListado *AbrirLista(const TipoLista &tipo)
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(tipo.Lista)));
        for (TQorPaginaListado *p : Pestanyas.findChildren<TQorPaginaListado *>())
            if (!p->isHidden() && p->objectName() == QLatin1String(tipo.Lista))
                return p;
        return nullptr;
    }

    static int ColumnaNombre(TQorPaginaListado *lista, const TipoLista &tipo)
    {
        return lista->Control->Lista()->Registros->IndiceColumna(QString::fromLatin1(tipo.Nombre));
    }

    // The grid's texts of the name column, top to bottom, as the user sees them.
    static QStringList Filas(TQorPaginaListado *lista, const TipoLista &tipo)
    {
        QAbstractItemModel *modelo = lista->dbgRegistros->model();
        const int columna = ColumnaNombre(lista, tipo);
        QStringList filas;
        for (int f = 0; f < modelo->rowCount(); ++f)
            filas << modelo->data(modelo->index(f, columna)).toString();
        return filas;
    }

    // The count the page shows: its totals strip, or the grid's rows when it has none.
    static QString Cuenta(TQorPaginaListado *lista)
    {
        if (auto *total = lista->findChild<QLineEdit *>(QStringLiteral("edTotalRegistros")))
            return total->text();
        return QString::number(lista->dbgRegistros->model()->rowCount());
    }

    static QRect Celda(TQorPaginaListado *lista, const TipoLista &tipo, const QString &nombre)
    {
        const QStringList filas = Filas(lista, tipo);
        const int fila = filas.indexOf(nombre);
        EXPECT_GE(fila, 0) << nombre.toStdString() << " not in " << filas.join(',').toStdString();
        QAbstractItemModel *modelo = lista->dbgRegistros->model();
        const int columna = ColumnaNombre(lista, tipo);
        lista->dbgRegistros->scrollTo(modelo->index(fila, columna));
        return lista->dbgRegistros->visualRect(modelo->index(fila, columna));
    }

    // The save as the user makes it; the edit page stays open past the filter interval.
    void Guardar(TQorPaginaListado *lista, const TipoLista &tipo, const Guardado &g)
    {
        auto *filtro = lista->findChild<QLineEdit *>(QString::fromLatin1(tipo.Nombre));
        ASSERT_TRUE(filtro);
        QRect celda;
        if (g.Como == Guardado::Modificar) {
            celda = Celda(lista, tipo, QString::fromLatin1(g.Fila));
            QTest::mouseClick(lista->dbgRegistros->viewport(), Qt::LeftButton, {}, celda.center());
        }
        for (const QChar letra : QString::fromLatin1(g.Tecleado)) {
            if (letra == QLatin1Char('\b'))
                QTest::keyClick(filtro, Qt::Key_Backspace);
            else
                QTest::keyClicks(filtro, QString(letra));
        }
        if (g.Como == Guardado::Insertar) {
            auto *insertar = lista->findChild<QPushButton *>(QStringLiteral("btnInsertarRegistro"));
            ASSERT_TRUE(insertar);
            QTest::mouseClick(insertar, Qt::LeftButton);
        } else {
            QTest::mouseDClick(lista->dbgRegistros->viewport(), Qt::LeftButton, {}, celda.center());
        }
        QPointer<TFrFrmBase> ficha = FrameVisible<TFrFrmBase>();
        ASSERT_TRUE(ficha);
        ASSERT_EQ(ficha->objectName(), QString::fromLatin1(tipo.Ficha));
        auto *nombre = ficha->findChild<QLineEdit *>(QString::fromLatin1(tipo.Nombre));
        ASSERT_TRUE(nombre);
        if (g.Como == Guardado::Modificar) {
            EXPECT_EQ(nombre->text(), QString::fromLatin1(g.Fila));
        }
        nombre->setFocus();
        QTest::keyClick(nombre, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nombre, QString::fromLatin1(g.Nombre));
        QTest::qWait(lista->tmrConsulta.interval() + 200);   // the filter's pause passes with the page open
        auto *aceptar = ficha->findChild<QAbstractButton *>(QStringLiteral("tbAceptar"));
        ASSERT_TRUE(aceptar);
        QTest::mouseClick(aceptar, Qt::LeftButton);
        Procesar();
        EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join('\n').toStdString();
        EXPECT_TRUE(ficha.isNull() || ficha->isHidden());
        EXPECT_FALSE(lista->isHidden());
    }

    // The saves of each case on a list opened on the same three rows; after
    // each, the rows the grid shows and the count.
    void Probar(const TipoLista &tipo)
    {
        const QStringList semilla{"Bruno", "Dora", "Elena"};
        const struct {
            const char *caso;
            QVector<Guardado> guardados;   // one after the other on the same list
        } casos[] = {
            {"filtro tecleado y borrado antes de Insertar registro, y otro nuevo después",
             {{Guardado::Insertar, "", "o\b", "Carla", {"Bruno", "Carla", "Dora", "Elena"}, {"Bruno", "Dora", "Elena", "Carla"}},
              {Guardado::Insertar, "", "", "Alba", {"Alba", "Bruno", "Carla", "Dora", "Elena"},
               {"Bruno", "Dora", "Elena", "Carla", "Alba"}}}},
            {"filtro tecleado antes de Modificar, y otro cambio después",
             {{Guardado::Modificar, "Dora", "a", "Adela", {"Adela", "Elena"}, {"Adela", "Elena"}},
              {Guardado::Modificar, "Elena", "", "Amparo", {"Adela", "Amparo"}, {"Adela", "Amparo"}}}},
            {"filtro tecleado antes de Insertar registro que el nuevo pasa, y otro nuevo después",
             {{Guardado::Insertar, "", "r", "Ciro", {"Bruno", "Ciro", "Dora"}, {"Bruno", "Dora", "Ciro"}},
              {Guardado::Insertar, "", "", "Aurora", {"Aurora", "Bruno", "Ciro", "Dora"}, {"Bruno", "Dora", "Ciro", "Aurora"}}}},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.caso);
            Sembrar(tipo, semilla);
            QPointer<TQorPaginaListado> lista = AbrirLista(tipo);
            ASSERT_TRUE(lista);
            ASSERT_EQ(Filas(lista, tipo), semilla);
            int paso = 0;
            for (const Guardado &g : c.guardados) {
                SCOPED_TRACE(std::string("guardado ") + std::to_string(++paso) + ": " + g.Nombre);
                Guardar(lista, tipo, g);
                if (HasFatalFailure())
                    return;
                const QStringList esperadas = tipo.PorNombre ? g.PorNombre : g.PorAlta;
                EXPECT_EQ(Filas(lista, tipo), esperadas);
                EXPECT_EQ_TRAS_ESPERA(Cuenta(lista), QString::number(esperadas.size()));
                EXPECT_FALSE(lista->tmrConsulta.isActive());
            }
            lista->CerrarFrame();
            Procesar();
        }
    }
};

} // namespace

TEST_P(ListasTrasGuardar, Clientes) { Probar(kTipos[0]); }
TEST_P(ListasTrasGuardar, Proveedores) { Probar(kTipos[1]); }
TEST_P(ListasTrasGuardar, Articulos) { Probar(kTipos[2]); }

INSTANCIAR_CON_AMBOS_DRIVERS(ListasTrasGuardar);
