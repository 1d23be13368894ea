#pragma once
// One-shot imports of existing data, every row a new record stored through
// its record manager exactly as if typed (nothing is matched against the
// records already there):
//   - customers from comma-separated text (RFC 4180, QorTextoCSV.h): fields
//     by position, 0 unused, 1 nombre, 2 nif, 3 direccion, 4 cp, 5 poblacion,
//     6 provincia, 7 tel1, 8 tel2, 9 fax, 10-13 unused, 14 observaciones; a
//     line needs fifteen fields. A first line of column titles is skipped.
//   - customers, suppliers and articles from the Access database of the
//     ESTPV point-of-sale program (tables Clientes, Proveedores, Articulos),
//     read through IQorLectorTablas (QorLectorAccess.h).
// A row that cannot be stored is reported with its line (or row) number and
// the import goes on with the next one. The progress goes to an
// IQorProgresoImportacion after every row, so a screen can move its bar and
// keep answering.

#include "QorAltaProveedores.h"
#include "QorLectorAccess.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQorParametros;

class IQorProgresoImportacion {
public:
    virtual ~IQorProgresoImportacion() = default;
    virtual void Etiqueta(const QString &texto) = 0;
    // A new step of `maximo` rows; the position goes back to 0.
    virtual void Maximo(int maximo) = 0;
    virtual void Avanzar() = 0;
};

struct TQorResultadoImportacion {
    int Importados = 0;
    QStringList Errores; // one line per row not stored ("Línea 4: ...")

    bool Correcta() const { return Errores.isEmpty(); }
    // "Lectura Exitosa.." or "Ocurrio un Error: " and the failures.
    QString Mensaje() const;
};

inline const QString kTextoLecturaExitosa = QStringLiteral("Lectura Exitosa..");
inline const QString kTextoOcurrioError = QStringLiteral("Ocurrio un Error: ");

using TFabricaAltaProveedores = std::function<std::unique_ptr<IQorAltaProveedores>(TQorParametros *)>;
void RegistrarAltaProveedores(TFabricaAltaProveedores fabrica);
std::unique_ptr<IQorAltaProveedores> CrearAltaProveedores(TQorParametros *parametros);

class TQorImportacionClientesCSV {
public:
    explicit TQorImportacionClientesCSV(TQorParametros *parametros, IQorProgresoImportacion *progreso = nullptr);

    TQorResultadoImportacion ImportarFichero(const QString &ruta);
    TQorResultadoImportacion ImportarTexto(const QString &texto);

    // A line of column titles ("Codigo,Nombre,NIF,...") rather than a customer.
    static bool EsCabecera(const QStringList &campos);

private:
    TQorParametros *parametros_;
    IQorProgresoImportacion *progreso_;
};

struct TQorOpcionesESTPV {
    bool Clientes = true;
    bool Proveedores = true;
    bool Articulos = true;
};

class TQorImportacionESTPV {
public:
    explicit TQorImportacionESTPV(TQorParametros *parametros, IQorProgresoImportacion *progreso = nullptr);

    TQorResultadoImportacion Importar(IQorLectorTablas &lector, const TQorOpcionesESTPV &opciones);

    // The supplier's observations: "Contacto: " + the contact + a carriage
    // return when there is a contact, then the source's observations.
    static QString ObservacionesProveedor(const QString &contacto, const QString &observaciones);
    // A number as another program writes it ("12.5", "12,50"); 0 when blank.
    static double NumeroDeOrigen(const QString &texto);
    // The same as an amount text with two decimals, worked on its own digits
    // ("9999999999999.985" is 9.999.999.999.999,99; a double has lost it).
    static QString ImporteDeOrigen(const QString &texto);

private:
    void ImportarClientes(IQorLectorTablas &lector, TQorResultadoImportacion &resultado);
    void ImportarProveedores(IQorLectorTablas &lector, TQorResultadoImportacion &resultado);
    void ImportarArticulos(IQorLectorTablas &lector, TQorResultadoImportacion &resultado);
    // Reads the table and checks its columns; false (with the reason kept) when it cannot be used.
    bool LeerTabla(IQorLectorTablas &lector, const QString &tabla, const QStringList &columnas, TQorTablaOrigen &destino,
                   TQorResultadoImportacion &resultado);

    TQorParametros *parametros_;
    IQorProgresoImportacion *progreso_;
};
