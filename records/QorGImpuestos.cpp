/*
 * Keeps the tax setup: the single impuestos row (description and currency symbol) and every rate
 * of tipo_impuestos in an in-memory table, shown through a model. The rate edits work only in
 * memory. They check the class range (0 to 3), the order of the dates and overlap with the other
 * rates of that class, and put their reason in Errores. A rate changed in memory goes from "C" to
 * "A" so the save writes it. GuardarRegistro then, in one transaction, writes the row, deletes
 * every other impuestos row, points every rate at the saved row and writes the rates.
 */
#include "QorGImpuestos.h"
#include "QorVinculosUsuariosEmpresas.h"

#include "QorCamposEsquema.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorModeloMemTable.h"
#include "QorParametros.h"

#include <QScopeGuard>

namespace {

const QString kAccion = QStringLiteral("calc_accion");
// Rate class, 0 to 3, as named by DescripcionTipo.
const QString kTipo = QStringLiteral("ref_tipoporcen");
const QString kInactivo = QStringLiteral("inactivo");
const QString kPredeterminado = QStringLiteral("predeterminado");
const QString kDesde = QStringLiteral("desdefecha");
const QString kHasta = QStringLiteral("hastafecha");

} // namespace

const QString TQorGImpuestos::kFueraDeIntervalo = QStringLiteral("Tipo de impuesto fuera de intervalo");
const QString TQorGImpuestos::kFechasInvertidas =
    QStringLiteral("La fecha desde no puede ser superiir a la fecha hasta");
const QString TQorGImpuestos::kFechasSolapadas =
    QStringLiteral("Las fechas se solapan con las de otro impuesto del mismo tipo");

// Any other value gives an empty name; InsertarTipoImpuesto refuses such classes before it asks.
QString TQorGImpuestos::DescripcionTipo(int ref_TipoPorcen)
{
    switch (ref_TipoPorcen) {
    case 0: return QStringLiteral("Exento");
    case 1: return QStringLiteral("Super Reducido");
    case 2: return QStringLiteral("Reducido");
    case 3: return QStringLiteral("General");
    default: return {};
    }
}

// STabla is set before DefinirCampos, which reads its schema. The model is built over the rate
// table, and InicializarValores runs last, once the table exists.
TQorGImpuestos::TQorGImpuestos(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = QStringLiteral("impuestos");
    NombreRegistro = QStringLiteral("el impuesto");
    DefinirCampos();
    tipos_ = TablaDetalleVinculos(*this, QStringLiteral("tipo_impuestos"),
                                  {"id", "inactivo", "ref_impuesto", "ref_tipoporcen", "codigo", "descripcion",
                                   "descripcion_contable", "cantidad", "desdefecha", "hastafecha", "predeterminado"});
    tipos_->BeforePost = [this](TQorMemTable &tabla) { CompletarFila(tabla); };
    Tipo_Impuestos = tipos_.get();
    dsTipo_Impuestos = new TQorModeloMemTable(Tipo_Impuestos, this);
    InicializarValores();
}

// The body runs before tipos_ is destroyed, so the model goes while its table is still there.
TQorGImpuestos::~TQorGImpuestos()
{
    // The model lets go of the rows before they go.
    delete dsTipo_Impuestos;
    dsTipo_Impuestos = nullptr;
}

void TQorGImpuestos::DefinirCampos()
{
    DefinirCampoId();
    DefinirCampoDesdeEsquema(SDescripcion, STabla, QStringLiteral("descripcion"));
    DefinirCampoDesdeEsquema(SSimbolo_Moneda, STabla, QStringLiteral("simbolo_moneda"));
    for (TQorCampo *campo : {&SDescripcion, &SSimbolo_Moneda}) {
        campo->STabla = STabla;
        ListaCampos << campo;
    }
}

void TQorGImpuestos::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    // -1 stands for no row read yet; CargarRegistro sets it again when the table has none.
    IId.IValor = -1;
    if (Tipo_Impuestos)
        Tipo_Impuestos->EmptyDataSet();
}

void TQorGImpuestos::CompletarFila(TQorMemTable &tabla)
{
    // BeforePost defaults: a new rate gets id 0, action "I" and is neither default nor inactive.
    if (tabla.FieldByName(QStringLiteral("id")).IsNull())
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(0);
    if (tabla.FieldByName(kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    if (tabla.FieldByName(kPredeterminado).IsNull())
        tabla.FieldByName(kPredeterminado).SetAsInteger(0);
    if (tabla.FieldByName(kInactivo).IsNull())
        tabla.FieldByName(kInactivo).SetAsInteger(0);
}

// idRegistro plays no part in the query: the impuestos table is read in id order, and a save
// leaves one row in it. No row is not an error (Errores is emptied): IId stays -1 and there are no
// rates.
void TQorGImpuestos::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    Errores.clear();
    InicializarValores();
    SConsulta = QStringLiteral(" SELECT * FROM impuestos ORDER BY id ");
    ValoresConsulta.clear();
    if (!CargarCamposDesdeConsulta()) {
        IId.IValor = -1;
        return;
    }
    CargarDatosEnFormulario();
    CargandoRegistro = true;
    // The guard resets the flag even if loading the rates throws.
    const auto fin = qScopeGuard([this] { CargandoRegistro = false; });
    CargarTablaEnMemoriaDesdeConsulta(
        Tipo_Impuestos, QStringLiteral(" SELECT * FROM tipo_impuestos ORDER BY desdefecha, ref_tipoporcen "), -1);
}

bool TQorGImpuestos::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    // The rate the user stands on stays the current one: the next mark acts on it.
    const TQorBookmark actual = Tipo_Impuestos->GetBookmark();
    // Runs after the transaction whatever its outcome; the bookmark is checked because the rows
    // may have been rebuilt by the save.
    const auto volver = qScopeGuard([this, actual] {
        if (Tipo_Impuestos->BookmarkValid(actual))
            Tipo_Impuestos->GotoBookmark(actual);
    });
    return GuardarEnTransaccion([this] {
        ObtenerDatosDesdeFrame();
        if (!GuardarCampos())
            return false;
        // Runs after GuardarCampos so that a new row's id is known; it leaves that row as the only
        // one.
        QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM impuestos WHERE id <> :id "),
                                        {{QStringLiteral("id"), IId.IValor}});
        {
            // Every rate points at the saved row; a stored one that pointed
            // elsewhere (a row just deleted) is written again.
            TQorControlesDesactivados recorrido(Tipo_Impuestos, TQorControlesDesactivados::ConservarFila);
            TQorEventosDesactivados sinEventos(Tipo_Impuestos);
            for (Tipo_Impuestos->First(); !Tipo_Impuestos->Eof(); Tipo_Impuestos->Next()) {
                if (Tipo_Impuestos->FieldByName(QStringLiteral("ref_impuesto")).AsInteger() == IId.IValor)
                    continue;
                Tipo_Impuestos->Edit();
                Tipo_Impuestos->FieldByName(QStringLiteral("ref_impuesto")).SetAsInteger(IId.IValor);
                // An "I" row is already going to be inserted; only a "C" row needs "A" to have its
                // new reference written.
                if (Tipo_Impuestos->FieldByName(kAccion).AsString() == QLatin1String("C"))
                    Tipo_Impuestos->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
                Tipo_Impuestos->Post();
            }
        }
        return GuardarTablaEnMemoria(Tipo_Impuestos, QStringLiteral("tipo_impuestos"), true, QString());
    });
}

// A RecNo above 0 is taken as standing on a rate; an empty table is refused.
bool TQorGImpuestos::HayFilaActual() const { return Tipo_Impuestos->RecNo() > 0; }

bool TQorGImpuestos::ExisteSolapamiento(int ref_TipoPorcen, const QDate &desde, const QDate &hasta,
                                        bool excluirActual)
{
    // Read before the loop moves the cursor; 0 matches no row, so nothing is skipped when
    // excluirActual is false.
    const int actual = excluirActual ? Tipo_Impuestos->RecNo() : 0;
    TQorControlesDesactivados recorrido(Tipo_Impuestos, TQorControlesDesactivados::ConservarFila);
    for (Tipo_Impuestos->First(); !Tipo_Impuestos->Eof(); Tipo_Impuestos->Next()) {
        if (Tipo_Impuestos->RecNo() == actual || Tipo_Impuestos->FieldByName(kTipo).AsInteger() != ref_TipoPorcen)
            continue;
        const QDate otraDesde = Tipo_Impuestos->FieldByName(kDesde).AsDate();
        const QDate otraHasta = Tipo_Impuestos->FieldByName(kHasta).AsDate();
        // Ranges include both ends: with a stored 01/01–30/06, a range starting 30/06 overlaps and
        // one starting 01/07 does not. Inactive rates of the class count as well.
        if (hasta < otraDesde || otraHasta < desde)
            continue;
        InsertarError(QStringLiteral("%1: %2 % del %3 al %4")
                          .arg(kFechasSolapadas, Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).AsString(),
                               otraDesde.toString(QStringLiteral("dd/MM/yyyy")),
                               otraHasta.toString(QStringLiteral("dd/MM/yyyy"))));
        // Stops at the first overlap, so Errores names one rate only.
        return true;
    }
    return false;
}

// A rate added to a class that is the default joins it, so every rate of a class carries the same
// mark.
bool TQorGImpuestos::EsClasePredeterminada(int ref_TipoPorcen)
{
    TQorControlesDesactivados recorrido(Tipo_Impuestos, TQorControlesDesactivados::ConservarFila);
    for (Tipo_Impuestos->First(); !Tipo_Impuestos->Eof(); Tipo_Impuestos->Next())
        if (Tipo_Impuestos->FieldByName(kTipo).AsInteger() == ref_TipoPorcen &&
            Tipo_Impuestos->FieldByName(kPredeterminado).AsInteger() == 1)
            return true;
    return false;
}

// Moves only a stored, unchanged row to "A"; "I" rows stay inserts.
void TQorGImpuestos::MarcarModificada()
{
    if (Tipo_Impuestos->FieldByName(kAccion).AsString() == QLatin1String("C"))
        Tipo_Impuestos->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
}

// The end date comes before the start date in the parameters. The amount is stored as text with
// two decimals via FormatearTextoNumero.
bool TQorGImpuestos::InsertarTipoImpuesto(int ref_TipoPorcen, const QString &cantidad, const QDate &fechaHasta,
                                          const QDate &fechaDesde)
{
    Errores.clear();
    if (ref_TipoPorcen < 0 || ref_TipoPorcen > 3) {
        InsertarError(kFueraDeIntervalo);
        return false;
    }
    if (fechaDesde > fechaHasta) {
        InsertarError(kFechasInvertidas);
        return false;
    }
    if (ExisteSolapamiento(ref_TipoPorcen, fechaDesde, fechaHasta, false))
        return false;
    const bool predeterminado = EsClasePredeterminada(ref_TipoPorcen);
    Tipo_Impuestos->Append();
    Tipo_Impuestos->FieldByName(kTipo).SetAsInteger(ref_TipoPorcen);
    Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).SetAsString(FormatearTextoNumero(cantidad, 2));
    Tipo_Impuestos->FieldByName(kDesde).SetAsDate(fechaDesde);
    Tipo_Impuestos->FieldByName(kHasta).SetAsDate(fechaHasta);
    Tipo_Impuestos->FieldByName(QStringLiteral("descripcion")).SetAsString(DescripcionTipo(ref_TipoPorcen));
    Tipo_Impuestos->FieldByName(kPredeterminado).SetAsInteger(predeterminado ? 1 : 0);
    Tipo_Impuestos->Post();
    return true;
}

// The class cannot change; the new dates are checked against every other rate of the current row's
// class.
bool TQorGImpuestos::ModificaTipoImpuesto(const QString &cantidad, const QDate &fechaHasta, const QDate &fechaDesde)
{
    Errores.clear();
    if (!HayFilaActual())
        return false;
    if (fechaDesde > fechaHasta) {
        InsertarError(kFechasInvertidas);
        return false;
    }
    if (ExisteSolapamiento(Tipo_Impuestos->FieldByName(kTipo).AsInteger(), fechaDesde, fechaHasta, true))
        return false;
    Tipo_Impuestos->Edit();
    Tipo_Impuestos->FieldByName(QStringLiteral("cantidad")).SetAsString(FormatearTextoNumero(cantidad, 2));
    Tipo_Impuestos->FieldByName(kDesde).SetAsDate(fechaDesde);
    Tipo_Impuestos->FieldByName(kHasta).SetAsDate(fechaHasta);
    MarcarModificada();
    Tipo_Impuestos->Post();
    return true;
}

bool TQorGImpuestos::MarcarTipoImpuestoComoInactivo(int inactivo)
{
    Errores.clear();
    // The ranges of a class never meet: making a rate active again can
    // leave no day with two rates of its class.
    if (!HayFilaActual() || Tipo_Impuestos->FieldByName(kInactivo).AsInteger() == inactivo)
        return false;
    Tipo_Impuestos->Edit();
    Tipo_Impuestos->FieldByName(kInactivo).SetAsInteger(inactivo);
    MarcarModificada();
    Tipo_Impuestos->Post();
    return true;
}

// Makes the current rate's whole class the default and clears every other class. With rates of
// classes 2 and 3 and the cursor on a class-3 rate, the class-3 rates get 1 and the class-2 rates
// 0. Returns whether any rate changed.
bool TQorGImpuestos::MarcarTipoImpuestoComoPredeterminado()
{
    Errores.clear();
    if (!HayFilaActual())
        return false;
    const int clase = Tipo_Impuestos->FieldByName(kTipo).AsInteger();
    bool cambiado = false;
    TQorControlesDesactivados recorrido(Tipo_Impuestos, TQorControlesDesactivados::ConservarFila);
    for (Tipo_Impuestos->First(); !Tipo_Impuestos->Eof(); Tipo_Impuestos->Next()) {
        const int marca = Tipo_Impuestos->FieldByName(kTipo).AsInteger() == clase ? 1 : 0;
        if (Tipo_Impuestos->FieldByName(kPredeterminado).AsInteger() == marca)
            continue;
        Tipo_Impuestos->Edit();
        Tipo_Impuestos->FieldByName(kPredeterminado).SetAsInteger(marca);
        MarcarModificada();
        Tipo_Impuestos->Post();
        cambiado = true;
    }
    return cambiado;
}

QList<TQorTipoImpuestoVigente> TQorGImpuestos::TiposVigentes(const QDate &fecha)
{
    // Read from the database through Conexion, so rates edited in memory and not yet saved are not
    // included.
    return LeerTiposImpuestoVigentes(Conexion, fecha, TQorOrdenTiposVigentes::PorFechaYTipo);
}
