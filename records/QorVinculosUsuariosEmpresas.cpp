/*
 * Builds the in-memory detail tables of user–company links. It also provides helpers that walk
 * such a table: one builds the SQL condition that leaves out already linked ids, the other tests
 * whether one id is linked.
 */
#include "QorVinculosUsuariosEmpresas.h"

#include "QorBaseRegistros.h"
#include "QorMemTable.h"

std::unique_ptr<TQorMemTable> TablaDetalleVinculos(TPSBaseRegistros &registro, const QString &tablaBD,
                                                   std::initializer_list<TQorColumnaMemoria> columnas)
{
    auto tabla = std::make_unique<TQorMemTable>();
    TLista2 lista = ColumnasDetalleDesdeEsquema(tablaBD, columnas);
    // The row-state column is one character long and is added after the schema's columns.
    TQorCampo accion;
    accion.SCampo = QStringLiteral("calc_accion");
    accion.TTipoCampo = TQorTipoCampo::wvString;
    accion.ITamanyo = 1;
    lista << accion;
    for (TQorCampo &campo : lista)
        if (campo.SCampo == QLatin1String("id"))
            DefinirCampoId(campo);
    registro.DefinirTablaEnMemoria(tabla.get(), lista);
    // Opened only if defining the table left it closed.
    if (!tabla->Active())
        tabla->Open();
    // Rows marked 'E' are hidden, so walks over a table built here, such as the two below, skip
    // erased links.
    tabla->SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    tabla->SetFiltered(true);
    return tabla;
}

QString CondicionSinVinculados(TQorMemTable *vinculados, const QString &columna, const QString &prefijo,
                               QVariantMap &valores)
{
    QString condicion;
    TQorControlesDesactivados recorrido(vinculados, TQorControlesDesactivados::ConservarFila);
    int n = 0;
    // Example: two linked rows with prefijo "e" give " AND id <> :e0 AND id <> :e1", with e0 and
    // e1 bound in valores; an empty table gives an empty condition.
    for (vinculados->First(); !vinculados->Eof(); vinculados->Next(), ++n) {
        const QString nombre = prefijo + QString::number(n);
        condicion += QStringLiteral(" AND id <> :") + nombre;
        // Keys already in valores under the same names are replaced.
        valores.insert(nombre, vinculados->FieldByName(columna).AsInteger());
    }
    return condicion;
}

bool EstaVinculado(TQorMemTable *vinculados, const QString &columna, int id)
{
    TQorControlesDesactivados recorrido(vinculados, TQorControlesDesactivados::ConservarFila);
    // Stops at the first row whose column equals id.
    for (vinculados->First(); !vinculados->Eof(); vinculados->Next())
        if (vinculados->FieldByName(columna).AsInteger() == id)
            return true;
    return false;
}
