/*
 * Builds and fills an in-memory table that describes the printed columns of a listing. The
 * constructor creates the table through CrearTablaImpresoListados, which defines its columns,
 * opens it, orders it by "columna" and sets AntesDeGrabar as its before-post hook, so every posted
 * row passes through that function. CargarDesdeCampos empties the table and posts one row per
 * printable field. AntesDeGrabar then supplies a missing column number and print mark, and it
 * matches the alignment letter with its word. ConfigurarDesdeXML reads nothing, and GuardarEnXML
 * only creates a folder.
 */
#include "QorColumnasImpresoListado.h"

#include "QorClasesBase.h"
#include "QorMemTable.h"

#include <QDir>
#include <QStringList>

TQorColumnasImpresoListado::TQorColumnasImpresoListado() : tabla_(CrearTablaImpresoListados()) {}

std::unique_ptr<TQorMemTable> TQorColumnasImpresoListado::CrearTablaImpresoListados()
{
    auto tabla = std::make_unique<TQorMemTable>();
    // The lambda holds `tabla` by reference, so it must only be called inside this function. It
    // adds one text column of the given size.
    const auto texto = [&tabla](const char *nombre, int tamanyo) {
        tabla->AnyadirColumna(QString::fromLatin1(nombre), TQorTipoCampo::wvString, tamanyo);
    };
    texto("campo", 200);
    texto("imprimir", 10);
    tabla->AnyadirColumna(QStringLiteral("columna"), TQorTipoCampo::wvInteger);
    for (const char *nombre : {"alineado", "calc_alineado", "descripcion", "ancho", "ancho_fijo", "realizar_sumatorio",
                               "imprimir_sumatorio", "columna_sumatorio", "alineado_sumatorio", "descripcion_sumatorio",
                               "ancho_sumatorio", "ancho_fijo_sumatorio"})
        texto(nombre, 200);
    // The table is opened only after every column has been added.
    tabla->Open();
    tabla->SetIndexFieldNames(QStringLiteral("columna"));
    // The hook is a static function, so it receives the table as its argument and does not use
    // `tabla_`.
    tabla->BeforePost = &TQorColumnasImpresoListado::AntesDeGrabar;
    return tabla;
}

TQorColumnasImpresoListado::~TQorColumnasImpresoListado() = default;

void TQorColumnasImpresoListado::AntesDeGrabar(TQorMemTable &tabla)
{
    auto columna = tabla.FieldByName(QStringLiteral("columna"));
    if (columna.IsNull())
        columna.SetAsInteger(tabla.RecordCount() + 1);
    auto imprimir = tabla.FieldByName(QStringLiteral("imprimir"));
    // A blank or whitespace-only mark becomes "S".
    if (imprimir.AsString().trimmed().isEmpty())
        imprimir.SetAsString(QStringLiteral("S"));
    auto alineado = tabla.FieldByName(QStringLiteral("alineado"));
    auto palabra = tabla.FieldByName(QStringLiteral("calc_alineado"));
    static const QStringList letras = {QStringLiteral("I"), QStringLiteral("D"), QStringLiteral("C")};
    static const QStringList palabras = {QStringLiteral("Izquierda"), QStringLiteral("Derecha"), QStringLiteral("Centro")};
    // The word in calc_alineado wins when it is set: "Derecha" writes "D" into alineado. An
    // unknown word, or a letter outside I/D/C, changes nothing. Matches are exact and
    // case-sensitive.
    if (!palabra.AsString().isEmpty()) {
        const int i = palabras.indexOf(palabra.AsString());
        if (i >= 0)
            alineado.SetAsString(letras.at(i));
    } else {
        const int i = letras.indexOf(alineado.AsString());
        if (i >= 0)
            palabra.SetAsString(palabras.at(i));
    }
}

void TQorColumnasImpresoListado::OrdenarPorCodigo(bool ordenar)
{
    // An empty index name removes the ordering.
    tabla_->SetIndexFieldNames(ordenar ? QStringLiteral("columna") : QString());
}

void TQorColumnasImpresoListado::CargarDesdeCampos(const TLista &listaCampos)
{
    // Earlier rows are dropped. Null entries and fields without BImprimir add no row.
    tabla_->EmptyDataSet();
    for (PQorCampo c : listaCampos) {
        if (!c || !c->BImprimir)
            continue;
        tabla_->Append();
        tabla_->FieldByName(QStringLiteral("imprimir")).SetAsString(QStringLiteral("S"));
        tabla_->FieldByName(QStringLiteral("columna")).SetAsInteger(c->IColumna);
        tabla_->FieldByName(QStringLiteral("campo")).SetAsString(c->SAlias);
        tabla_->FieldByName(QStringLiteral("descripcion")).SetAsString(c->SDescCol);
        tabla_->FieldByName(QStringLiteral("ancho")).SetAsString(FormatearNumero(2, c->IAnchoCol));
        tabla_->FieldByName(QStringLiteral("ancho_fijo")).SetAsString(c->BAnchoFijo ? QStringLiteral("S") : QStringLiteral("N"));
        QString alineado;
        switch (c->TAlineado) {
        case TQorAlineado::wvDerecha: alineado = QStringLiteral("D"); break;
        case TQorAlineado::wvIzquierda: alineado = QStringLiteral("I"); break;
        case TQorAlineado::wvCentro: alineado = QStringLiteral("C"); break;
        // wvAutoAli leaves alineado unset, so AntesDeGrabar finds neither a word nor a letter and
        // both fields stay empty.
        case TQorAlineado::wvAutoAli: break;
        }
        if (!alineado.isEmpty())
            tabla_->FieldByName(QStringLiteral("alineado")).SetAsString(alineado);
        // Post runs AntesDeGrabar, which fills calc_alineado from the letter set above.
        tabla_->Post();
    }
}

bool TQorColumnasImpresoListado::ConfigurarDesdeXML(const TLista &, const QString &, bool) { return false; }

void TQorColumnasImpresoListado::GuardarEnXML(const TLista &, const QString &, const QString &carpetaListados)
{
    if (carpetaListados.isEmpty())
        return;
    // An empty folder name returns early. mkpath also creates any missing parent folders.
    QDir().mkpath(QDir(carpetaListados).filePath(QStringLiteral("personalizados")));
}
