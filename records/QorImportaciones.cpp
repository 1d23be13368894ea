/*
 * Imports customers from CSV text, and customers, suppliers and articles from ESTPV tables,
 * storing each row through one record manager that is reset and refilled for every row. Each row
 * that fails, whether refused by the manager or because it threw, adds one line to the result's
 * Errores, and the loop goes on. A table that cannot be read or lacks a column ends only that
 * table's step. Suppliers are stored through an IQorAltaProveedores built by a replaceable
 * factory. Progress goes to the caller's object, or to a do-nothing one when none is given.
 */
#include "QorImportaciones.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGArticulo.h"
#include "QorGClientes.h"
#include "QorGProveedores.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// Observaciones is read at position 14, so a line needs fields 0 to 14; a shorter line is reported
// and skipped.
constexpr int kCamposCliente = 15;

// The function-local static starts as CrearAltaProveedoresRegistro on first use, and
// RegistrarAltaProveedores replaces it for every later import.
TFabricaAltaProveedores &FabricaProveedores()
{
    static TFabricaAltaProveedores fabrica = CrearAltaProveedoresRegistro;
    return fabrica;
}

// A column title without accents, blanks or letter case ("Teléfono 1" -> "telefono1").
QString Normalizado(const QString &texto)
{
    QString resultado;
    // Form D splits an accented letter into its base letter and a combining mark; the mark is not
    // a letter or number, so it is dropped along with blanks and punctuation.
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            resultado += c.toLower();
    return resultado;
}

QString Errores(const QStringList &lineas)
{
    // Blank lines are dropped and the rest are trimmed and joined with "; ". When nothing is left,
    // the generic text is used so that a failed row always has a reason.
    QStringList limpias;
    for (const QString &l : lineas)
        if (!l.trimmed().isEmpty())
            limpias << l.trimmed();
    return limpias.isEmpty() ? QStringLiteral("no se ha podido guardar") : limpias.join(QStringLiteral("; "));
}

class ProgresoNulo : public IQorProgresoImportacion {
public:
    void Etiqueta(const QString &) override {}
    void Maximo(int) override {}
    void Avanzar() override {}
};

// A null pointer gets the shared ProgresoNulo, so the import loops report progress without
// checking for null.
IQorProgresoImportacion &ProgresoOSilencio(IQorProgresoImportacion *progreso)
{
    static ProgresoNulo nulo;
    return progreso ? *progreso : nulo;
}

} // namespace

QString TQorResultadoImportacion::Mensaje() const
{
    // Success means no error lines at all, not that any row was imported: an empty file gives the
    // success text with Importados at 0.
    if (Correcta())
        return kTextoLecturaExitosa;
    return kTextoOcurrioError + Errores.join(QLatin1Char('\n')) +
           QStringLiteral("\nRegistros importados: %1").arg(Importados);
}

void RegistrarAltaProveedores(TFabricaAltaProveedores fabrica) { FabricaProveedores() = std::move(fabrica); }

std::unique_ptr<IQorAltaProveedores> CrearAltaProveedores(TQorParametros *parametros)
{
    // Null when the registered std::function is empty; ImportarProveedores then reports that
    // suppliers are not available and reads nothing.
    return FabricaProveedores() ? FabricaProveedores()(parametros) : nullptr;
}

// ------------------------------------------------------ customers, CSV ----

TQorImportacionClientesCSV::TQorImportacionClientesCSV(TQorParametros *parametros, IQorProgresoImportacion *progreso)
    : parametros_(parametros), progreso_(progreso)
{
}

bool TQorImportacionClientesCSV::EsCabecera(const QStringList &campos)
{
    // Two or more of the customer fields hold the title of a column.
    static const QSet<QString> titulos = {
        QStringLiteral("nombre"),       QStringLiteral("razonsocial"), QStringLiteral("nif"),
        QStringLiteral("cif"),          QStringLiteral("dni"),         QStringLiteral("direccion"),
        QStringLiteral("domicilio"),    QStringLiteral("cp"),          QStringLiteral("codigopostal"),
        QStringLiteral("poblacion"),    QStringLiteral("localidad"),   QStringLiteral("provincia"),
        QStringLiteral("telefono"),     QStringLiteral("telefono1"),   QStringLiteral("telefono2"),
        QStringLiteral("tel1"),         QStringLiteral("tel2"),        QStringLiteral("fax"),
        QStringLiteral("observaciones")};
    int coincidencias = 0;
    // Only the positions the customer layout uses are checked. Two hits are needed, so a single
    // field that happens to hold a title does not make a customer row a header. For example,
    // "Codigo,Nombre,NIF,..." scores on nombre and nif and is treated as a header.
    for (int posicion : {1, 2, 3, 4, 5, 6, 7, 8, 9, 14})
        if (posicion < campos.size() && titulos.contains(Normalizado(campos.at(posicion))))
            ++coincidencias;
    return coincidencias >= 2;
}

TQorResultadoImportacion TQorImportacionClientesCSV::ImportarFichero(const QString &ruta)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        TQorResultadoImportacion resultado;
        resultado.Errores << QStringLiteral("No se puede abrir el fichero %1: %2").arg(ruta, fichero.errorString());
        return resultado;
    }
    // The whole file is read and decoded before parsing. A file that cannot be opened gives a
    // result with one error line and zero rows imported.
    return ImportarTexto(DecodificarTextoFichero(fichero.readAll()));
}

TQorResultadoImportacion TQorImportacionClientesCSV::ImportarTexto(const QString &texto)
{
    TQorResultadoImportacion resultado;
    IQorProgresoImportacion &progreso = ProgresoOSilencio(progreso_);
    QList<TQorFilaCSV> filas = LeerCSV(texto);
    // Only the first row is tested; a title line anywhere else is imported or rejected like any
    // other row.
    if (!filas.isEmpty() && EsCabecera(filas.first().Campos))
        filas.removeFirst();
    progreso.Etiqueta(QStringLiteral("Importando Clientes"));
    progreso.Maximo(filas.size());

    // One manager serves every row; InicializarValores runs before each row is filled, so each row
    // starts from the manager's initial values.
    TQorGClientes cliente(nullptr, parametros_);
    for (const TQorFilaCSV &fila : filas) {
        const QStringList &c = fila.Campos;
        // fila.Linea is the line number LeerCSV recorded, so messages point to the text's own line
        // even after the header row has been removed.
        const QString linea = QStringLiteral("Línea %1: ").arg(fila.Linea);
        if (c.size() < kCamposCliente) {
            resultado.Errores << linea + QStringLiteral("tiene %1 campos y se necesitan %2").arg(c.size()).arg(kCamposCliente);
            // A skipped row still advances the progress, so the bar reaches the maximum set from
            // the full row count.
            progreso.Avanzar();
            continue;
        }
        try {
            cliente.InicializarValores();
            cliente.SNombre.SValor = c.at(1).trimmed();
            cliente.SNIF.SValor = c.at(2).trimmed();
            cliente.SDireccion.SValor = c.at(3).trimmed();
            cliente.SCP.SValor = c.at(4).trimmed();
            cliente.SPoblacion.SValor = c.at(5).trimmed();
            cliente.SProvincia.SValor = c.at(6).trimmed();
            cliente.STelefono1.SValor = c.at(7).trimmed();
            cliente.STelefono2.SValor = c.at(8).trimmed();
            cliente.SFax.SValor = c.at(9).trimmed();
            cliente.SObservaciones.SValor = c.at(14).trimmed();
            // A refusal reports the manager's Errores. An exception from filling or saving is
            // caught below, so one bad row does not end the import.
            if (cliente.GuardarRegistro())
                ++resultado.Importados;
            else
                resultado.Errores << linea + Errores(cliente.Errores);
        } catch (...) {
            resultado.Errores << linea + MensajeDeExcepcionActual();
        }
        progreso.Avanzar();
    }
    return resultado;
}

// ---------------------------------------------------------- ESTPV -----------

TQorImportacionESTPV::TQorImportacionESTPV(TQorParametros *parametros, IQorProgresoImportacion *progreso)
    : parametros_(parametros), progreso_(progreso)
{
}

QString TQorImportacionESTPV::ObservacionesProveedor(const QString &contacto, const QString &observaciones)
{
    QString texto;
    // A carriage return, not a newline, separates the contact from the observations. For example,
    // contact "Ventas" with observations "x" gives "Contacto: Ventas\rx", and an empty contact
    // gives just "x".
    if (!contacto.isEmpty())
        texto = QStringLiteral("Contacto: ") + contacto + QLatin1Char('\r');
    return texto + observaciones;
}

double TQorImportacionESTPV::NumeroDeOrigen(const QString &texto)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return 0;
    bool ok = false;
    // The C locale is tried first, so "12.5" is read with a point; only text it rejects, such as
    // "12,50", goes to TextoANumero.
    const double valor = QLocale::c().toDouble(limpio, &ok);
    return ok ? valor : TextoANumero(limpio);
}

QString TQorImportacionESTPV::ImporteDeOrigen(const QString &texto)
{
    // A decimal point and nothing else, as the other program writes it: its
    // digits read whole. Anything else is read as NumeroDeOrigen reads it.
    static const QRegularExpression puntoDecimal(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]+$"));
    const QString limpio = texto.trimmed();
    // For example, "+12.5" becomes "12,5" and is formatted to two decimals from its own text, so
    // it never passes through a double; "12,50" or "1e3" fail the pattern and go through
    // NumeroDeOrigen.
    if (puntoDecimal.match(limpio).hasMatch())
        return FormatearTextoNumero(QString(limpio).remove(QLatin1Char('+')).replace(QLatin1Char('.'), QLatin1Char(',')), 2);
    return FormatearNumero(2, NumeroDeOrigen(limpio));
}

TQorResultadoImportacion TQorImportacionESTPV::Importar(IQorLectorTablas &lector, const TQorOpcionesESTPV &opciones)
{
    TQorResultadoImportacion resultado;
    // The steps run in this fixed order and add to the same result; each returns nothing, so a
    // failed step never stops the next one.
    if (opciones.Clientes)
        ImportarClientes(lector, resultado);
    if (opciones.Proveedores)
        ImportarProveedores(lector, resultado);
    if (opciones.Articulos)
        ImportarArticulos(lector, resultado);
    return resultado;
}

bool TQorImportacionESTPV::LeerTabla(IQorLectorTablas &lector, const QString &tabla, const QStringList &columnas,
                                     TQorTablaOrigen &destino, TQorResultadoImportacion &resultado)
{
    try {
        // An exception from the reader becomes one error line naming the table, and false, so the
        // caller skips only this table.
        destino = lector.LeerTabla(tabla);
    } catch (...) {
        resultado.Errores << QStringLiteral("%1: %2").arg(tabla, MensajeDeExcepcionActual());
        return false;
    }
    QStringList faltan;
    // Every missing column is gathered before failing, so the message names all of them, not just
    // the first.
    for (const QString &columna : columnas)
        if (destino.Columna(columna) < 0)
            faltan << columna;
    if (!faltan.isEmpty()) {
        resultado.Errores << QStringLiteral("%1: faltan las columnas %2").arg(tabla, faltan.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

namespace {

// The value of a source column in a row (empty when the row is short).
class Fila {
public:
    Fila(const TQorTablaOrigen &tabla, const TQorFilaCSV &fila) : tabla_(tabla), fila_(fila) {}
    QString operator[](const char *columna) const
    {
        // QStringList::value gives an empty string for any index out of range, including -1 for an
        // unknown column, so a short row reads as blank fields.
        return fila_.Campos.value(tabla_.Columna(QString::fromLatin1(columna)));
    }

private:
    const TQorTablaOrigen &tabla_;
    const TQorFilaCSV &fila_;
};

QString Fallo(const QString &tabla, const TQorFilaCSV &fila, const QString &motivo)
{
    return QStringLiteral("%1, fila %2: %3").arg(tabla).arg(fila.Linea).arg(motivo);
}

} // namespace

void TQorImportacionESTPV::ImportarClientes(IQorLectorTablas &lector, TQorResultadoImportacion &resultado)
{
    IQorProgresoImportacion &progreso = ProgresoOSilencio(progreso_);
    progreso.Etiqueta(QStringLiteral("Importando Clientes"));
    // The step starts with a count of 0 until the table has been read and its row count is known.
    progreso.Maximo(0);
    const QString nombreTabla = QStringLiteral("Clientes");
    TQorTablaOrigen tabla;
    if (!LeerTabla(lector, nombreTabla,
                   {"Nombre", "NIF", "Direccion", "CP", "Poblacion", "Provincia", "Telefono", "Telefono2", "Fax",
                    "Observaciones"},
                   tabla, resultado))
        return;
    progreso.Maximo(tabla.Filas.size());
    TQorGClientes cliente(nullptr, parametros_);
    for (const TQorFilaCSV &f : tabla.Filas) {
        const Fila v(tabla, f);
        try {
            cliente.InicializarValores();
            cliente.SNombre.SValor = v["Nombre"];
            cliente.SNIF.SValor = v["NIF"];
            cliente.SDireccion.SValor = v["Direccion"];
            cliente.SCP.SValor = v["CP"];
            cliente.SPoblacion.SValor = v["Poblacion"];
            cliente.SProvincia.SValor = v["Provincia"];
            cliente.STelefono1.SValor = v["Telefono"];
            cliente.STelefono2.SValor = v["Telefono2"];
            cliente.SFax.SValor = v["Fax"];
            cliente.SObservaciones.SValor = v["Observaciones"];
            if (cliente.GuardarRegistro())
                ++resultado.Importados;
            else
                resultado.Errores << Fallo(nombreTabla, f, Errores(cliente.Errores));
        } catch (...) {
            resultado.Errores << Fallo(nombreTabla, f, MensajeDeExcepcionActual());
        }
        progreso.Avanzar();
    }
}

void TQorImportacionESTPV::ImportarProveedores(IQorLectorTablas &lector, TQorResultadoImportacion &resultado)
{
    IQorProgresoImportacion &progreso = ProgresoOSilencio(progreso_);
    progreso.Etiqueta(QStringLiteral("Importando Proveedores"));
    progreso.Maximo(0);
    const QString nombreTabla = QStringLiteral("Proveedores");
    // The manager is asked for before the table is read, so without a factory the Proveedores
    // table is never read.
    std::unique_ptr<IQorAltaProveedores> alta = CrearAltaProveedores(parametros_);
    if (!alta) {
        resultado.Errores << QStringLiteral("Proveedores: la gestión de proveedores no está disponible; no se han importado");
        return;
    }
    TQorTablaOrigen tabla;
    if (!LeerTabla(lector, nombreTabla,
                   {"Nombre", "NIF", "Direccion", "CP", "Poblacion", "Provincia", "Telefono", "Telefono2", "Fax", "Contacto",
                    "Observaciones"},
                   tabla, resultado))
        return;
    progreso.Maximo(tabla.Filas.size());
    for (const TQorFilaCSV &f : tabla.Filas) {
        const Fila v(tabla, f);
        TQorDatosProveedor datos;
        datos.Nombre = v["Nombre"];
        datos.NIF = v["NIF"];
        datos.Direccion = v["Direccion"];
        datos.CP = v["CP"];
        datos.Poblacion = v["Poblacion"];
        datos.Provincia = v["Provincia"];
        datos.Telefono1 = v["Telefono"];
        datos.Telefono2 = v["Telefono2"];
        datos.Fax = v["Fax"];
        // Contacto has no field of its own here; it goes into the observations as
        // ObservacionesProveedor formats it.
        datos.Observaciones = ObservacionesProveedor(v["Contacto"], v["Observaciones"]);
        try {
            QString error;
            // Unlike the customer and article loops, the reason comes back through the error
            // string, and a blank one is replaced by the generic text.
            if (alta->GuardarProveedor(datos, error))
                ++resultado.Importados;
            else
                resultado.Errores << Fallo(nombreTabla, f, error.trimmed().isEmpty() ? QStringLiteral("no se ha podido guardar") : error);
        } catch (...) {
            resultado.Errores << Fallo(nombreTabla, f, MensajeDeExcepcionActual());
        }
        progreso.Avanzar();
    }
}

void TQorImportacionESTPV::ImportarArticulos(IQorLectorTablas &lector, TQorResultadoImportacion &resultado)
{
    IQorProgresoImportacion &progreso = ProgresoOSilencio(progreso_);
    progreso.Etiqueta(QStringLiteral("Importando Articulos"));
    progreso.Maximo(0);
    const QString nombreTabla = QStringLiteral("Articulos");

    // The general rate in force (class 3) on this system's database.
    int idImpuesto = 0;
    QString porcentaje;
    try {
        // The rate is looked up once, before any row, and used for every article. When no active
        // class-3 row exists, idImpuesto stays 0 and porcentaje stays empty.
        TQorQuery q(parametros_->Conexion);
        // A change of rate entered ahead leaves two: the one valid today first.
        if (q.EjecutaOpen(QStringLiteral(" SELECT id, cantidad          FROM tipo_impuestos       WHERE inactivo = 0 "
                                         "          AND ref_tipoporcen = 3 "
                                         " ORDER BY CASE WHEN desdefecha <= :hoy AND hastafecha >= :hoy THEN 0 ELSE 1 END, id"),
                          {{QStringLiteral("hoy"), QDate::currentDate()}}) &&
            !q.IsEmpty()) {
            idImpuesto = q.FieldByName(QStringLiteral("id")).AsInteger();
            porcentaje = q.FieldByName(QStringLiteral("cantidad")).AsString();
        }
    } catch (...) {
        // A failed query ends the article step before the table is read.
        resultado.Errores << QStringLiteral("%1: %2").arg(nombreTabla, MensajeDeExcepcionActual());
        return;
    }

    TQorTablaOrigen tabla;
    if (!LeerTabla(lector, nombreTabla, {"CodBarras", "Descripcion", "Coste", "PVPIVAInc"}, tabla, resultado))
        return;
    progreso.Maximo(tabla.Filas.size());
    using N = TQorNumeroExacto;
    // For example, a rate of 21 gives 21 / 100 + 1 = 1.21; exact numbers avoid binary rounding in
    // the division below.
    const N divisor = N::DeTexto(porcentaje) / N(100) + N(1);
    TQorGArticulo articulo(nullptr, parametros_);
    for (const TQorFilaCSV &f : tabla.Filas) {
        const Fila v(tabla, f);
        try {
            articulo.InicializarValores();
            articulo.SCodigo.SValor = v["CodBarras"];
            articulo.SDescripcion.SValor = v["Descripcion"];
            articulo.SImpCoste.SValor = ImporteDeOrigen(v["Coste"]);
            // The class is fixed to 3, the same class the rate above was looked up for.
            articulo.IRef_TipoPorcen.IValor = 3;
            articulo.SImpuesto.SValor = porcentaje;
            articulo.IRef_Impuesto.IValor = idImpuesto;
            articulo.SImpNeto.SValor = ImporteDeOrigen(v["PVPIVAInc"]);
            const N neto = N::DeTexto(articulo.SImpNeto.SValor);
            // For example, PVPIVAInc 12,10 at 21 gives bruto 12,10 / 1,21 = 10,00 and IVA 12,10 -
            // 10,00 = 2,10. IVA is taken from the rounded bruto, so bruto plus IVA always equals
            // neto exactly.
            articulo.SImpBruto.SValor = (neto / divisor).Texto(2);
            articulo.SImpIVA.SValor = (neto - N::DeTexto(articulo.SImpBruto.SValor)).Texto(2);
            // A refusal (a price past its column) comes in Mensajes, a fault in Errores.
            if (articulo.GuardarRegistro())
                ++resultado.Importados;
            else
                resultado.Errores << Fallo(nombreTabla, f, Errores(articulo.Errores + articulo.Mensajes));
        } catch (...) {
            resultado.Errores << Fallo(nombreTabla, f, MensajeDeExcepcionActual());
        }
        progreso.Avanzar();
    }
}
