// Two stations with one record's page open, for each kind of record page
// without an edit lock: each writes only what it changed, and a field both
// changed refuses the later save naming it, with nothing written.

#include "ArticulosDePrueba.h"

#include "QorGClientes.h"
#include "QorGProveedores.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <QDir>

#include <functional>
#include <memory>

namespace {

const QString kRechazo = QStringLiteral("No se ha guardado nada: otro puesto ha cambiado %1 después de que usted "
                                        "abriera esta ficha. Salga sin guardar y vuelva a abrirla para ver ese "
                                        "cambio; después repita el suyo.");

struct Liberar {
    void operator()(TPSBaseRegistros *r) const
    {
        r->Liberar();
        delete r;
    }
};
using Gestor = std::unique_ptr<TPSBaseRegistros, Liberar>;

class RegistrosEnDosPuestos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList tablas = TablasDeArticulos();
        tablas << QStringLiteral("clientes") << QStringLiteral("tipo_pagos");
        CrearEsquema(tablas);
        conexionB_.reset(NuevaConexion());
        conexionB_->Open();
        for (auto [parametros, conexion] : {std::pair{&A, Conexion()}, std::pair{&B, conexionB_.get()}}) {
            parametros->Conexion = conexion;
            parametros->idUsuario = 3;
            parametros->idTipoImpuesto = 2;
            parametros->Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
            parametros->Rutas.TMP = Carpeta() + QStringLiteral("/tmp/");
        }
        QDir().mkpath(A.Rutas.TMP);
    }
    void TearDown() override
    {
        conexionB_.reset();
        PruebaBaseDatos::TearDown();
    }

    int Insertar(const QString &tabla, const QVariantMap &valores)
    {
        TQorQuery q(Conexion());
        for (auto v = valores.cbegin(); v != valores.cend(); ++v)
            q.Campos.AddString(v.key(), v.value().toString());
        return q.EjecutaInsert(tabla);
    }
    QString Leer(const QString &consulta, int id)
    {
        return FilasDeConsulta(consulta, {{QStringLiteral("id"), id}}).value(0);
    }

    TQorParametros A, B;

private:
    std::unique_ptr<TQorConnection> conexionB_;
};

// One kind of record: how it is opened, and a change of each of two of its
// fields (`version` gives each change a value of its own).
struct Caso {
    const char *nombre;
    const char *tabla;   // a row of its own written straight, or the article of RegistrosEnDosPuestosPorTipo::Crear
    std::function<Gestor(TQorParametros &, int id)> abrir;
    std::function<void(TPSBaseRegistros &, int version)> cambioA, cambioB;
    const char *consulta;   // the two fields as "a|b", the record's id bound as :id
    const char *inicial, *despues;   // as stored at first, and after A's and B's change
    const char *campos;     // named when both change B's field ("%1": the detail row's id)
};

template <typename T>
Gestor Abrir(TQorParametros &p, int id)
{
    Gestor g(new T(nullptr, &p));
    g->CargarRegistro(id);
    return g;
}

TQorGArticulo &Art(TPSBaseRegistros &r) { return static_cast<TQorGArticulo &>(r); }

// One of the tariff row's prices (0 base, 3 with tax) changed, the others kept.
void PrecioTarifa(TPSBaseRegistros &r, int columna, int version)
{
    TQorGArticulo &a = Art(r);
    a.Tarifas->First();
    QStringList precios;
    for (const char *c : {"impbruto_tarifa", "impuesto_tarifa", "impiva_tarifa", "impneto_tarifa"})
        precios << a.Tarifas->FieldByName(QLatin1String(c)).AsString();
    precios[columna] = QStringLiteral("%1,00").arg(20 + version);
    ASSERT_TRUE(a.InsertaActualizaTarifa(a.Tarifas->FieldByName(QStringLiteral("ref_tarifa")).AsInteger(), 3, precios[0],
                                         precios[1], precios[2], precios[3], true));
}

template <typename T>
void Nombre(TPSBaseRegistros &r, int version)
{
    static_cast<T &>(r).SNombre.SValor = QStringLiteral("Ana %1").arg(version);
}

template <typename T>
void Telefono(TPSBaseRegistros &r, int version)
{
    static_cast<T &>(r).STelefono1.SValor = QStringLiteral("60%1").arg(version);
}

const Caso kCasos[] = {
    {"articulo", nullptr, Abrir<TQorGArticulo>,
     [](TPSBaseRegistros &r, int version) {
         Art(r).SImpBruto.SValor = QStringLiteral("%1,00").arg(10 + version);
         Art(r).SImpNeto.SValor = QStringLiteral("%1,00").arg(10 + version);
     },
     [](TPSBaseRegistros &r, int version) { Art(r).SDescripcion.SValor = QStringLiteral("Mesa %1").arg(version); },
     "SELECT impbruto, descripcion FROM articulos WHERE id = :id", "10,00|Mesa", "11,00|Mesa 1", "«descripcion»"},
    {"tarifa de un articulo", nullptr, Abrir<TQorGArticulo>, [](TPSBaseRegistros &r, int v) { PrecioTarifa(r, 0, v); },
     [](TPSBaseRegistros &r, int v) { PrecioTarifa(r, 3, v); },
     "SELECT impbruto_tarifa, impneto_tarifa FROM articulos_tarifas WHERE ref_articulo = :id", "10,00|12,10",
     "21,00|21,00", "«impneto_tarifa» en la fila %1 de articulos_tarifas"},
    {"cliente", "clientes", Abrir<TQorGClientes>, Nombre<TQorGClientes>, Telefono<TQorGClientes>,
     "SELECT nombre, tel1 FROM clientes WHERE id = :id", "Ana|600", "Ana 1|601", "«tel1»"},
    {"proveedor", "proveedores", Abrir<TQorGProveedores>, Nombre<TQorGProveedores>, Telefono<TQorGProveedores>,
     "SELECT nombre, tel1 FROM proveedores WHERE id = :id", "Ana|600", "Ana 1|601", "«tel1»"},
};

class RegistrosEnDosPuestosPorTipo : public RegistrosEnDosPuestos {
protected:
    // The record of the case, as stored before either page opens it.
    int Crear(const Caso &caso)
    {
        if (caso.tabla)
            return Insertar(QLatin1String(caso.tabla), {{QStringLiteral("nombre"), QStringLiteral("Ana")},
                                                        {QStringLiteral("tel1"), QStringLiteral("600")}});
        TQorGArticulo a(nullptr, &A);
        a.SDescripcion.SValor = QStringLiteral("Mesa");
        a.SImpBruto.SValor = QStringLiteral("10,00");
        a.SImpNeto.SValor = QStringLiteral("10,00");
        const int tarifa = Insertar(QStringLiteral("tarifas"), {{QStringLiteral("descripcion"), QStringLiteral("MAYOR")}});
        EXPECT_TRUE(a.InsertaActualizaTarifa(tarifa, 3, QStringLiteral("10,00"), QStringLiteral("21,00"),
                                             QStringLiteral("2,10"), QStringLiteral("12,10"), false));
        EXPECT_TRUE(a.GuardarRegistro()) << a.Errores.join(QLatin1Char('\n')).toStdString();
        const int id = a.IId.IValor;
        a.Liberar();
        return id;
    }
};

TEST_P(RegistrosEnDosPuestosPorTipo, CadaPuestoGuardaLoSuyoYUnCampoDeLosDosSeRechaza)
{
    for (const Caso &caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        const int id = Crear(caso);
        ASSERT_GT(id, 0);
        EXPECT_EQ(Leer(QString::fromLatin1(caso.consulta), id), QString::fromUtf8(caso.inicial));

        // Each station its own field: both stay.
        Gestor a = caso.abrir(A, id);
        Gestor b = caso.abrir(B, id);
        caso.cambioB(*b, 1);
        ASSERT_TRUE(b->GuardarRegistro()) << b->Errores.join(QLatin1Char('\n')).toStdString();
        caso.cambioA(*a, 1);
        ASSERT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString()
                                          << a->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Leer(QString::fromLatin1(caso.consulta), id), QString::fromUtf8(caso.despues));

        // Both the same field: the later save is refused naming it, nothing
        // of it is written.
        Gestor a2 = caso.abrir(A, id);
        Gestor b2 = caso.abrir(B, id);
        caso.cambioB(*b2, 2);
        ASSERT_TRUE(b2->GuardarRegistro()) << b2->Errores.join(QLatin1Char('\n')).toStdString();
        const QString guardado = Leer(QString::fromLatin1(caso.consulta), id);
        caso.cambioA(*a2, 3);
        caso.cambioB(*a2, 3);
        EXPECT_FALSE(a2->GuardarRegistro());
        QString campos = QString::fromUtf8(caso.campos);
        if (campos.contains(QStringLiteral("%1")))
            campos = campos.arg(Leer(QStringLiteral("SELECT id FROM articulos_tarifas WHERE ref_articulo = :id"), id));
        EXPECT_EQ(a2->Mensajes, QStringList{kRechazo.arg(campos)});
        EXPECT_TRUE(a2->Errores.isEmpty()) << a2->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Leer(QString::fromLatin1(caso.consulta), id), guardado);
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(RegistrosEnDosPuestosPorTipo);

// What the article's save fills in itself from the database (the copied
// category name and its chain, the total stock) never refuses the save nor
// goes in over what another station stored.
class ArticuloEnDosPuestos : public RegistrosEnDosPuestos {
protected:
    double Real(const QString &consulta, int id)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(consulta, {{QStringLiteral("id"), id}});
        return q.Campo(0).AsFloat();
    }
};

TEST_P(ArticuloEnDosPuestos, LoQueCalculaElGuardadoSigueALoGuardado)
{
    const int c1 = Insertar(QStringLiteral("categorias"), {{QStringLiteral("descripcion"), QStringLiteral("SILLAS")}});
    const int c2 = Insertar(QStringLiteral("categorias"), {{QStringLiteral("descripcion"), QStringLiteral("MESAS")}});
    const int almacen = Insertar(QStringLiteral("almacenes"), {{QStringLiteral("descripcion"), QStringLiteral("CENTRAL")}});
    int id = 0;
    {
        TQorGArticulo a(nullptr, &A);
        a.SDescripcion.SValor = QStringLiteral("Mesa");
        a.IRef_Categoria.IValor = c1;
        ASSERT_TRUE(a.InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("10"), QStringLiteral("1"), false));
        ASSERT_TRUE(a.GuardarRegistro());
        id = a.IId.IValor;
        a.Liberar();
    }
    const auto stockDe = [&] { return Real(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :id"), id); };
    const auto total = [&] { return Real(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = :id"), id); };
    const auto documento = [&](double cantidad) { ActualizarStockArticulo(B.Conexion, id, almacen, -1, -1, cantidad); };

    // The other station changes the category and sells 3; this page changes the price.
    Gestor a = Abrir<TQorGArticulo>(A, id);
    Gestor b = Abrir<TQorGArticulo>(B, id);
    Art(*b).IRef_Categoria.IValor = c2;
    ASSERT_TRUE(b->GuardarRegistro());
    documento(-3);
    // Meanwhile the old category is renamed: this page's copy of its name
    // is not this page's change.
    EjecutarSentencia(QStringLiteral("UPDATE categorias SET descripcion = 'SILLAS DE PINO' WHERE id = :id"),
                      {{QStringLiteral("id"), c1}});
    Art(*a).SImpBruto.SValor = QStringLiteral("50,00");
    ASSERT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Leer(QStringLiteral("SELECT ref_categoria, descripcion_categoria, impbruto FROM articulos WHERE id = :id"), id),
              QStringLiteral("%1|MESAS|50,00").arg(c2));
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT ref_categoria FROM articulos_categorias")), QStringList{QString::number(c2)});
    EXPECT_EQ(total(), 7);

    // A stock row changed here moves by what was typed; the total follows.
    Gestor a2 = Abrir<TQorGArticulo>(A, id);
    documento(-2);
    a2->Mensajes.clear();
    Art(*a2).Stock->First();
    ASSERT_TRUE(Art(*a2).InsertaActualizaStockAlmacen(almacen, -1, -1, QStringLiteral("9"), QStringLiteral("1"), true));
    ASSERT_TRUE(a2->GuardarRegistro()) << a2->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stockDe(), 7);
    EXPECT_EQ(total(), 7);

    // With the total typed ("version_quorvel") a page that did not change it
    // leaves it as another station's document left it.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO parametros (parametro) VALUES ('version_quorvel')"));
    Gestor a3 = Abrir<TQorGArticulo>(A, id);
    documento(-1);
    Art(*a3).SDescripcion.SValor = QStringLiteral("Mesa grande");
    ASSERT_TRUE(a3->GuardarRegistro()) << a3->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(total(), 6);
    EXPECT_EQ(stockDe(), 6);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ArticuloEnDosPuestos);

} // namespace
