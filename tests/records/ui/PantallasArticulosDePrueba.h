/*
 * Builds, for each article screen test, a database with the article, tax-rate, permission,
 * label-format and vendalia tables, plus a TQorParametros context that points at it and at folders
 * under the test's folder. SetUp first fills the context and two tax rates, then registers the
 * screens and hooks the tab control in as pcBase, and starts answering dialogs only at the end.
 * TearDown stops answering dialogs before the base tears the database down. The helpers write rows
 * straight through TQorQuery, without any screen, so a test can lay out data and read back what a
 * screen stored.
 */
#pragma once
// Fixture of the article screens: the article tables and catalogues
// (ArticulosDePrueba.h) with the tax rates, permissions, label formats and
// the shop's settings they read, the screens registered with their
// launchers, a page control for the frames, and every message dialog
// answered by the test.

#include "../ArticulosDePrueba.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTimer>

class PruebaPantallasArticulos : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped or failed base setup leaves no database, so nothing after it is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(TablasDeArticulos() +
                     QStringList{"tipo_impuestos", "usuarios_permisos", "formato_etiquetas", "vendalia"});
        // The context every screen opens with: the fixture's connection, user 3, IVA with the euro
        // sign, and paths under the test's folder ending in a separator.
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QStringLiteral("/tmp/");
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        // The temporary and documents folders are created here, so they exist before any screen
        // opens.
        QDir().mkpath(Parametros.Rutas.TMP);
        QDir().mkpath(Parametros.Rutas.Documentos);
        // Slot 3 at 21,00 is the default rate and slot 2 at 10,00 is not, both valid from
        // 2000-01-01 to 2099-12-31. Articulo's rows use slot 3 with impuesto 21,00, which matches
        // the default rate.
        TipoImpuesto(3, QStringLiteral("21,00"), 1);
        TipoImpuesto(2, QStringLiteral("10,00"), 0);
        RegistrarPantallasRegistros();
        // The screens open their frames into Pestanyas, where FrameVisible looks for them.
        Parametros.pcBase = &Pestanyas;
        // Started last, once the context and the screens are ready.
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        // Stopped first, before the base teardown removes the database the screens use.
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    // One dated rate row for the slot; predeterminado is stored as given, 1 for the default rate.
    void TipoImpuesto(int slot, const QString &cantidad, int predeterminado)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), slot);
        q.Campos.AddString(QStringLiteral("cantidad"), cantidad);
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2099, 12, 31));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), predeterminado);
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
    }
    int Fila(const QString &tabla, const QString &columna, const QString &valor)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(columna, valor);
        return q.EjecutaInsert(tabla);
    }
    // Turns on a setting by inserting a parametros row that bears its name.
    void Interruptor(const QString &nombre) { Fila(QStringLiteral("parametros"), QStringLiteral("parametro"), nombre); }
    int Articulo(const QString &codigo, const QString &descripcion, const QString &neto = QStringLiteral("12,10"),
                 int categoria = -1, int webSync = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        // Net price includes 21% tax. For "12,10", impbruto is 12.10 / 1.21 = 10,00, impiva is
        // 12.10 − 10.00 = 2,10, impneto stays "12,10" and impneto_dec is 12.1, each text formatted
        // with two decimals by FormatearNumero.
        q.Campos.AddString(QStringLiteral("impbruto"), FormatearNumero(2, TextoANumero(neto) / 1.21));
        q.Campos.AddString(QStringLiteral("impiva"), FormatearNumero(2, TextoANumero(neto) - TextoANumero(neto) / 1.21));
        q.Campos.AddString(QStringLiteral("impneto"), neto);
        q.Campos.AddString(QStringLiteral("impuesto"), QStringLiteral("21,00"));
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        // -1, the default, leaves the article without a category id.
        q.Campos.AddInteger(QStringLiteral("ref_categoria"), categoria);
        q.Campos.AddInteger(QStringLiteral("web_sync"), webSync);
        q.Campos.AddFloat(QStringLiteral("impneto_dec"), TextoANumero(neto));
        return q.EjecutaInsert(QStringLiteral("articulos"));
    }
    QString Valor(const QString &sql)
    {
        TQorQuery q(Conexion());
        // If the query does not open, a marker text is returned that no stored value is expected
        // to equal, so the comparison fails with a readable value.
        if (!q.EjecutaOpen(sql))
            return QStringLiteral("<sin fila>");
        return q.Campo(0).AsString();
    }
    // A picture file of that size in the test's folder.
    QString Imagen(const QString &nombre, int ancho, int alto)
    {
        // A solid-colour RGB32 picture. QImage::save picks the file format from the name's suffix,
        // and a failed save reports its path.
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(QColor(200, 30, 30));
        const QString ruta = Carpeta() + QLatin1Char('/') + nombre;
        EXPECT_TRUE(imagen.save(ruta)) << ruta.toStdString();
        return ruta;
    }
    // Declared before Pestanyas, so it is destroyed after it. Any frame the tab control owns
    // therefore goes while the context it was given still exists.
    TQorParametros Parametros;
    QTabWidget Pestanyas;
};
