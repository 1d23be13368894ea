#include "QorImpresoListadoBase.h"

#include "QorClasesBase.h"
#include "QorDatosImpreso.h"
#include "QorExcepcion.h"
#include "QorImpresos.h"
#include "QorInformePreparado.h"
#include "QorMemTable.h"
#include "QorParametros.h"

#include <algorithm>

namespace {

constexpr int kColumnasPlantilla = 16;   // title and data boxes the step shows or hides
constexpr double kHolguraMm = 1.2;       // a text box's inner gaps and a little more
constexpr double kAnchoPieListado = 190; // the width the template's footer cells are drawn over

void Mostrar(TQorObjetoInforme *objeto, bool visible)
{
    if (objeto)
        objeto->Visible = visible;
}

void LineaAncho(TQorInforme &informe, const char *nombre, bool visible, double ancho)
{
    if (TQorLineaInforme *linea = informe.BuscarLinea(QLatin1String(nombre))) {
        linea->Visible = visible;
        linea->Izquierda = 0;
        linea->Ancho = ancho;
    }
}

// A free-text band: shown with its text when there is some that is not blank.
void TextoLibre(TQorInforme &informe, const char *banda, const char *memo, const char *linea, const QString &texto,
                double ancho)
{
    TQorBandaInforme *b = informe.BuscarBanda(QLatin1String(banda));
    const bool conTexto = !texto.trimmed().isEmpty();
    if (b)
        b->Visible = conTexto;
    if (!conTexto)
        return;
    if (TQorTextoInforme *m = informe.BuscarTexto(QLatin1String(memo))) {
        m->Ancho = ancho;
        m->Texto = texto;
    }
    LineaAncho(informe, linea, true, ancho);
}

TQorAlineacionHorizontal Alineacion(TQorAlineado alineado, TQorAlineacionHorizontal actual)
{
    switch (alineado) {
    case TQorAlineado::wvIzquierda: return TQorAlineacionHorizontal::Izquierda;
    case TQorAlineado::wvDerecha: return TQorAlineacionHorizontal::Derecha;
    case TQorAlineado::wvCentro: return TQorAlineacionHorizontal::Centro;
    case TQorAlineado::wvAutoAli: break;
    }
    return actual;
}

bool EsColumnaIntacta(const TQorDatosCampoImpreso &c)
{
    return c.SCampo_Texto.compare(QLatin1String("DTCol18"), Qt::CaseInsensitive) == 0;
}

// Each column's widest word, of its title and of its printed rows, in the
// fonts they print in: a code or a N.I.F. is never cut, a title never loses
// a word.
void MedirPalabras(TQorDatosImpreso &d, TQorInforme &informe, TQorMemTable *filas)
{
    for (TQorDatosCampoImpreso &c : d.Columnas) {
        const TQorTextoInforme *titulo = informe.BuscarTexto(c.SCampo_Titulo);
        const TQorTextoInforme *dato = informe.BuscarTexto(c.SCampo_Texto);
        double minimo = AnchoPalabraMasLarga(c.STitulo, titulo->Fuente, d.ITamanyo_Letra_Titulos_Lineas, titulo->Negrita);
        const int columna = filas->IndiceColumna(c.SCampo_Texto);
        if (columna >= 0)
            for (int f = 0; f < filas->RecordCount(); ++f)
                minimo = std::max(minimo, AnchoPalabraMasLarga(filas->ValorEnFila(f, columna).toString(), dato->Fuente,
                                                               d.ITamanyo_Letra_Lineas, dato->Negrita));
        c.DAncho_Minimo = minimo + kHolguraMm;
    }
}

// The columns at their own widths (a fixed one at least at its widest word)
// and the gaps between them.
double AnchoPropio(const TQorDatosImpreso &d)
{
    double ancho = std::max(0.0, (d.Columnas.size() - 1) * d.DSeparacion);
    for (const TQorDatosCampoImpreso &c : d.Columnas)
        ancho += std::max(c.DAncho_Original, c.DAncho_Minimo);
    return ancho;
}

// The attached table's rows into frdsListadoBase, as text.
bool CopiarFilas(TQorImpresos &motor, TQorDatosImpreso &d)
{
    TQorMemTable *filas = motor.DMImpresos->tbListadoBase;
    if (!filas->Active())
        filas->Open();
    filas->EmptyDataSet();
    QObject *objeto = motor.TObjetoImpreso.data();
    if (!objeto) {
        motor.Errores << QStringLiteral("No se ha cargado ningun objeto de impreso");
        return false;
    }
    auto *origen = qobject_cast<TQorMemTable *>(objeto);
    if (!origen) {
        motor.Errores << QStringLiteral("El objeto de impreso cargado no es un DataSet");
        return false;
    }
    try {
        if (origen->Active() && !origen->IsEmpty()) {
            TQorControlesDesactivados controles(origen, TQorControlesDesactivados::ConservarFila);
            for (origen->First(); !origen->Eof(); origen->Next()) {
                filas->Append();
                for (const TQorDatosCampoImpreso &c : d.Columnas)
                    if (filas->HayCampo(c.SCampo_Texto))
                        filas->FieldByName(c.SCampo_Texto).SetAsString(origen->FieldByName(c.STexto).AsString());
                filas->Post();
            }
        }
    } catch (const std::exception &e) {
        if (filas->State() != TQorEstadoMemTable::Navegacion)
            filas->Cancel();
        motor.Errores << QStringLiteral("Se ha producido un error mientras se cargaban los registros:")
                      << MensajeDeExcepcion(e);
        return false;
    }
    return true;
}

// A footer or header cell's text: an amount carries the currency symbol
// once, whether or not the list put it in its suffix already.
QString TextoCelda(const TQorDatosCampoImpreso &c, const QString &moneda)
{
    if (c.TTipo_Dato != TQorTipoCampo::wvFloat || moneda.isEmpty() || c.STexto.trimmed().endsWith(moneda))
        return c.STexto;
    return c.STexto + QLatin1Char(' ') + moneda;
}

} // namespace

double AltoPieListado(const TQorDatosImpreso &datos)
{
    if (datos.Datos_Pie.isEmpty())
        return 0;
    for (const TQorDatosCampoImpreso &c : datos.Datos_Pie)
        if (c.INumero == 9 || (c.INumero >= 11 && c.INumero <= 16))
            return 300;
    return 167;
}

bool PrepararImpresoListado(TQorImpresos &motor)
{
    if (!motor.CargarFicheroImpreso())
        return false;
    TQorDatosImpreso &d = *motor.DatosImpreso;
    TQorInforme &informe = motor.DMImpresos->frxImpreso;

    TQorPaginaInforme *pagina = informe.BuscarPagina(QStringLiteral("Page1"));
    if (!pagina) {
        motor.Errores << QStringLiteral("No se ha encontrado el componente Page1 en el impreso cargado");
        return false;
    }

    // Columns the template has no boxes for cannot print: the others share
    // the width and the user is told which ones were left out.
    QStringList fuera;
    for (int i = d.Columnas.size() - 1; i >= 0; --i) {
        const TQorDatosCampoImpreso &c = d.Columnas[i];
        if (!informe.BuscarTexto(c.SCampo_Texto) || !informe.BuscarTexto(c.SCampo_Titulo)) {
            fuera.prepend(c.STitulo.trimmed().isEmpty() ? c.STexto : c.STitulo);
            d.Columnas.removeAt(i);
        }
    }
    if (!CopiarFilas(motor, d))
        return false;
    MedirPalabras(d, informe, motor.DMImpresos->tbListadoBase);

    // Landscape when asked; automatic: with more than 7 columns, or when the
    // columns at their own widths do not fit across a portrait page.
    pagina->AsignarOrientacion(TQorOrientacionPagina::Vertical);
    const bool apaisado =
        d.TOrientacion == TQorOrientacionImpreso::wvORI_wvApaisado ||
        (d.TOrientacion == TQorOrientacionImpreso::wvORI_Auto &&
         (d.Columnas.size() > 7 || AnchoPropio(d) > pagina->AnchoImpresion() + 0.01));
    pagina->AsignarOrientacion(apaisado ? TQorOrientacionPagina::Apaisada : TQorOrientacionPagina::Vertical);
    d.DAncho_Pagina = pagina->Ancho;
    d.DAlto_Pagina = pagina->Alto;
    d.DMargen_Izquierda = pagina->MargenIzquierdo;
    d.DMargen_Derecha = pagina->MargenDerecho;
    d.DMargen_Superior = pagina->MargenSuperior;
    d.DMargen_Inferior = pagina->MargenInferior;
    d.DAncho_Impresion = d.DAncho_Pagina - (d.DMargen_Izquierda + d.DMargen_Derecha);

    d.Ajustar_Columnas();
    const double ancho = d.DAncho_Impresion;
    // Columns that still do not fit (their words are wider than the page
    // allows) are scaled down with their fonts, so every value stays whole.
    const double escala = d.AnchoColumnas() > ancho + 0.01 ? ancho / d.AnchoColumnas() : 1.0;
    if (escala < 1)
        for (TQorDatosCampoImpreso &c : d.Columnas) {
            c.DAncho *= escala;
            c.DMargen_Izquierda *= escala;
        }

    if (TQorTextoInforme *titulo = informe.BuscarTexto(QStringLiteral("titulo"))) {
        titulo->Izquierda = 0;
        titulo->Ancho = ancho;
        titulo->Texto = d.STitulo;
    }

    if (TQorBandaInforme *b = informe.BuscarBanda(QStringLiteral("BCabeceraInforme")); b && d.Datos_Cabecera.isEmpty())
        b->Alto = 0;
    LineaAncho(informe, "LineaCabeceraInforme", !d.Datos_Cabecera.isEmpty(), ancho);

    QString textoCabecera = d.Texto_Libre_Cabecera.join(QLatin1Char('\n'));
    if (!fuera.isEmpty()) {
        const QString aviso = QStringLiteral("No caben en el listado las columnas: %1").arg(fuera.join(QStringLiteral(", ")));
        motor.Mensajes << aviso;
        textoCabecera = textoCabecera.trimmed().isEmpty() ? aviso : textoCabecera + QLatin1Char('\n') + aviso;
    }
    TextoLibre(informe, "BTextoLibreCabecera", "MOTextoLibreCabecera", "LineaTextoLibleCabecera", textoCabecera, ancho);

    if (TQorBandaInforme *b = informe.BuscarBanda(QStringLiteral("BTitulosColumnas")))
        b->Visible = d.BImprimir_Lineas;
    if (TQorBandaInforme *b = informe.BuscarBanda(QStringLiteral("BDatosListado")))
        b->Visible = d.BImprimir_Lineas;
    if (d.BImprimir_Lineas) {
        LineaAncho(informe, "LineaTitulosColumnas", true, ancho);
        for (int n = 1; n <= kColumnasPlantilla; ++n) {
            Mostrar(informe.BuscarObjeto(QStringLiteral("TCab%1").arg(n)), false);
            Mostrar(informe.BuscarObjeto(QStringLiteral("DTCol%1").arg(n)), false);
        }
        for (const TQorDatosCampoImpreso &c : d.Columnas) {
            if (EsColumnaIntacta(c))
                continue;
            TQorTextoInforme *titulo = informe.BuscarTexto(c.SCampo_Titulo);
            TQorTextoInforme *dato = informe.BuscarTexto(c.SCampo_Texto);
            // A long title or value goes on more lines, never cut.
            titulo->Visible = true;
            titulo->TamanyoFuente = d.ITamanyo_Letra_Titulos_Lineas * escala;
            titulo->Texto = c.STitulo;
            titulo->Ancho = c.DAncho;
            titulo->Izquierda = c.DMargen_Izquierda;
            titulo->AjusteLinea = titulo->Estirar = true;
            dato->Visible = true;
            dato->TamanyoFuente = d.ITamanyo_Letra_Lineas * escala;
            dato->Ancho = c.DAncho;
            dato->Izquierda = c.DMargen_Izquierda;
            dato->AjusteLinea = dato->Estirar = true;
            dato->Alineacion = Alineacion(c.TAlineado, dato->Alineacion);
            titulo->Alineacion = Alineacion(c.TAlineado, titulo->Alineacion);
        }
    }

    for (int n = 1; n <= kColumnasPlantilla; ++n) {
        Mostrar(informe.BuscarObjeto(QStringLiteral("CabPie%1").arg(n)), false);
        Mostrar(informe.BuscarObjeto(QStringLiteral("DatoPie%1").arg(n)), false);
    }
    const QString moneda = motor.Parametro ? motor.Parametro->Simbolo_Moneda : QString();
    // The footer's cells are drawn for a portrait page: a wider one spreads them.
    const double ensanche = std::max(1.0, ancho / kAnchoPieListado);
    for (const TQorDatosCampoImpreso &c : d.Datos_Pie) {
        if (TQorTextoInforme *titulo = informe.BuscarTexto(c.SCampo_Titulo)) {
            titulo->Visible = true;
            titulo->Texto = c.STitulo;
            titulo->Izquierda *= ensanche;
            titulo->Ancho *= ensanche;
        }
        if (TQorTextoInforme *dato = informe.BuscarTexto(c.SCampo_Texto)) {
            dato->Visible = true;
            dato->Izquierda *= ensanche;
            dato->Ancho *= ensanche;
            dato->Texto = TextoCelda(c, moneda);
            // A total is never cut: one wider than its cell (with its symbol,
            // on one line) prints smaller.
            dato->TamanyoFuente = d.ITamanyo_Letra_Totales;
            const double necesario =
                AnchoEnUnaLinea(dato->Texto, dato->Fuente, dato->TamanyoFuente, dato->Negrita) + kHolguraMm;
            if (necesario > dato->Ancho)
                dato->TamanyoFuente *= dato->Ancho / necesario;
        }
    }
    if (TQorBandaInforme *b = informe.BuscarBanda(QStringLiteral("BPieInforme")))
        b->Alto = AltoPieListado(d) / MilimetrosAPixeles(1);
    LineaAncho(informe, "LineaPieInforme", !d.Datos_Pie.isEmpty(), ancho);
    TextoLibre(informe, "BTextoLibrePie", "MOTextoLibrePie", "LineaTextoLiblePie", d.Texto_Libre_Pie.join(QLatin1Char('\n')),
               ancho);

    motor.SNombreFichero = motor.GenerarNombreFichero();
    return true;
}
