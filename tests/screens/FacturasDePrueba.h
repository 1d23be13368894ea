/*
 * Sets up a database fixture for the invoice list page. SetUp creates the invoice tables and the
 * others listed, fills TQorParametros with a super user, a company and paths under the test
 * folder, and points pcBase at the fixture's own QTabWidget. It then installs
 * ServiciosEliminacionDePrueba, registers the document screens and starts answering message
 * dialogs. TearDown undoes the dialog answering and the service assignment, in that order, before
 * the base teardown. Insertar writes a row from a column map and returns its id, Factura builds a
 * finished invoice on top of it, and FrameVisible looks for opened frames among the fixture's
 * tabs.
 */
#pragma once
// Fixture of the invoice list page: the invoice tables and the ones its
// engine and launchers read, a context on them with a page control, the
// document screens registered, and every message dialog answered by the test
// (its text kept, questions answered with Respuesta).

#include "PantallasDePrueba.h"
#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorHMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QTabWidget>

// Deleting an invoice needs these services; here they only count.
class ServiciosEliminacionDePrueba : public IQorServiciosEliminacionDocumento {
public:
    // Does nothing here; only the cash recalculation is counted.
    void ActualizarLineasOrigen(TQorParametros *, const TQorListaDatosActEstadoExportacionLineas &) override {}
    // Cajas counts the calls, so a test can tell whether a deletion asked for a daily cash
    // recalculation.
    void RecalcularCajaDiaria(TQorParametros *, int, const QDate &) override { ++Cajas; }
    int Cajas = 0;
};

class PruebaFacturas : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // If the base skipped the test or failed fatally, nothing else is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas", "logs",
                      "bloqueos", "empresas", "usuarios", "usuarios_empresas", "usuarios_permisos", "parametros",
                      "periodicidades", "articulos", "articulos_stock", "almacenes", "tallas", "colores"});
        Parametros.Conexion = Conexion();
        Parametros.SuperUsuario = true;
        Parametros.idUsuario = Insertar("usuarios", {{"usuario", "ana"}});
        Parametros.Impuesto = QStringLiteral("IVA");
        Parametros.Simbolo_Moneda = QStringLiteral("€");
        // Local and TMP both point to the test folder with a trailing slash.
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.Rutas.TMP = Carpeta() + QLatin1Char('/');
        // Screens launched with these parameters open as tabs of Pestanyas, where FrameVisible
        // looks for them.
        Parametros.pcBase = &Pestanyas;
        Empresa = Insertar("empresas", {{"nombre", "Tienda"}});
        Insertar("usuarios_empresas", {{"ref_usuario", Parametros.idUsuario}, {"ref_empresa", Empresa}});
        // Holds the address of the member Servicios; TearDown resets it to nullptr so the pointer
        // does not outlive the fixture.
        AsignarServiciosEliminacionDocumento(&Servicios);
        RegistrarPantallasDocumentos();
        // Dialogs are answered through EmpiezaPorPregunta from here until TearDown.
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        DejarDeResponderDialogos();
        AsignarServiciosEliminacionDocumento(nullptr);
        PruebaBaseDatos::TearDown();
    }

    // Builds the column list and the ":key" placeholders from the same map walk, so they line up.
    // For example, {{"usuario","ana"}} gives INSERT INTO usuarios (usuario) VALUES (:usuario).
    // Returns the new row's id.
    int Insertar(const QString &tabla, const QVariantMap &valores)
    {
        QStringList columnas, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            columnas << it.key();
            parametros << QLatin1Char(':') + it.key();
        }
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
                               QStringLiteral(") VALUES (") + parametros.join(QLatin1Char(',')) + QLatin1Char(')'),
                           valores);
        return q.UltimoId();
    }

    // An invoice as a save leaves it: amounts as text and number, 21 % tax.
    int Factura(const QString &codigo, const QString &cliente, double base, int diasAtras = 10, int cobrado = 0,
                const QDate &fechaCobro = QDate())
    {
        // A base of 100 gives iva 21 and neto 121, each stored both as 2-decimal text and as a
        // number.
        const double iva = base * 0.21, neto = base + iva;
        QVariantMap v{{"codigo", codigo},
                      {"cliente_nombre", cliente},
                      {"fecha", QDate::currentDate().addDays(-diasAtras)},
                      {"ref_empresa", Empresa},
                      {"finalizado", 1},
                      {"importe_bruto", FormatearNumero(2, base)},
                      {"importe_bruto_dec", base},
                      {"importe_iva", FormatearNumero(2, iva)},
                      {"importe_iva_dec", iva},
                      {"importe_neto", FormatearNumero(2, neto)},
                      {"importe_neto_dec", neto},
                      {"cobrado", cobrado}};
        // fecha_cobro is written only when a valid date is given; otherwise the column is left
        // out.
        if (fechaCobro.isValid())
            v.insert(QStringLiteral("fecha_cobro"), fechaCobro);
        return Insertar(QStringLiteral("facturas"), v);
    }

    int Contar(const QString &desde) { return ContarFilas(desde); }
    template <class T> T *FrameVisible() { return FrameVisibleEn<T>(Pestanyas); }

    TQorParametros Parametros;
    QTabWidget Pestanyas;
    ServiciosEliminacionDePrueba Servicios;
    int Empresa = 0;
};
