#pragma once
// How rows come into a TQorMemTable in bulk: from a query that holds its
// rows, from a statement read forward (each row stored as the database hands
// it over, the result never held twice), and from other tables' rows.
//
// A load writes straight into the storage, converting each value to its
// column's type, and puts the rows after the others in the added order. No
// post event runs; the table's OnCalcFields runs for each row. The views get
// one reset; when the load ends, however it ends (an error half way
// included), the rows read stay, the index and the filter are applied once
// and the first row is current. A value that does not convert stops the load
// without leaving its row half written; a row whose OnCalcFields fails stays,
// as a posted one does. The caller has seen to the table's state (open,
// nothing pending).

#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class QSqlRecord;
class TQorAlmacenMemTable;
class TQorFilaLeida;
class TQorAvisosMemTable;
class TQorOrdenMemTable;
class TQorQuery;

class TQorCargaMemTable {
public:
    TQorCargaMemTable(TQorAlmacenMemTable &almacen, TQorOrdenMemTable &orden, TQorAvisosMemTable &avisos,
                      std::function<void(int fila)> calcularFila);
    TQorCargaMemTable(const TQorCargaMemTable &) = delete;
    TQorCargaMemTable &operator=(const TQorCargaMemTable &) = delete;

    // One load: the rows emptied first unless appending; the end as told above.
    class Lote {
    public:
        Lote(TQorCargaMemTable &carga, bool anyadir);
        ~Lote();
        Lote(const Lote &) = delete;
        Lote &operator=(const Lote &) = delete;

    private:
        TQorCargaMemTable &carga_;
    };

    // Columns of the query matched by name (any letter case); the table's
    // other columns stay null.
    void DesdeConsulta(const TQorQuery &consulta, bool anyadir);
    // `definirColumnas` gives a table without columns those of the result
    // once the statement answers; `alAbrir` runs then. True when a row came.
    bool DesdeLectura(TQorQuery &consulta, const QString &sql, const QVariantMap &valores, bool anyadir,
                      const std::function<void()> &alAbrir,
                      const std::function<void(const QSqlRecord &)> &definirColumnas);
    // The given rows of another storage, by column name, converted where
    // the types differ.
    void CopiarFilas(const TQorAlmacenMemTable &de, const std::vector<int> &filas, bool anyadir);
    // Inside a Lote: the given rows of a storage with the same columns,
    // their values taken over (texts leave the other storage empty).
    void TomarFilas(TQorAlmacenMemTable &de, const std::vector<int> &filas, bool calcular);
    void Reservar(size_t filasNuevas);

private:
    void Emparejar(const QSqlRecord &estructura);
    int NuevaFila();
    void CargarFila(const TQorFilaLeida &leida);

    TQorAlmacenMemTable &almacen_;
    TQorOrdenMemTable &orden_;
    TQorAvisosMemTable &avisos_;
    std::function<void(int)> calcularFila_;
    std::vector<int> origen_;        // per column of the table: its column in the result (-1: none)
    std::vector<QString> ultimos_;   // per column: the last text loaded, shared by equal ones
};
