#include "QorEsquema.h"

#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

static void InicializarRecursosEsquema() { Q_INIT_RESOURCE(esquema); }

namespace {

const QStringList kTiposSimples = {
    QStringLiteral("entero"), QStringLiteral("entero_grande"), QStringLiteral("memo"),  QStringLiteral("real"),
    QStringLiteral("fecha"),  QStringLiteral("fechahora"),     QStringLiteral("hora"),  QStringLiteral("binario"),
    QStringLiteral("marca_actualizacion")};

TQorTablaEsquema LeerTabla(const QString &archivo, const QString &texto)
{
    TQorTablaEsquema tabla;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    static const QRegularExpression tipoConTamanyo(QStringLiteral("^(texto|decimal)\\((\\d+)(?:,(\\d+))?\\)$"));
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (int n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas.at(n).section(QLatin1Char('#'), 0, 0).trimmed();
        if (linea.isEmpty())
            continue;
        const auto error = [&](const QString &que) {
            return EQorExcepcion(QStringLiteral("Esquema %1, línea %2: %3").arg(archivo).arg(n + 1).arg(que));
        };
        // Directives end in a colon ("tabla:", "indice:", "unico:"), so a
        // column may be called "tabla" or "indice".
        const QString directiva = linea.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString valor = linea.section(QLatin1Char(':'), 1).trimmed();
        const bool esDirectiva = linea.contains(QLatin1Char(':')) && !directiva.contains(blancos);
        const QStringList partes = linea.split(blancos);
        if (esDirectiva && directiva == QLatin1String("tabla")) {
            if (valor.isEmpty() || valor.contains(blancos) || !tabla.Nombre.isEmpty())
                throw error(QStringLiteral("se esperaba una sola línea 'tabla: <nombre>'"));
            tabla.Nombre = valor;
        } else if (esDirectiva && (directiva == QLatin1String("indice") || directiva == QLatin1String("unico"))) {
            const int donde = valor.indexOf(QLatin1String(" donde "));
            const QString condicion = donde < 0 ? QString() : valor.mid(donde + 7).trimmed();
            if (donde >= 0 && (directiva != QLatin1String("unico") || condicion.isEmpty()))
                throw error(QStringLiteral("se esperaba 'unico: col1,col2 donde <condición>'"));
            QStringList columnas = (donde < 0 ? valor : valor.left(donde)).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString &c : columnas)
                c = c.trimmed();
            if (columnas.isEmpty())
                throw error(QStringLiteral("se esperaba '%1: col1,col2'").arg(directiva));
            tabla.Indices.append({columnas, directiva == QLatin1String("unico"), condicion});
        } else if (esDirectiva) {
            throw error(QStringLiteral("directiva desconocida '%1'").arg(directiva));
        } else {
            if (tabla.Nombre.isEmpty())
                throw error(QStringLiteral("falta la línea 'tabla: <nombre>'"));
            if (partes.size() < 2)
                throw error(QStringLiteral("se esperaba '<columna> <tipo>'"));
            TQorColumnaEsquema columna;
            columna.Nombre = partes.at(0);
            const QString tipo = partes.at(1);
            const auto m = tipoConTamanyo.match(tipo);
            if (m.hasMatch()) {
                columna.Tipo = m.captured(1);
                columna.Tamanyo = m.captured(2).toInt();
                columna.Escala = m.captured(3).toInt();
            } else if (kTiposSimples.contains(tipo)) {
                columna.Tipo = tipo;
            } else {
                throw error(QStringLiteral("tipo desconocido '%1'").arg(tipo));
            }
            int i = 2;
            while (i < partes.size()) {
                if (partes.at(i) == QLatin1String("autoincremento")) {
                    columna.Autoincremento = true;
                    ++i;
                } else if (partes.at(i) == QLatin1String("defecto")) {
                    // The rest of the line, so a quoted default may hold blanks.
                    const int desde = linea.indexOf(QLatin1String(" defecto ")) + 9;
                    columna.Defecto = linea.mid(desde).trimmed();
                    columna.TieneDefecto = true;
                    break;
                } else {
                    throw error(QStringLiteral("atributo desconocido '%1'").arg(partes.at(i)));
                }
            }
            tabla.Columnas.append(columna);
        }
    }
    if (tabla.Nombre.isEmpty())
        throw EQorExcepcion(QStringLiteral("Esquema %1: falta la línea 'tabla: <nombre>'").arg(archivo));
    return tabla;
}

} // namespace

QString TQorIndiceEsquema::Nombre(const QString &tabla) const
{
    return (QStringLiteral("idx_") + tabla + QLatin1Char('_') + Columnas.join(QLatin1Char('_'))).left(64);
}

const TQorColumnaEsquema *TQorTablaEsquema::Columna(const QString &nombre) const
{
    for (const auto &c : Columnas)
        if (c.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TQorTablaEsquema *TQorEsquema::Tabla(const QString &nombre) const
{
    for (const auto &t : Tablas)
        if (t.Nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

TQorEsquema TQorEsquema::DesdeTextos(const QList<QPair<QString, QString>> &archivos)
{
    TQorEsquema esquema;
    for (const auto &[nombre, texto] : archivos) {
        TQorTablaEsquema tabla = LeerTabla(nombre, texto);
        if (esquema.Tabla(tabla.Nombre))
            throw EQorExcepcion(QStringLiteral("Esquema %1: la tabla '%2' ya está definida").arg(nombre, tabla.Nombre));
        esquema.Tablas.append(tabla);
    }
    return esquema;
}

const TQorEsquema &TQorEsquema::Principal()
{
    static const TQorEsquema esquema = [] {
        InicializarRecursosEsquema();
        QList<QPair<QString, QString>> archivos;
        const QDir carpeta(QStringLiteral(":/esquema"));
        for (const QString &nombre : carpeta.entryList({QStringLiteral("*.tabla")}, QDir::Files, QDir::Name)) {
            QFile archivo(carpeta.filePath(nombre));
            if (archivo.open(QIODevice::ReadOnly))
                archivos.append({nombre, QString::fromUtf8(archivo.readAll())});
        }
        return DesdeTextos(archivos);
    }();
    return esquema;
}

QString TQorEsquema::DefinicionColumna(const TQorColumnaEsquema &c, const TQorDialecto &dialecto, bool enAlter)
{
    const QString definicion = c.Nombre + QLatin1Char(' ');
    if (c.Autoincremento)
        return definicion + dialecto.ColumnaAutoincremento();
    if (c.Tipo == QLatin1String("marca_actualizacion"))
        return definicion + dialecto.ColumnaMarcaActualizacion(enAlter);
    QString resultado = definicion + dialecto.TipoColumna(c);
    if (c.TieneDefecto)
        resultado += QStringLiteral(" DEFAULT ") + c.Defecto;
    return resultado;
}

QString TQorEsquema::SentenciaCrearTabla(const TQorTablaEsquema &tabla, const TQorDialecto &dialecto)
{
    QStringList definiciones;
    QString clave;
    for (const auto &c : tabla.Columnas) {
        definiciones << DefinicionColumna(c, dialecto, false);
        if (c.Autoincremento)
            clave = c.Nombre;
    }
    definiciones << dialecto.DefinicionesFinalesTabla(clave);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(tabla.Nombre, definiciones.join(QStringLiteral(", "))) +
           dialecto.SufijoCrearTabla();
}

int CrearTablasQueFaltan(TQorConnection *conexion, const QStringList &tablas, const TQorEsquema &esquema)
{
    if (!conexion)
        throw EQorExcepcion(QStringLiteral("No hay conexión con la base de datos"));
    if (!conexion->Connected())
        conexion->Open();
    const TQorDialecto &dialecto = conexion->Dialecto();
    TQorQuery q(conexion);
    int sentencias = 0;
    const auto ejecutar = [&](const QString &sql) {
        if (!q.EjecutarConsulta(sql))
            throw EQorExcepcion(QStringLiteral("No se ha podido actualizar la base de datos: sin conexión con el servidor"));
        ++sentencias;
    };

    const QStringList existentes = conexion->BaseDatos().tables(QSql::Tables);
    const auto existe = [&](const QString &nombre) {
        return existentes.contains(nombre, Qt::CaseInsensitive);
    };

    for (const TQorTablaEsquema &tabla : esquema.Tablas) {
        if (!tablas.isEmpty() && !tablas.contains(tabla.Nombre, Qt::CaseInsensitive))
            continue;
        if (!existe(tabla.Nombre)) {
            ejecutar(TQorEsquema::SentenciaCrearTabla(tabla, dialecto));
        } else {
            const QSqlRecord columnas = conexion->BaseDatos().record(tabla.Nombre);
            for (const auto &c : tabla.Columnas)
                if (columnas.indexOf(c.Nombre) < 0)
                    ejecutar(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                 .arg(tabla.Nombre, TQorEsquema::DefinicionColumna(c, dialecto, true)));
        }

        for (const TQorIndiceEsquema &indice : tabla.Indices) {
            const QString nombre = indice.Nombre(tabla.Nombre);
            if (!indice.Condicion.isEmpty()) {
                if (!dialecto.IndicesParciales() ||
                    q.EjecutaOpen(dialecto.SentenciaExisteIndice(),
                                  {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("indice"), nombre}}))
                    continue;
                // Rows stored before the index existed may already break it:
                // the database then goes on without it rather than not opening.
                try {
                    ejecutar(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %4")
                                 .arg(nombre, tabla.Nombre, indice.Columnas.join(QStringLiteral(", ")), indice.Condicion));
                } catch (const EQorErrorBaseDatos &) {
                }
                continue;
            }
            const QString crear = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                      .arg(indice.Unico ? QStringLiteral("UNIQUE ") : QString(), nombre, tabla.Nombre,
                                           indice.Columnas.join(QStringLiteral(", ")));
            if (!q.EjecutaOpen(dialecto.SentenciaExisteIndice(),
                               {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("indice"), nombre}}))
                ejecutar(crear);
        }

        for (const auto &c : tabla.Columnas) {
            if (c.Tipo != QLatin1String("marca_actualizacion"))
                continue;
            const QStringList sentencias = dialecto.SentenciasMarcaActualizacion(tabla.Nombre, c.Nombre);
            if (sentencias.isEmpty())
                continue;
            if (q.EjecutaOpen(dialecto.SentenciaExisteMarcaActualizacion(),
                              {{QStringLiteral("tabla"), tabla.Nombre}, {QStringLiteral("columna"), c.Nombre}}))
                continue;
            for (const QString &sentencia : sentencias)
                ejecutar(sentencia);
        }
    }

    // comofloat(): a stored function where the connection does not register it itself.
    const QString crearComoFloat = dialecto.SentenciaCrearComoFloat();
    if (!crearComoFloat.isEmpty() && !q.EjecutaOpen(dialecto.SentenciaExisteComoFloat()))
        ejecutar(crearComoFloat);
    return sentencias;
}
