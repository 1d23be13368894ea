#include "QorBaseHistoricos.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kTotalNumRegistros = QStringLiteral("calc_totalnumregistros");

bool EsTotalEntero(const TQorCampoTotal &t)
{
    return t.TTipoCampo == TQorTipoCampo::wvInteger || t.TTipoCampo == TQorTipoCampo::wvLargeInt;
}

bool TieneFormaNumerica(const TQorCampoTotal &t)
{
    return EsTotalEntero(t) || t.TTipoCampo == TQorTipoCampo::wvFloat || t.TTipoCampo == TQorTipoCampo::wvString;
}

// Integers without decimals, amounts (and amount texts) with two; both with thousands dots.
QString FormatearTotal(const TQorCampoTotal &t, double valor)
{
    return FormatearNumero(EsTotalEntero(t) ? 0 : 2, valor);
}

QString PalabraAgregado(TQorTipoCalculo tipo)
{
    switch (tipo) {
    case TQorTipoCalculo::wvSumatorio: return QStringLiteral("SUM");
    case TQorTipoCalculo::wvMedia: return QStringLiteral("AVG");
    case TQorTipoCalculo::wvContador: return QStringLiteral("COUNT");
    case TQorTipoCalculo::wvMaximo: return QStringLiteral("MAX");
    case TQorTipoCalculo::wvMinimo: return QStringLiteral("MIN");
    case TQorTipoCalculo::wvNinguno: break;
    }
    return QString();
}

// A cell as a number: numbers as they are, texts read as amounts ("1.234,50").
bool NumeroDeCelda(const QVariant &v, double &numero)
{
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::QString: numero = TextoANumero(v.toString()); return true;
    case QMetaType::Bool: numero = v.toBool() ? 1 : 0; return true;
    default: {
        bool ok = false;
        numero = v.toDouble(&ok);
        return ok;
    }
    }
}

} // namespace

TQorBaseHistoricos::TQorBaseHistoricos(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : QObject(owner), ParamForm(paramForm), Frame(frame)
{
    Conexion = ParamForm ? ParamForm->Conexion : nullptr;
    ConexionHilos = Conexion;
    ConexionHilos2 = Conexion;
    TKMemRegistros = new TQorMemTable(this);
    QueryTempBase = std::make_unique<TQorQuery>(Conexion);
    QuerySumatorios = std::make_unique<TQorQuery>(ConexionHilos2);
    QueryEmpresasConPermisos = std::make_unique<TQorQuery>(ConexionHilos);
    QueryRegistros = std::make_unique<TQorQuery>(Conexion);
    QueryActualizaRegistros = std::make_unique<TQorQuery>(Conexion);
    QueryRegistrosEliminados = std::make_unique<TQorQuery>(Conexion);
    Registros = TKMemRegistros;

    TimerCargaCamposLinea = new QTimer(this);
    TimerCargaCamposLinea->setInterval(100);
    AlVencerTimerTotales = [this] { DetenerTimerCargaCamposLinea(); };
    connect(TimerCargaCamposLinea, &QTimer::timeout, this, [this] {
        // Nobody called this but the event loop: a failure (the totals query
        // on a dropped connection) is kept for the screen instead of escaping.
        try {
            if (AlVencerTimerTotales)
                AlVencerTimerTotales();
            else
                DetenerTimerCargaCamposLinea();
        } catch (const std::exception &error) {
            DetenerTimerCargaCamposLinea();
            Errores << QStringLiteral("No se han podido calcular los totales: ") + MensajeDeExcepcion(error);
        }
    });
    CrearTablaImpresoListados();
}

TQorBaseHistoricos::~TQorBaseHistoricos()
{
    if (TimerCargaCamposLinea)
        TimerCargaCamposLinea->stop();
}

void TQorBaseHistoricos::Liberar()
{
    DetenerTimerCargaCamposLinea();
    if (ConexionPropia) {
        ConexionPropia->Close();
        AsignarConexionPropia(nullptr);
    }
}

void TQorBaseHistoricos::AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion)
{
    ConexionPropia = std::move(conexion);
    Conexion = ConexionPropia ? ConexionPropia.get() : (ParamForm ? ParamForm->Conexion : nullptr);
    ConexionHilos = Conexion;
    ConexionHilos2 = Conexion;
    for (TQorQuery *q : {QueryTempBase.get(), QueryRegistros.get(), QueryActualizaRegistros.get(),
                         QueryRegistrosEliminados.get()})
        q->Connection = Conexion;
    QuerySumatorios->Connection = ConexionHilos2;
    QueryEmpresasConPermisos->Connection = ConexionHilos;
}

void TQorBaseHistoricos::Configurar(const TQorAjustesHistorico &ajustes)
{
    const auto poner = [](auto &miembro, const auto &valor) {
        if (valor)
            miembro = *valor;
    };
    poner(STabla, ajustes.STabla);
    poner(STablaLineas, ajustes.STablaLineas);
    poner(SOrdenCampos, ajustes.SOrdenCampos);
    poner(BOrdenAscendente, ajustes.BOrdenAscendente);
    poner(BCalcularTotales, ajustes.BCalcularTotales);
    poner(BRegistrosDesdeConsulta, ajustes.BRegistrosDesdeConsulta);
    poner(BDesactivaTimerTotales, ajustes.BDesactivaTimerTotales);
    poner(BResultadoPaginado, ajustes.BResultadoPaginado);
    poner(NumeroRegistrosPorPagina, ajustes.NumeroRegistrosPorPagina);
    poner(SSufijoTablaSumatorio, ajustes.SSufijoTablaSumatorio);
    poner(SNombreTablaTempSQL, ajustes.SNombreTablaTempSQL);
    poner(NombreXMLCamposListado, ajustes.NombreXMLCamposListado);
    poner(CargarDatosCalculados, ajustes.CargarDatosCalculados);
    poner(BCargarRegistros, ajustes.BCargarRegistros);
    poner(DesPosicionPagina, ajustes.DesPosicionPagina);
    poner(AlVencerTimerTotales, ajustes.AlVencerTimerTotales);
}

void TQorBaseHistoricos::EjecutaFiltros(bool) {}

QString TQorBaseHistoricos::EliminarRegistro() { return QString(); }

void TQorBaseHistoricos::VerTodos() {}

// ------------------------------------------------------------- query -----

QString TQorBaseHistoricos::GenerarSQLEmpresasConPermiso(const QString &tabla, TQorQuery *consulta)
{
    TQorQuery *q = consulta ? consulta : QueryEmpresasConPermisos.get();
    if (ParamForm && ParamForm->SuperUsuario) {
        q->EjecutaOpen(QStringLiteral(" SELECT id FROM empresas ORDER BY nombre "));
    } else {
        q->EjecutaOpen(QStringLiteral(" SELECT empresas.id id       FROM empresas, usuarios_empresas   "
                                      "WHERE usuarios_empresas.ref_usuario = :idusuario    "
                                      "AND empresas.id = usuarios_empresas.ref_empresa   ORDER BY nombre "),
                       {{QStringLiteral("idusuario"), ParamForm ? ParamForm->idUsuario : 0}});
    }
    const QString prefijo = tabla.isEmpty() ? QString() : tabla + QLatin1Char('.');
    QStringList partes;
    for (q->First(); !q->Eof(); q->Next())
        partes << QStringLiteral("(%1ref_empresa = %2)").arg(prefijo).arg(q->FieldByName(QStringLiteral("id")).AsInteger());
    return partes.isEmpty() ? QStringLiteral("1 = 2") : partes.join(QStringLiteral(" OR "));
}

QString TQorBaseHistoricos::GenerarSQLCampos(const TLista &lista)
{
    QStringList items;
    for (PQorCampo c : lista) {
        if (!c || EsCampoCalculado(c->SCampo))
            continue;
        QString item = c->SPrefijo;
        if (!c->STabla.trimmed().isEmpty())
            item += c->STabla + QLatin1Char('.');
        item += c->SCampo + c->SSufijo;
        if (!c->SAlias.isEmpty())
            item += QStringLiteral(" as ") + c->SAlias;
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

QString TQorBaseHistoricos::GenerarSQLPaginacion(int numeroDePagina)
{
    if (!BResultadoPaginado)
        return QString();
    IPaginaActual = numeroDePagina < 2 ? 1 : numeroDePagina;
    const qint64 desde = qint64(IPaginaActual - 1) * NumeroRegistrosPorPagina;
    const QString limite = Conexion ? Conexion->Dialecto().Paginacion(desde, NumeroRegistrosPorPagina)
                                    : TQorDialecto::Crear(QString())->Paginacion(desde, NumeroRegistrosPorPagina);
    QString orden;
    if (!SOrdenCampos.isEmpty()) {
        QString campos = SOrdenCampos + QStringLiteral(", id");
        const QString separador = BOrdenAscendente ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ");
        campos.replace(QLatin1Char(','), separador);
        campos.replace(QLatin1Char(';'), separador);
        campos += BOrdenAscendente ? QStringLiteral(" ASC ") : QStringLiteral(" DESC");
        orden = QStringLiteral(" ORDER BY ") + campos;
    }
    return orden + limite;
}

void TQorBaseHistoricos::OrdernarRegistros(const QString &campo, TQorOrdenRegistros orden)
{
    // Only columns of the list's own rows (several separated by ";"), never a computed one.
    if (!Registros)
        return;
    QStringList nombres;
    for (const QString &parte : campo.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString columna = parte.trimmed();
        if (columna.isEmpty())
            continue;
        const int indice = EsCampoCalculado(columna) ? -1 : Registros->IndiceColumna(columna);
        if (indice < 0)
            return;
        nombres << Registros->Columna(indice).Nombre;
    }
    if (nombres.isEmpty())
        return;
    const QString nombre = nombres.join(QStringLiteral("; "));
    bool descendente = false;
    switch (orden) {
    case TQorOrdenRegistros::wvDescendente: descendente = true; break;
    case TQorOrdenRegistros::wvAscendente: descendente = false; break;
    case TQorOrdenRegistros::wvAuto:
        descendente = nombre.compare(SOrdenCampos, Qt::CaseInsensitive) == 0 && BOrdenAscendente;
        break;
    }
    BOrdenAscendente = !descendente;
    SOrdenCampos = nombre;
    const QString sufijo = descendente ? QStringLiteral(":D") : QString();
    QStringList claves;
    bool conId = false;
    for (const QString &n : std::as_const(nombres)) {
        claves << n + sufijo;
        conId = conId || n.toUpper() == QLatin1String("ID");
    }
    if (!conId)
        claves << QStringLiteral("id") + sufijo;
    const int id = IdActual();
    TQorControlesDesactivados desactivados(Registros);
    Registros->SetIndexFieldNames(claves.join(QStringLiteral("; ")));
    SituarEnId(id);
}

QString TQorBaseHistoricos::ObtenerOrdenCampos() const { return Registros ? Registros->IndexFieldNames() : QString(); }

void TQorBaseHistoricos::PrimeraPagina()
{
    IPaginaActual = 1;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::AnteriorPagina()
{
    if (IPaginaActual > 1)
        --IPaginaActual;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::SiguientePagina()
{
    if (IPaginaActual < INumeroDePaginas)
        ++IPaginaActual;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::UltimaPagina()
{
    IPaginaActual = INumeroDePaginas;
    EjecutaConsulta(IPaginaActual);
}

void TQorBaseHistoricos::ObtenerPeriodoUltimoAnyo(QDateTime &fechaDesde, QDateTime &fechaHasta)
{
    PeriodoUltimoAnyoDesde(QDateTime::currentDateTime(), fechaDesde, fechaHasta);
}

void TQorBaseHistoricos::PeriodoUltimoAnyoDesde(const QDateTime &ahora, QDateTime &fechaDesde, QDateTime &fechaHasta)
{
    // Twelve times back by the length of the month the start falls in.
    fechaDesde = ahora;
    fechaHasta = ahora;
    for (int i = 0; i < 12; ++i)
        fechaDesde = fechaDesde.addDays(-fechaDesde.date().daysInMonth());
}

void TQorBaseHistoricos::ActivarTimerCargaCamposLinea(int intervalo)
{
    TimerCargaCamposLinea->stop();
    if (intervalo != 0)
        TimerCargaCamposLinea->setInterval(intervalo);
    TimerCargaCamposLinea->start();
}

void TQorBaseHistoricos::DetenerTimerCargaCamposLinea() { TimerCargaCamposLinea->stop(); }

void TQorBaseHistoricos::AsignarTextoAComponente(const QString &nombreComponente, const QString &texto)
{
    if (nombreComponente.trimmed().isEmpty() || !Frame)
        return;
    Frame->MostrarTexto(nombreComponente, texto, true);
}

int TQorBaseHistoricos::IdActual() const
{
    if (!Registros || !Registros->Active() || Registros->IsEmpty() || !Registros->HayCampo(QStringLiteral("id")))
        return -1;
    return Registros->FieldByName(QStringLiteral("id")).AsInteger();
}

void TQorBaseHistoricos::SituarEnId(int id)
{
    if (!Registros || !Registros->Active())
        return;
    if (id < 0 || !Registros->HayCampo(QStringLiteral("id")) || !Registros->Locate(QStringLiteral("id"), id))
        Registros->First();
}

void TQorBaseHistoricos::ActualizarRegistro(int)
{
    EjecutaConsulta(-1);
}

bool TQorBaseHistoricos::FusionarRegistros(TQorQuery &cambios, const QSet<int> &fuera, int idActual)
{
    const bool hayCambios = cambios.Active() && !cambios.IsEmpty();
    if (!hayCambios && fuera.isEmpty())
        return false;
    TQorControlesDesactivados apagados(Registros);
    const QString filtro = Registros->Filter();
    Registros->SetFiltered(false);
    if (!fuera.isEmpty()) {
        const int columnaId = Registros->IndiceColumna(QStringLiteral("id"));
        QVector<TQorBookmark> marcas;
        for (int f = 0; f < Registros->RecordCount(); ++f)
            if (fuera.contains(TQorValor(Registros->ValorEnFila(f, columnaId)).AsInteger())) {
                Registros->SetRecNo(f + 1);
                marcas.append(Registros->GetBookmark());
            }
        for (const TQorBookmark &marca : std::as_const(marcas))
            if (Registros->GotoBookmark(marca))
                Registros->Delete();
    }
    if (hayCambios) {
        const QStringList nombres = cambios.NombresCampos();
        QVector<QPair<int, int>> columnas;   // query column -> row column
        for (int i = 0; i < nombres.size(); ++i) {
            const int c = Registros->IndiceColumna(nombres.at(i));
            if (c >= 0)
                columnas.append({i, c});
        }
        const int columnaIdConsulta = nombres.indexOf(QStringLiteral("id"));
        for (cambios.First(); !cambios.Eof(); cambios.Next()) {
            const int id = cambios.Campo(columnaIdConsulta).AsInteger();
            IdsReleidos.insert(id);
            if (Registros->Locate(QStringLiteral("id"), id))
                Registros->Edit();
            else
                Registros->Append();
            for (const auto &par : std::as_const(columnas))
                Registros->Fields(par.second).SetValue(cambios.Campo(par.first).Value());
            Registros->Post();
        }
    }
    cambios.Close();
    Registros->SetFilter(filtro);
    Registros->SetFiltered(true);
    SituarEnId(idActual);
    return true;
}

void TQorBaseHistoricos::AbrirRegistros(const QString &sql, const QVariantMap &valores)
{
    if (BBloquearConsulta)
        return;
    const int id = IdActual();
    QElapsedTimer reloj;
    reloj.start();
    InicioConsulta = QDateTime::currentDateTime();
    {
        TQorControlesDesactivados desactivados(Registros);
        Registros->SetFiltered(false);
        if (!Registros->Active())
            Registros->Open();
        // The rows go from the database straight into Registros, read
        // forward: the result is never held a second time.
        TiempoEjecutarConsulta = -1;
        Registros->CargarDesdeLectura(*QueryRegistros, sql, valores, false, [&] {
            TiempoEjecutarConsulta = reloj.elapsed();
            InicioCargaTablaEnMemoria = QDateTime::currentDateTime();
        });
        if (TiempoEjecutarConsulta < 0) {
            TiempoEjecutarConsulta = reloj.elapsed();
            InicioCargaTablaEnMemoria = QDateTime::currentDateTime();
        }
        TiempoCargarTablaEnMemoria = reloj.elapsed() - TiempoEjecutarConsulta;
        if (!Registros->IsEmpty())
            EjecutaFiltros(false);
        SituarEnId(id);
    }
    TiempoConsulta = reloj.elapsed();
    FechaHoraUltimaConsulta = QDateTime::currentDateTime();
    if (BCalcularTotales) {
        if (BDesactivaTimerTotales)
            DetenerTimerCargaCamposLinea();
        else
            ActivarTimerCargaCamposLinea(300);
    }
}

void TQorBaseHistoricos::AplicarFiltroEnMemoria(const QString &filtro)
{
    if (BBloquearConsulta || !Registros)
        return;
    const int id = IdActual();
    TQorControlesDesactivados desactivados(Registros);
    // One pass over the rows: a filter replaced while the table is filtered
    // is applied at once. A filter that is not understood leaves every row shown.
    auto sinFiltroAlFallar = qScopeGuard([this] { Registros->SetFiltered(false); });
    Registros->SetFilter(filtro);
    sinFiltroAlFallar.dismiss();
    Registros->SetFiltered(true);
    SituarEnId(id);
}

// ------------------------------------------------------ rows in memory ---

void TQorBaseHistoricos::DefinirCamposDataSet(TQorMemTable *tabla, const TLista &lista)
{
    if (!tabla)
        return;
    TQorControlesDesactivados desactivados(tabla);
    tabla->BorrarColumnas();
    for (PQorCampo c : lista) {
        if (!c)
            continue;
        const QString nombre = c->SAlias.isEmpty() ? c->SCampo : c->SAlias;
        switch (c->TTipoCampo) {
        case TQorTipoCampo::wvInteger:
        case TQorTipoCampo::wvLargeInt: tabla->AnyadirColumna(nombre, TQorTipoCampo::wvInteger); break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvWideString: tabla->AnyadirColumna(nombre, TQorTipoCampo::wvString, c->ITamanyo); break;
        case TQorTipoCampo::wvDate:
        case TQorTipoCampo::wvBoolean:
        case TQorTipoCampo::wvFloat:
        case TQorTipoCampo::wvLongText:
        case TQorTipoCampo::wvDateTime: tabla->AnyadirColumna(nombre, c->TTipoCampo); break;
        case TQorTipoCampo::wvField: break;
        }
    }
    tabla->Open();
}

void TQorBaseHistoricos::CrearTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista)
{
    if (tabla)
        tabla->DefinirColumnas(lista);
}

void TQorBaseHistoricos::DefinirListado(TCamposConsultaBase *campos, TFiltrosConsultaBase *filtros)
{
    campos->DefinirTipoCampos();
    campos->InicializaCampos();
    filtros->DefinirTipoCampos();
    filtros->InicializaFiltros();
    DefinirTotales(campos->ListaCampos);
    DefinirCamposDataSet(Registros, campos->ListaCampos);
    VincularCamposConsulta(campos);
    SQL_SELECT_QUERY = GenerarSQLCampos(campos->ListaCampos);
}

void TQorBaseHistoricos::VincularCamposConsulta(TCamposConsultaBase *campos)
{
    if (!campos || !Registros)
        return;
    connect(Registros, &TQorMemTable::FilaActualCambiada, campos, [this, campos] {
        if (Registros->Active() && !Registros->IsEmpty() && Registros->RecNo() > 0)
            campos->CargarCamposConsulta(*Registros);
        else
            campos->InicializaCampos();
    });
}

void TQorBaseHistoricos::VaciarRegistros()
{
    if (Registros && Registros->Active())
        Registros->EmptyDataSet();
    QueryRegistros->Close();
}

// -------------------------------------------------------------- totals ---

void TQorBaseHistoricos::DefinirTotales(const TLista &lista)
{
    SQL_SELECT_Sumatorios.clear();
    Totales.clear();
    DatosCabecera.clear();
    for (PQorCampo c : lista)
        if (c && c->BRealizarSumatorio)
            Totales.append(TotalDesdeCampo(*c));
    AnyadirTotalesAdicionales();
    const bool hayContador = std::any_of(Totales.cbegin(), Totales.cend(), [](const TQorCampoTotal &t) {
        return t.SAlias == QLatin1String("id") && t.TTipoCalculo == TQorTipoCalculo::wvContador;
    });
    if (!hayContador) {
        TQorCampoTotal t;
        if (BRegistrosDesdeConsulta) {
            t.SCampo = STabla.isEmpty() ? QStringLiteral("id") : STabla + SSufijoTablaSumatorio + QStringLiteral(".id");
            t.SAlias = QStringLiteral("id");
        } else {
            t.SCampo = kTotalNumRegistros;
            t.SAlias = kTotalNumRegistros;
        }
        t.TTipoCalculo = TQorTipoCalculo::wvContador;
        t.TTipoCampo = TQorTipoCampo::wvInteger;
        t.SValor = t.SValorDefault = QStringLiteral("0");
        t.SComponente = QStringLiteral("EdTotalRegistros");
        t.BImprimir = false;
        Totales.append(t);
    }
    GenerarSQLSumatorios();
}

void TQorBaseHistoricos::AnyadirTotalesAdicionales()
{
    for (TQorCampoTotal t : std::as_const(TotalesAdicionales)) {
        t.SValor = t.SValorDefault;
        Totales.append(t);
    }
}

void TQorBaseHistoricos::GenerarSQLSumatorios()
{
    SQL_SELECT_Sumatorios.clear();
    SQL_GROUP_BY_Sumatorios.clear();
    QStringList grupos;
    for (const TQorCampoTotal &t : std::as_const(Totales)) {
        if (EsCampoCalculado(t.SCampo))
            continue;
        const QString agregado = PalabraAgregado(t.TTipoCalculo);
        QString columna = t.SCampo;
        if (t.SAlias.trimmed().toUpper() == QLatin1String("ID"))
            columna.prepend(QStringLiteral("DISTINCT "));
        QString item;
        if (EsTotalEntero(t) || t.TTipoCampo == TQorTipoCampo::wvFloat)
            item = QLatin1Char(' ') + agregado + QLatin1Char('(') + columna + QStringLiteral(") as ") + t.SAlias;
        else if (t.TTipoCampo == TQorTipoCampo::wvString)
            item = QLatin1Char(' ') + agregado + QStringLiteral("(comofloat(") + columna + QStringLiteral(")) as ") + t.SAlias;
        if (!item.isEmpty()) {
            if (!SQL_SELECT_Sumatorios.isEmpty())
                SQL_SELECT_Sumatorios += QStringLiteral(", ");
            SQL_SELECT_Sumatorios += item;
        }
        if (t.BAgruparPorCampo)
            grupos << t.SAlias;
    }
    if (!grupos.isEmpty())
        SQL_GROUP_BY_Sumatorios = QStringLiteral(" GROUP BY ") + grupos.join(QStringLiteral(", "));
    if (!SQL_SELECT_Sumatorios.trimmed().isEmpty())
        SQL_SELECT_Sumatorios = QStringLiteral(" SELECT ") + SQL_SELECT_Sumatorios;
}

void TQorBaseHistoricos::InicializarTotales()
{
    const int filas = Registros && Registros->Active() ? Registros->RecordCount() : 0;
    for (TQorCampoTotal &t : Totales)
        t.SValor = t.SCampo == kTotalNumRegistros ? FormatearNumero(0, filas) : t.SValorDefault;
}

void TQorBaseHistoricos::CalcularTotales(TQorMemTable &tabla)
{
    const int filas = tabla.Active() ? tabla.RecordCount() : 0;
    for (TQorCampoTotal &t : Totales)
        t.SValor = t.SCampo == kTotalNumRegistros ? FormatearNumero(0, filas) : t.SValorDefault;
    for (TQorCampoTotal &t : Totales) {
        if (t.SCampo == kTotalNumRegistros)
            continue;
        if (filas == 0) {
            t.SValor = QStringLiteral("0,00");
            continue;
        }
        if (!TieneFormaNumerica(t) || t.TTipoCalculo == TQorTipoCalculo::wvNinguno)
            continue;
        int columna = tabla.IndiceColumna(t.SCampo);
        if (columna < 0)
            columna = tabla.IndiceColumna(t.SAlias);
        if (columna < 0)
            throw EQorExcepcion(QStringLiteral("No existe la columna «%1» para calcular el total").arg(t.SCampo));
        const bool distintos = t.SAlias.trimmed().toUpper() == QLatin1String("ID");
        QSet<double> vistos;
        double suma = 0;
        double maximo = -std::numeric_limits<double>::infinity();
        double minimo = std::numeric_limits<double>::infinity();
        qint64 cuenta = 0;
        for (int f = 0; f < filas; ++f) {
            double v = 0;
            if (!NumeroDeCelda(tabla.ValorEnFila(f, columna), v))
                continue;
            if (distintos) {
                if (vistos.contains(v))
                    continue;
                vistos.insert(v);
            }
            ++cuenta;
            suma += v;
            maximo = std::max(maximo, v);
            minimo = std::min(minimo, v);
        }
        double resultado = 0;
        switch (t.TTipoCalculo) {
        case TQorTipoCalculo::wvSumatorio: resultado = suma; break;
        case TQorTipoCalculo::wvMedia: resultado = cuenta ? suma / double(cuenta) : 0; break;
        case TQorTipoCalculo::wvContador: resultado = double(cuenta); break;
        case TQorTipoCalculo::wvMaximo: resultado = cuenta ? maximo : 0; break;
        case TQorTipoCalculo::wvMinimo: resultado = cuenta ? minimo : 0; break;
        case TQorTipoCalculo::wvNinguno: break;
        }
        // Over the rows in memory integers are written in plain digits (the
        // aggregate query writes them with thousands dots).
        t.SValor = EsTotalEntero(t) ? QString::number(std::llround(resultado)) : FormatearTotal(t, resultado);
    }
    CalcularNumeroDePaginas();
    MostrarTotalesEnFrame(nullptr);
}

void TQorBaseHistoricos::CalcularTotales(const QString &sqlFiltros, const QVariantMap &valores, const QString &sqlAdicional)
{
    InicializarTotales();
    if (!SQL_SELECT_Sumatorios.trimmed().isEmpty()) {
        const QString sql = SQLTotales(sqlFiltros, sqlAdicional);
        if (QuerySumatorios->EjecutaOpen(sql, valores) && !QuerySumatorios->IsEmpty())
            AcumularTotalesDesdeConsulta(*QuerySumatorios);
        QuerySumatorios->Close();
    }
    CalcularNumeroDePaginas();
    MostrarTotalesEnFrame(nullptr);
}

void TQorBaseHistoricos::RecalcularTotales()
{
    if (!BCalcularTotales)
        return;
    if (BRegistrosDesdeConsulta)
        CalcularTotales(SQL_Filtros_Sumatorios, ValoresSQL_Filtros_Sumatorios, QString());
    else
        CalcularTotales(*TKMemRegistros);
}

QString TQorBaseHistoricos::SQLTotales(const QString &sqlFiltros, const QString &sqlAdicional) const
{
    QString sql = SQL_CONSULTA_Sumatorios;
    if (!sqlFiltros.isEmpty())
        sql += sqlFiltros;
    if (!sqlAdicional.trimmed().isEmpty())
        sql += sqlAdicional;
    if (!SQL_GROUP_BY_Sumatorios.trimmed().isEmpty())
        sql += SQL_GROUP_BY_Sumatorios;
    return sql;
}

void TQorBaseHistoricos::AcumularTotalesDesdeConsulta(const TQorQuery &consulta)
{
    AcumularTotalesDesdeFilas(consulta.NombresCampos(), consulta.Filas());
}

void TQorBaseHistoricos::AcumularTotalesDesdeFilas(const QStringList &nombres, const QVector<QVector<QVariant>> &filas)
{
    for (TQorCampoTotal &t : Totales) {
        if (EsCampoCalculado(t.SCampo) || t.TTipoCalculo == TQorTipoCalculo::wvNinguno || !TieneFormaNumerica(t))
            continue;
        int columna = -1;
        for (int i = 0; i < nombres.size(); ++i)
            if (nombres.at(i).compare(t.SAlias, Qt::CaseInsensitive) == 0)
                columna = i;
        if (columna < 0)
            throw EQorExcepcion(QStringLiteral("La consulta de totales no devuelve «%1»").arg(t.SAlias));
        double total = TextoANumero(t.SValor);
        for (const auto &fila : filas) {
            // A database gives numbers, or texts with a decimal point (never display amounts).
            const QVariant &celda = fila.at(columna);
            bool ok = false;
            const double v = celda.isNull() ? 0 : celda.toDouble(&ok);
            if (ok)
                total += v;
        }
        t.SValor = FormatearTotal(t, total);
    }
}

void TQorBaseHistoricos::CalcularNumeroDePaginas()
{
    if (!ParamForm || !ParamForm->HistoricosPaginados || NumeroRegistrosPorPagina <= 0)
        return;
    qint64 registros = 0;
    for (const TQorCampoTotal &t : std::as_const(Totales))
        if (t.SAlias == kTotalNumRegistros || t.SAlias == QLatin1String("id"))
            registros = qint64(std::llround(TextoANumero(t.SValor)));
    INumeroDePaginas = int(registros / NumeroRegistrosPorPagina + (registros % NumeroRegistrosPorPagina ? 1 : 0));
    STextoPosicionPagina = FormatearNumero(0, IPaginaActual) + QStringLiteral(" de ") + FormatearNumero(0, INumeroDePaginas);
    if (!DesPosicionPagina.isEmpty() && Frame)
        Frame->MostrarTexto(DesPosicionPagina, STextoPosicionPagina, true);
}

void TQorBaseHistoricos::AgruparTotalesPor(const QStringList &listaAliasAgrupa)
{
    for (TQorCampoTotal &t : Totales)
        t.BAgruparPorCampo = false;
    for (const QString &alias : listaAliasAgrupa) {
        bool encontrado = false;
        for (TQorCampoTotal &t : Totales) {
            if (t.SAlias == alias) {
                t.BAgruparPorCampo = true;
                encontrado = true;
            }
        }
        if (!encontrado) {
            TQorCampoTotal t;
            t.SCampo = t.SAlias = alias;
            t.TTipoCampo = TQorTipoCampo::wvInteger;
            t.BAgruparPorCampo = true;
            t.BImprimir = false;
            t.IColumna = 0;
            t.TAlineado = TQorAlineado::wvAutoAli;
            t.IAnchoCol = 0;
            t.BAnchoFijo = true;
            t.SValorDefault = QStringLiteral("-1");
            t.TTipoCalculo = TQorTipoCalculo::wvNinguno;
            Totales.append(t);
        }
    }
    GenerarSQLSumatorios();
}

QString TQorBaseHistoricos::ObtenerValorTotal(const QString &nombreCampoTotal) const
{
    QString valor;
    for (const TQorCampoTotal &t : Totales)
        if (t.SAlias == nombreCampoTotal)
            valor = t.SValor;
    return valor;
}

const TListaCamposTotales &TQorBaseHistoricos::TotalesFinales()
{
    CompletarTotales();
    return Totales;
}

bool TQorBaseHistoricos::TotalesPendientes() const { return TimerCargaCamposLinea && TimerCargaCamposLinea->isActive(); }

void TQorBaseHistoricos::CompletarTotales()
{
    if (!TimerCargaCamposLinea || !TimerCargaCamposLinea->isActive())
        return;
    // The timer's own work, at once (it stops the timer).
    DetenerTimerCargaCamposLinea();
    if (AlVencerTimerTotales)
        AlVencerTimerTotales();
}

void TQorBaseHistoricos::AsignarComponenteVisualizadorATotal(const QString &nombreComponente, const QString &nombreCampoTotal)
{
    for (TQorCampoTotal &t : Totales) {
        if (t.SAlias == nombreCampoTotal) {
            t.SComponente = nombreComponente;
            return;
        }
    }
}

void TQorBaseHistoricos::MostrarTotalesEnFrame(TQorFrameListado *frame)
{
    TQorFrameListado *destino = frame ? frame : Frame;
    if (!destino)
        return;
    for (const TQorCampoTotal &t : std::as_const(Totales))
        if (!t.SValor.isEmpty() && !t.SComponente.trimmed().isEmpty())
            destino->MostrarTexto(t.SComponente, t.SValor, false);
}

void TQorBaseHistoricos::AsignarPanelNavegador(const QString &sufijoNavegador)
{
    DesPosicionPagina = QStringLiteral("lbDesPosicionPagina") + sufijoNavegador;
}

// ----------------------------------------------- printed listing columns ---

void TQorBaseHistoricos::CrearTablaImpresoListados()
{
    KMemImpresoListados = new TQorMemTable(this);
    const auto texto = [this](const char *nombre, int tamanyo) {
        KMemImpresoListados->AnyadirColumna(QString::fromLatin1(nombre), TQorTipoCampo::wvString, tamanyo);
    };
    texto("campo", 200);
    texto("imprimir", 10);
    KMemImpresoListados->AnyadirColumna(QStringLiteral("columna"), TQorTipoCampo::wvInteger);
    for (const char *nombre : {"alineado", "calc_alineado", "descripcion", "ancho", "ancho_fijo", "realizar_sumatorio",
                               "imprimir_sumatorio", "columna_sumatorio", "alineado_sumatorio", "descripcion_sumatorio",
                               "ancho_sumatorio", "ancho_fijo_sumatorio"})
        texto(nombre, 200);
    KMemImpresoListados->Open();
    KMemImpresoListados->SetIndexFieldNames(QStringLiteral("columna"));
    KMemImpresoListados->BeforePost = &TQorBaseHistoricos::ImpresoListadosBeforePost;
}

void TQorBaseHistoricos::ImpresoListadosBeforePost(TQorMemTable &tabla)
{
    auto columna = tabla.FieldByName(QStringLiteral("columna"));
    if (columna.IsNull())
        columna.SetAsInteger(tabla.RecordCount() + 1);
    auto imprimir = tabla.FieldByName(QStringLiteral("imprimir"));
    if (imprimir.AsString().trimmed().isEmpty())
        imprimir.SetAsString(QStringLiteral("S"));
    auto alineado = tabla.FieldByName(QStringLiteral("alineado"));
    auto palabra = tabla.FieldByName(QStringLiteral("calc_alineado"));
    static const QStringList letras = {QStringLiteral("I"), QStringLiteral("D"), QStringLiteral("C")};
    static const QStringList palabras = {QStringLiteral("Izquierda"), QStringLiteral("Derecha"), QStringLiteral("Centro")};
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

void TQorBaseHistoricos::OrdenarTablaImpresoListadosPorCodigo(bool ordenar)
{
    KMemImpresoListados->SetIndexFieldNames(ordenar ? QStringLiteral("columna") : QString());
}

void TQorBaseHistoricos::CargarImpresoSobreDataSet(const TLista &listaCampos)
{
    KMemImpresoListados->EmptyDataSet();
    for (PQorCampo c : listaCampos) {
        if (!c || !c->BImprimir)
            continue;
        KMemImpresoListados->Append();
        KMemImpresoListados->FieldByName(QStringLiteral("imprimir")).SetAsString(QStringLiteral("S"));
        KMemImpresoListados->FieldByName(QStringLiteral("columna")).SetAsInteger(c->IColumna);
        KMemImpresoListados->FieldByName(QStringLiteral("campo")).SetAsString(c->SAlias);
        KMemImpresoListados->FieldByName(QStringLiteral("descripcion")).SetAsString(c->SDescCol);
        KMemImpresoListados->FieldByName(QStringLiteral("ancho")).SetAsString(FormatearNumero(2, c->IAnchoCol));
        KMemImpresoListados->FieldByName(QStringLiteral("ancho_fijo"))
            .SetAsString(c->BAnchoFijo ? QStringLiteral("S") : QStringLiteral("N"));
        QString alineado;
        switch (c->TAlineado) {
        case TQorAlineado::wvDerecha: alineado = QStringLiteral("D"); break;
        case TQorAlineado::wvIzquierda: alineado = QStringLiteral("I"); break;
        case TQorAlineado::wvCentro: alineado = QStringLiteral("C"); break;
        case TQorAlineado::wvAutoAli: break;
        }
        if (!alineado.isEmpty())
            KMemImpresoListados->FieldByName(QStringLiteral("alineado")).SetAsString(alineado);
        KMemImpresoListados->Post();
    }
}

bool TQorBaseHistoricos::ConfigurarImpresoDesdeXML(const TLista &, const QString &, bool) { return false; }

void TQorBaseHistoricos::GuardarImpresoSobreXML(const TLista &, const QString &)
{
    if (!ParamForm || ParamForm->Rutas.Listados.isEmpty())
        return;
    QDir().mkpath(QDir(ParamForm->Rutas.Listados).filePath(QStringLiteral("personalizados")));
}
