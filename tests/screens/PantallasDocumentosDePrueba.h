#pragma once
// Fixture of the document screens: every table, a firm with a company,
// series, tax rates and customers, the document screens registered with the
// launchers, a page control for the frames, message dialogs answered by the
// test, and stand-ins for the dialogs that other screens provide (the
// customer picker answers what the test says; the receipt dialog keeps what
// it was proposed).

#include "PantallasDePrueba.h"
#include "PantallasDocumentos.h"
#include "QorCajaFecha.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorDatosProvision.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorParametros.h"
#include "QorPestanyaArticulos.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorQuery.h"
#include "uFormularioBase.h"
#include "uFInsertarLineas.h"
#include "uGFacturas.h"
#include "uGMaestroDetalle.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// What the stand-in dialogs saw and answer.
struct TDialogosDePrueba {
    int ClienteElegido = -1;         // the customer picker's answer (id, 0 new, -1 left)
    QString NombreCliente;
    int VecesRecibos = 0;            // times the receipt dialog was opened
    QString ProvisionPropuesta;      // the amount it was proposed ("" none)
    QObject *DocumentoRecibos = nullptr;
    static TDialogosDePrueba &Estado()
    {
        static TDialogosDePrueba estado;
        return estado;
    }
};

class TFSelClienteDePrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    void InicializaForm() override
    {
        QTimer::singleShot(0, this, [this] {
            emit RegistroDevuelto(TDialogosDePrueba::Estado().ClienteElegido, TDialogosDePrueba::Estado().NombreCliente);
            accept();
        });
    }
};

class TFGRecibosDePrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    void InicializaForm() override
    {
        auto &estado = TDialogosDePrueba::Estado();
        ++estado.VecesRecibos;
        estado.DocumentoRecibos = Apertura.Objeto;
        auto *provision = qobject_cast<TQorDatosProvision *>(Apertura.Objeto2);
        estado.ProvisionPropuesta = provision ? provision->Importe : QString();
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class PruebaPantallasDocumentos : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (2, 'Tienda', 2, 2)");
        Ejecutar("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')");
        TQorQuery q(Conexion());
        // General, reduced and super-reduced rates.
        for (const auto &[cantidad, tipo] : {std::pair{"21,00", 3}, std::pair{"10,00", 2}, std::pair{"4,00", 1}}) {
            q.Campos.Vaciar();
            q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), tipo);
            q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(cantidad));
            q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
            q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2040, 12, 31));
            q.Campos.AddInteger(QStringLiteral("predeterminado"), QByteArray(cantidad) == "21,00" ? 1 : 0);
            q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        }
        // A general rate of years gone by.
        q.Campos.Vaciar();
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("16,00"));
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2010, 6, 30));
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/TMP/");
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        Parametros.pcBase = &Pestanyas;

        RegistrarPantallasDocumentos();
        RegistrarFormulario<TFSelClienteDePrueba>(QStringLiteral("FSelCliente"));
        RegistrarFormulario<TFGRecibosDePrueba>(QStringLiteral("FGRecibos"));
        TDialogosDePrueba::Estado() = {};
        ResponderDialogos([](const QString &texto) { return texto.contains(QStringLiteral("¿")); });
    }

    void TearDown() override
    {
        // Pages still open go while their database is there (a document lets go of its lock).
        CerrarPaginas();
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    // The built-in super user (every right) on this run's driver, as a
    // station logged in on it.
    void ComoSuperUsuario()
    {
        Parametros.SuperUsuario = true;
        Parametros.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
    }

    // "Aceptar" clicked twice over a date box whose text is no date: each
    // time the page stays, names the box (`nombre`), takes the focus to it,
    // keeps the text and stores nothing in `tabla`.
    void AceptarRechazaLaFecha(const QPointer<TFGMaestroDetalle> &pagina, TQorCajaFecha *caja, const QString &nombre,
                               const QString &tabla)
    {
        const QString texto = caja->text();
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
            Procesar();
            ASSERT_TRUE(pagina);
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("La fecha introducida no es válida (%1)").arg(nombre));
            EXPECT_EQ(QApplication::focusWidget(), caja->lineEdit());
            EXPECT_EQ(caja->text(), texto);
            EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM ") + tabla), QStringLiteral("0"));
        }
    }

    // Every page open in the page control, closed and gone.
    void CerrarPaginas()
    {
        const auto frames = Pestanyas.findChildren<TFrFrmBase *>();
        for (const QPointer<TFrFrmBase> &frame : QList<QPointer<TFrFrmBase>>(frames.begin(), frames.end()))
            if (frame)
                frame->Liberar();
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Ejecutar(const char *sql, const QVariantMap &valores = {}) { EjecutarSentencia(QString::fromUtf8(sql), valores); }

    int InsertarCliente(const QString &nombre)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("nombre_fiscal"), nombre + QStringLiteral(" S.L."));
        q.Campos.AddString(QStringLiteral("nif"), QStringLiteral("B50000001"));
        return q.EjecutaInsert(QStringLiteral("clientes"));
    }

    // A saved invoice of today for `cliente` with one line, a coffee of 10
    // at 21 % (of article code `codigo`, if one is given); its id.
    int FacturaDeHoy(int cliente, const QString &codigo = {})
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate::currentDate());
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, cliente);
        TQorMemTable &t = *doc->Datos().Lineas;
        t.Append();
        if (!codigo.isEmpty())
            t.FieldByName(QStringLiteral("codigo")).SetAsString(codigo);
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Café"));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10"));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21"));
        t.Post();
        EXPECT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        return doc->IId.IValor;
    }

    // An article with its stock in one warehouse, as the article page leaves it.
    int InsertarArticuloConStock(const QString &codigo, const QString &descripcion, const QString &precio,
                                 const QString &iva, int almacen, const QString &nombreAlmacen, double stock)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        q.Campos.AddString(QStringLiteral("impbruto"), precio);
        q.Campos.AddString(QStringLiteral("impuesto"), iva);
        const int id = q.EjecutaInsert(QStringLiteral("articulos"));
        TQorQuery s(Conexion());
        s.Campos.AddInteger(QStringLiteral("ref_articulo"), id);
        s.Campos.AddInteger(QStringLiteral("ref_almacen"), almacen);
        s.Campos.AddString(QStringLiteral("almacen_descripcion"), nombreAlmacen);
        s.Campos.AddString(QStringLiteral("stock"), FormatearNumero(2, stock));
        s.Campos.AddFloat(QStringLiteral("stock_dec"), stock);
        s.EjecutaInsert(QStringLiteral("articulos_stock"));
        return id;
    }

    // The stock of an article in a warehouse, as stored (stock_dec).
    double StockEn(int articulo, int almacen)
    {
        return TextoANumero(Valor(QStringLiteral("stock_dec AS v FROM articulos_stock WHERE ref_articulo = :a AND "
                                                 "ref_almacen = :b"),
                                  {{QStringLiteral("a"), articulo}, {QStringLiteral("b"), almacen}}));
    }

    // The page of that name opened by the launcher (a new record, or the
    // id's), with what it hands back kept in Devuelto.
    template <class T> T *Abrir(const char *nombre, int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(nombre), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<T>();
    }

    // The page's customer (or supplier) picked with the header's search
    // button, the stand-in picker answering that one.
    void ElegirTercero(TFGMaestroDetalle *pagina, int id, const QString &nombre)
    {
        TDialogosDePrueba::Estado().ClienteElegido = id;
        TDialogosDePrueba::Estado().NombreCliente = nombre;
        pagina->PestanyaCabecera->tbBuscarClientes->click();
        Procesar();
    }

    // "SELECT " + sql; the value's column is called v.
    QString Valor(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT ") + sql, valores))
            return QStringLiteral("<sin fila>");
        return q.FieldByName(QStringLiteral("v")).AsString();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    // A cell of the page's lines grid.
    static QModelIndex CeldaLinea(TFGMaestroDetalle *pagina, int fila, const char *columna)
    {
        return pagina->PanelLineas->dbgLineas->model()->index(
            fila, pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QString::fromLatin1(columna)));
    }

    // The column of the lines grid's current cell.
    static QString ColumnaActual(TFGMaestroDetalle *pagina)
    {
        return pagina->PanelLineas->Columna(pagina->PanelLineas->dbgLineas->currentIndex().column());
    }

    // The first line of a page without lines, inserted and typed cell by cell
    // as a user enters it; false when the grid refused a value.
    static bool TeclearPrimeraLinea(TFGMaestroDetalle *pagina, const QString &descripcion, const char *cantidad,
                                    const char *precio, const char *iva)
    {
        pagina->PanelLineas->InsertarLinea->trigger();
        QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
        return modelo->setData(CeldaLinea(pagina, 0, "descripcion"), descripcion, Qt::EditRole) &&
               modelo->setData(CeldaLinea(pagina, 0, "cantidad"), QString::fromLatin1(cantidad), Qt::EditRole) &&
               modelo->setData(CeldaLinea(pagina, 0, "importe_unidad"), QString::fromLatin1(precio), Qt::EditRole) &&
               modelo->setData(CeldaLinea(pagina, 0, "porcentaje_impuesto"), QString::fromLatin1(iva), Qt::EditRole);
    }

    // The page on screen with the keyboard's focus, as a user has it (a
    // window smaller than the page makes it scroll).
    void EnPantalla(QSize tamanyo = QSize(1280, 760))
    {
        Pestanyas.resize(tamanyo);
        ASSERT_TRUE(MostrarActiva(&Pestanyas));
    }

    static QWidget *Foco() { return QApplication::focusWidget(); }

    // A new invoice page of customer `cliente` on screen, ready for codes
    // typed or scanned: the grid's code cell of a new line (Insert), or the
    // picker's code filter (F3).
    TFGFacturas *FacturaParaCodigos(int cliente, const QString &nombre, bool enRejilla)
    {
        CerrarPaginas();
        TFGFacturas *pagina = Abrir<TFGFacturas>("FGFacturas");
        if (!pagina)
            return nullptr;
        ElegirTercero(pagina, cliente, nombre);
        EnPantalla();
        if (enRejilla) {
            pagina->PanelLineas->dbgLineas->setFocus();
            QTest::keyClick(Foco(), Qt::Key_Insert);
            EXPECT_EQ(ColumnaActual(pagina), QStringLiteral("codigo"));
        } else {
            QTest::keyClick(Foco(), Qt::Key_F3);
            EXPECT_EQ(Foco(), pagina->findChild<TFInsertarLineas *>()->tbsArticulos->codigo_articulos);
        }
        Procesar();
        return pagina;
    }

    QTabWidget Pestanyas;
    TQorParametros Parametros;
};
