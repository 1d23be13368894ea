#pragma once
// The filter set of a browse list: turns the values of the frame's filter
// controls into an SQL condition (applied by the database) or into the filter
// text of the rows held in memory (applied without a new query).
//
// The values typed in the controls also arrive from the network (the web
// service's lists), so they never become SQL text: the SQL forms write a
// parameter per filter (":flt_<group>_<position>") and leave its value in
// ValoresSQL(); the in-memory form quotes them through TextoEnFiltroMemoria.
// A LIKE filter looks for the typed text as it is: %, _ and the escape
// character in it match themselves (ESCAPE '!' on both forms).
//
// Groups: a group opens with the SPrefijo of its first entry; each later
// active condition is preceded by its own SPrefijo (the joiner) only when an
// earlier condition of the group was written, and every entry's SSufijo is
// written whatever its state, so an inactive first or middle filter still
// leaves a well-formed condition.

#include "QorCamposFiltros.h"

#include <QObject>
#include <QVariantMap>

class TQorFrameListado;
class TQorMemTable;

class TFiltrosConsultaBase : public QObject {
    Q_OBJECT
public:
    explicit TFiltrosConsultaBase(QObject *owner = nullptr);
    ~TFiltrosConsultaBase() override;

    int IdRegistroInactivo = -1;   // a row that stays visible although the filters exclude it
    QString SQLFiltrosExterna;     // condition written by the program, appended to the in-memory filter
    QString STablaBase;
    QString STablaBaseLineas;
    TListaFiltros ListaFiltros;

    // Each list fills ListaFiltros here and ends with CompletarFiltros.
    virtual void DefinirTipoCampos() {}
    void CompletarFiltros();
    void InicializaFiltros();
    void InicializaCamposFrame(TQorFrameListado *frame);
    void ObtenerDesdeDatosFrame(const TQorFrameListado *frame);

    // SQL of the active filters that are not internal; starts with the first
    // group's opening (" AND "), ready to follow " WHERE 1 = 1 ".
    QString GeneraSQLFiltros(const TQorFrameListado *frame, bool cargarDatosDesdeFrame);
    // The same with the internal filters too (written with SCampoExterno).
    QString GeneraSQLDeTodosLosFiltros(const TQorFrameListado *frame, bool cargarDatosDesdeFrame);
    // Filter text of the rows in memory from the active internal filters.
    QString GeneraFiltrosInternos(const TQorFrameListado *frame, bool cargarDatosDesdeFrame);
    // All active filters in the shape of GeneraFiltrosInternos, in SQL form.
    QString GeneraSQLDeTodosLosFiltrosInternos(const TQorFrameListado *frame, bool cargarDatosDesdeFrame);
    QString GeneraIdicesFiltros(TQorMemTable *tabla, const TQorFrameListado *frame, bool cargarDatosDesdeFrame);

    // Values of the parameters of the last SQL text generated.
    const QVariantMap &ValoresSQL() const { return valoresSQL_; }

    bool EsFiltroInterno(const QString &nomCampo) const;
    void AsignarComponenteACampo(const QString &nomComponente, const QString &nomCampo);
    void AsignarComoFiltroInterno(bool filtroInterno, const QString &nomComponente);
    void CambiarTipoFiltro(TQorTipoFiltro tipoFiltro, const QString &nomComponente);
    void AsignarComponenteOriginal(const QString &nomCampo);
    void AsignarValorCampoExterno(const QString &nomCampo, const QString &nomCampoExterno);

    // The condition of one filter. In SQL form the value goes to *valores
    // under the parameter name given; in memory form it is quoted.
    static QString GenerarCondicionFiltro(const TQorCampoFiltros &filtro, bool enMemoria,
                                          const QString &parametro = QString(), QVariantMap *valores = nullptr);
    // The value as the comparison reads it (dates "yyyy-mm-dd", amounts "1234.50", texts in lower case).
    static QString ValorFiltroComoTexto(const TQorCampoFiltros &filtro);
    // A text as a quoted literal of the in-memory filter.
    static QString TextoEnFiltroMemoria(const QString &texto);
    // A text whose LIKE wildcards (and the escape character) match themselves under ESCAPE '!'.
    static QString EscaparComodines(const QString &texto);

private:
    enum class Forma { SQLSinInternos, SQLTodos, Memoria, SQLFormaMemoria };
    QString Generar(Forma forma);
    QVariantMap valoresSQL_;
};
