#include "QorCargaComboBox.h"

#include "QorComboBox.h"
#include "QorListaPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

TQorCargaComboBox::TQorCargaComboBox(QObject *AOwner, TQorParametros *GParamForm)
    : QObject(AOwner), QueryConsultas(std::make_unique<TQorQuery>(GParamForm ? GParamForm->Conexion : nullptr)),
      Parametro(GParamForm)
{
}

TQorCargaComboBox::~TQorCargaComboBox() = default;

void TQorCargaComboBox::Liberar()
{
    QueryConsultas.reset();
    delete this;
}

void TQorCargaComboBox::CargarComboBox(TQorTipoCargaCombo GTipoCarga, TQorComboBox *GComboBox, int GidActual)
{
    ComboBox = GComboBox;
    TTipoCarga = GTipoCarga;
    if (!ComboBox)
        return;
    if (VaciarCombo)
        ComboBox->Vaciar();
    AnadirPrimerosRegistros();
    CargarRegistros();
    if (GidActual != kIdMantenerSeleccion)
        ComboBox->PosicionaEnRegistro(GidActual);
}

void TQorCargaComboBox::AnadirPrimerosRegistros()
{
    if (BPrimerRegistro)
        ComboBox->AddRegistro(STextoPrimero, IidPrimero, BFiltraPrimero);
    if (BRegistroAsignado)
        ComboBox->AddRegistro(QStringLiteral("ASIGNADO"), kIdAsignado, true);
    if (BRegistroSinAsignar)
        ComboBox->AddRegistro(QStringLiteral("SIN ASIGNAR"), kIdSinAsignar, true);
}

void TQorCargaComboBox::CargarRegistros()
{
    switch (TTipoCarga) {
    case wvCCB_Usuarios:
        break;
    case wvCCB_EmpresasUsuario:
        AnadirFilas(QStringLiteral(" SELECT e.id id, e.nombre nombre     FROM empresas e                  INNER JOIN "
                                   "usuarios_empresas ue      ON ue.ref_empresa = e.id       WHERE ue.ref_usuario = "
                                   ":ref_usuario"),
                    QStringLiteral("nombre"), {{QStringLiteral("ref_usuario"), Parametro ? Parametro->idUsuario : 0}});
        break;
    case wvCCB_Series:
        CargarSeries();
        break;
    case wvCBB_ArticuloEstados:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion          FROM articulos_estados     ORDER BY descripcion DESC "),
                    QStringLiteral("descripcion"));
        break;
    case wvCBB_Proveedores:
        AnadirFilas(QStringLiteral(" SELECT id, nombre        FROM proveedores      ORDER BY nombre DESC "),
                    QStringLiteral("nombre"));
        break;
    case wvCCB_Almacenes:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM almacenes         ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_Tallas:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM tallas         ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_Colores:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM colores           ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_TPV_Cajas:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM tpv_cajas           ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_Tipo_Pagos:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM tipo_pagos        ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_Periodicidades:
        CargarPeriodicidades();
        break;
    case wvCCB_Tipo_Gastos:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM tipo_gastos       ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCBB_Cuentas_Correo:
        CargarCuentasCorreo();
        break;
    case wvCBB_Textos_Parametizables_EMail:
        // The fields an e-mail template can name; the id means nothing here.
        for (const char *campo : {"nombre_empresa", "mes_actual", "mes_registro", "numero_registro", "nombre_cliente",
                                  "direccion_cliente"})
            ComboBox->AddRegistro(QString::fromLatin1(campo), 1, true);
        break;
    case wvCBB_Tipo_Plantillas_EMail:
        ComboBox->AddRegistro(QStringLiteral("PRESUPUESTOS"), 1, true);
        ComboBox->AddRegistro(QStringLiteral("ALBARANES"), 2, true);
        ComboBox->AddRegistro(QStringLiteral("FACTURAS"), 3, true);
        break;
    case wvCBB_Plantillas_EMail:
        CargarPlantillasEMails();
        break;
    case wvCBB_Locales:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM locales           ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCBB_Mesas_Locales:
        CargarMesasLocales();
        break;
    case wvCBB_Impresoras_Tickets:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion       FROM impresoras_tickets   ORDER BY descripcion     "),
                    QStringLiteral("descripcion"));
        break;
    case wvCBB_Formato_Impreso_Etiquetas:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion      FROM formato_etiquetas   ORDER BY descripcion    "),
                    QStringLiteral("descripcion"));
        break;
    case wvCCB_Tarifas:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion    FROM tarifas           ORDER BY descripcion  "),
                    QStringLiteral("descripcion"));
        break;
    case wvCBB_Impresoras_Comandas:
        AnadirFilas(QStringLiteral(" SELECT id, descripcion        FROM impresoras_comandas   ORDER BY descripcion      "),
                    QStringLiteral("descripcion"));
        break;
    }
}

bool TQorCargaComboBox::Abrir(const QString &sql, const QVariantMap &valores)
{
    Cadena = sql;
    return QueryConsultas->EjecutaOpen(Cadena, valores) && !QueryConsultas->IsEmpty();
}

void TQorCargaComboBox::AnadirFilas(const QString &sql, const QString &campoTexto, const QVariantMap &valores)
{
    if (!Abrir(sql, valores))
        return;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next())
        ComboBox->AddRegistro(QueryConsultas->FieldByName(campoTexto).AsString(),
                              QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger(), true);
}

void TQorCargaComboBox::CargarSeries()
{
    if (!Abrir(QStringLiteral(" SELECT *         FROM series ")))
        return;
    int idPredeterminada = -1;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next()) {
        const int id = QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger();
        ComboBox->AddRegistro(QueryConsultas->FieldByName(QStringLiteral("descripcion")).AsString(), id, true);
        if (QueryConsultas->FieldByName(QStringLiteral("predeterminada")).AsInteger() == 1)
            idPredeterminada = id;
    }
    if (idPredeterminada > 0)
        ComboBox->PosicionaEnRegistro(idPredeterminada);
}

void TQorCargaComboBox::CargarPeriodicidades()
{
    if (!Abrir(QStringLiteral(" SELECT *                            FROM periodicidades              ORDER BY tipo ASC, "
                              "cantidad ASC ")))
        return;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next()) {
        auto *campos = new TQorCamposComboBox(ComboBox);
        campos->Filtrar = true;
        campos->Texto = QueryConsultas->FieldByName(QStringLiteral("descripcion")).AsString();
        campos->id = QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger();
        // The periodicity's kind (days, months) travels in ref_tipoporcen.
        campos->ref_tipoporcen = QueryConsultas->FieldByName(QStringLiteral("tipo")).AsInteger();
        ComboBox->AddObjeto(campos);
    }
}

void TQorCargaComboBox::CargarCuentasCorreo()
{
    if (!Abrir(QStringLiteral(" SELECT id, descripcion, direccion    FROM cuentas_correo               WHERE 1 = 1       "
                              "               ")
               + SFiltrosExternos + QStringLiteral("  ORDER BY descripcion             ")))
        return;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next())
        ComboBox->AddRegistro(QueryConsultas->FieldByName(QStringLiteral("descripcion")).AsString() + QStringLiteral(" <")
                                  + QueryConsultas->FieldByName(QStringLiteral("direccion")).AsString()
                                  + QStringLiteral(">"),
                              QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger(), true);
}

void TQorCargaComboBox::CargarMesasLocales()
{
    // Every table, also one not yet placed in a room (its room part is empty).
    if (!Abrir(QStringLiteral(" SELECT m.id id, m.descripcion descripcion, l.id id_local, l.descripcion descripcion_local "
                              "   FROM locales_mesas m      LEFT JOIN locales l    ON l.id = m.ref_local "
                              "  ORDER BY l.descripcion, m.descripcion ")))
        return;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next())
        ComboBox->AddRegistro(QueryConsultas->FieldByName(QStringLiteral("descripcion")).AsString() + QStringLiteral(" - ")
                                  + QueryConsultas->FieldByName(QStringLiteral("descripcion_local")).AsString(),
                              QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger(), true);
}

void TQorCargaComboBox::CargarPlantillasEMails()
{
    std::unique_ptr<IQorListaPlantillasEMails> lista = CrearListaPlantillasEMails(Parametro);
    lista->EjecutaConsulta(-1);
    TQorMemTable *filas = lista->Registros();
    if (!filas || filas->IsEmpty())
        return;
    for (filas->First(); !filas->Eof(); filas->Next())
        ComboBox->AddRegistro(filas->FieldByName(QStringLiteral("descripcion")).AsString(),
                              filas->FieldByName(QStringLiteral("id")).AsInteger(), true);
}
