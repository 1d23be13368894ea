// Small operations of TQorGMaestroDetalle around a saved document: restaurant
// tables, removing a line, copies, the edit lock, what a screen may still
// change and the supporting document. All of them work on the object in
// memory; only the lock rows reach the database before the save.

#include "QorGMaestroDetalle.h"

#include "QorParametros.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kErrNoRutaAdjunto = QStringLiteral("Err_NoRutaAdjunto");
const QString kErrNoExisteJustificante = QStringLiteral("Err_NoExisteJustificante");
const QString kErrFueraDeDocumentos = QStringLiteral("Err_JustificanteFueraDeDocumentos");
const QString kMensajeCobrado = QStringLiteral("No es posible modificar las lineas de un registro cobrado parcial o totalmente ");

bool EstaVacia(TQorMemTable &t, const char *columna)
{
    const TQorCampoMem campo = t.FieldByName(QLatin1String(columna));
    return campo.IsNull() || campo.AsString().isEmpty();
}

QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// The documents folder as it really is on disk (links resolved), with a
// trailing "/"; empty when it does not exist.
QString CarpetaDocumentosReal(const QString &documentos)
{
    const QString real = QFileInfo(documentos).canonicalFilePath();
    return real.isEmpty() ? QString() : ConBarra(real);
}

// Whether the path names a regular file inside the folder (links resolved,
// so a link pointing outside does not count).
bool EsArchivoDentroDe(const QString &ruta, const QString &carpetaReal)
{
    if (carpetaReal.isEmpty())
        return false;
    const QFileInfo info(ruta);
    const QString real = info.canonicalFilePath();
    return !real.isEmpty() && info.isFile() && real.startsWith(carpetaReal);
}

} // namespace

// ------------------------------------------------------------ edit lock ---

void TQorGMaestroDetalle::Liberar()
{
    bloqueo_->Liberar();
    TPSBaseRegistros::Liberar();
}

bool TQorGMaestroDetalle::Bloqueado()
{
    return IId.IValor > 0 && bloqueo_->BloqueadoPorOtroUsuario(IId.IValor);
}

void TQorGMaestroDetalle::BloquearRegistro()
{
    if (IId.IValor > 0)
        bloqueo_->Tomar(IId.IValor);
}

void TQorGMaestroDetalle::Desbloquear(bool GForzarDesbloqueo)
{
    if (IId.IValor > 0)
        bloqueo_->Quitar(IId.IValor, GForzarDesbloqueo);
}

// ---------------------------------------------------- restaurant tables ---

bool TQorGMaestroDetalle::InsertarMesa(int GRef_Mesa)
{
    Mensajes.clear();
    if (GRef_Mesa <= 0)
        return true;
    TQorMemTable &t = *Mesas;
    if (!t.IsEmpty()) {
        const TQorBookmark actual = t.GetBookmark();
        bool repetida = false;
        t.DisableControls();
        for (t.First(); !t.Eof() && !repetida; t.Next())
            repetida = t.FieldByName(QStringLiteral("ref_mesa")).AsInteger() == GRef_Mesa;
        if (t.BookmarkValid(actual))
            t.GotoBookmark(actual);
        t.EnableControls();
        if (repetida) {
            Mensajes << QStringLiteral("La mesa indicada ya habia sido insertada");
            return false;
        }
    }
    t.Append();
    t.FieldByName(QStringLiteral("id")).SetAsInteger(-1);
    t.FieldByName(QStringLiteral("ref_cabecera")).SetAsInteger(IId.IValor);
    t.FieldByName(QStringLiteral("ref_mesa")).SetAsInteger(GRef_Mesa);
    t.FieldByName(QStringLiteral("mesa_descripcion"))
        .SetAsString(ParamForm->ObtenerValorStringDeTabla(GRef_Mesa, QStringLiteral("locales_mesas"), QStringLiteral("descripcion")));
    t.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
    t.Post();
    return true;
}

bool TQorGMaestroDetalle::EliminarMesa(int GRef_Mesa)
{
    Mensajes.clear();
    Errores.clear();
    TQorMemTable &t = *Mesas;
    if (GRef_Mesa < 1 || t.IsEmpty())
        return false;
    t.DisableControls();
    const int actual = t.FieldByName(QStringLiteral("ref_mesa")).AsInteger();
    bool encontrada = false;
    if (t.Locate(QStringLiteral("ref_mesa"), GRef_Mesa)) {
        MarcarRegistroTablaEnMemoriaComoEliminado(&t, 0);
        encontrada = true;
    }
    if (!t.Locate(QStringLiteral("ref_mesa"), actual))
        t.First();
    t.EnableControls();
    return encontrada;
}

// ----------------------------------------------------------------- lines ---

bool TQorGMaestroDetalle::EliminarLinea()
{
    Mensajes.clear();
    if (Lineas->IsEmpty())
        return false;
    if (!ForzarActualizarLineas && Lineas->FieldByName(QStringLiteral("ref_linea_destino")).AsInteger() >= 0 &&
        !EstaVacia(*Lineas, "ref_linea_destino")) {
        Mensajes << QStringLiteral("No se puede eliminar una linea exportada");
        return false;
    }
    const TQorEstadoMemTable estado = Lineas->State();
    if (estado == TQorEstadoMemTable::Insercion) {
        Lineas->Cancel();   // a line still being typed was never stored
    } else {
        if (estado == TQorEstadoMemTable::Edicion)
            Lineas->Cancel();
        // A row never stored goes at once; a stored one waits for the save.
        if (Lineas->FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("I"))
            Lineas->Delete();
        else
            MarcarRegistroTablaEnMemoriaComoEliminado(Lineas, 0);
    }
    CalcularTotales();
    return true;
}

// ------------------------------------------------------------------ copy ---

bool TQorGMaestroDetalle::DuplicarRegistro(int GidRegistro)
{
    if (GidRegistro < 1)
        return false;
    CargarRegistro(GidRegistro);
    bloqueo_->Soltar();   // the source stays free for other stations
    BloqueadoPorOtro = false;

    if (IId.IValor > 0) {
        IId.IValor = -1;
        SWhereUpdate.clear();
        DFecha.DValor = QDate::currentDate();
        DFecha_Original.DValor = DFecha.DValor;
        for (TQorCampo *c : {&ICobrado, &IExportado, &IAutorizado, &IFinalizado, &IComensales})
            c->IValor = 0;
        for (TQorCampo *c : {&IRef_Remesa, &INumero, &IAnyo, &IRef_TPV_Caja, &IRef_Local, &IRef_UsuarioCierre})
            c->IValor = -1;
        SCodigo.SValor.clear();
        SCodigo_Original.SValor.clear();
        conceptos_->Empezar(QString());
        IRef_Usuario.IValor = ParamForm->idUsuario;
        // A new document has no stored amounts to compare with.
        for (TQorCampo *c : {&FImporte_Bruto_Dec_Orig, &FImporte_Iva_Dec_Orig, &FImporte_Neto_Dec_Orig,
                             &FImporte_Coste_Dec_Orig, &FImporte_Cobrado_Dec_Orig})
            c->FValor = 0;
        Recibos->EmptyDataSet();
        Provisiones->EmptyDataSet();

        const bool recalcular = std::exchange(BRecalcularTotales, false);
        TQorMemTable &l = *Lineas;
        l.DisableControls();
        QVector<TQorBookmark> marcas;
        for (l.First(); !l.Eof(); l.Next())
            marcas << l.GetBookmark();
        for (const TQorBookmark &marca : marcas) {
            if (!l.GotoBookmark(marca))
                continue;
            l.Edit();
            l.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
            for (const char *columna : {"id", "origen", "ref_cabecera_origen", "ref_linea_origen", "destino",
                                        "ref_cabecera_destino", "ref_linea_destino"})
                l.FieldByName(QLatin1String(columna)).SetAsInteger(-1);
            l.FieldByName(QStringLiteral("cantidad_importada_dec")).SetAsFloat(0);
            // Nothing of the copy has moved stock yet: its save moves it all.
            l.FieldByName(QStringLiteral("calc_movimiento_stock_dec_original")).SetAsFloat(0);
            l.Post();
        }
        l.First();
        l.EnableControls();

        // Restaurant tables are not copied: a table is taken by the order on
        // it, and the copy's rows would still point at the source's.
        Mesas->EmptyDataSet();
        BRecalcularTotales = recalcular;
        CalcularTotales();
        GenerarProvisiones();
    }
    AsignaDescripcionExportacion();
    CargarDatosEnFormulario();
    return true;
}

// ------------------------------------------------- what may be changed ---

bool TQorGMaestroDetalle::PermiteModificar()
{
    Errores.clear();
    if (ICobrado.IValor <= 0)
        return true;
    InsertarError(kMensajeCobrado);
    return false;
}

bool TQorGMaestroDetalle::PermiteModificarCliente()
{
    Mensajes.clear();
    if (ICobrado.IValor <= 0)
        return true;
    if (IRef_Cliente.IValor > 0)
        Mensajes << QStringLiteral("No es posible cambiar el cliente de un registro cobrado parcial o totalmente");
    else if (IRef_Proveedor.IValor > 0)
        Mensajes << QStringLiteral("No es posible cambiar el proveedor de un registro cobrado parcial o totalmente");
    return false;
}

bool TQorGMaestroDetalle::PermiteModificarLinea()
{
    Errores.clear();
    if (Lineas->IsEmpty())
        return true;
    const int tipo = static_cast<int>(TTipoMaestroDetalle);
    const bool sinDestinoPasa = tipo != 4 && tipo != 9;   // orders and stock movements test every line
    if (sinDestinoPasa && EstaVacia(*Lineas, "destino"))
        return true;
    if (Lineas->FieldByName(QStringLiteral("destino")).AsInteger() >= 0 && !EstaVacia(*Lineas, "destino")) {
        InsertarError(QStringLiteral("No es posible modificar las lineas exportadas"));
        return false;
    }
    if (ICobrado.IValor >= 1) {
        InsertarError(kMensajeCobrado);
        return false;
    }
    return true;
}

QString TQorGMaestroDetalle::PermiteModificarCosteLinea(int /*GidCabOrigen*/)
{
    // Document lines carry no settlement: their cost can always be changed.
    return {};
}

// -------------------------------------------------- supporting document ---

QString TQorGMaestroDetalle::AdjuntarJustificante(const QString &GRutaJustificante)
{
    if (GRutaJustificante.isEmpty())
        return kErrNoRutaAdjunto;
    const QString carpeta = CarpetaDocumentosReal(ParamForm->Rutas.Documentos);
    if (!EsArchivoDentroDe(GRutaJustificante, carpeta))
        return kErrFueraDeDocumentos;
    const QFileInfo info(QFileInfo(GRutaJustificante).canonicalFilePath());
    SRutaJustificante.SValor = ConBarra(info.absolutePath());
    SJustificante.SValor = info.fileName();
    // Stored relative to the documents folder, so that it is found again.
    SSubCarpeta.SValor = SRutaJustificante.SValor.mid(carpeta.size());
    return {};
}

QString TQorGMaestroDetalle::EliminarJustificante()
{
    SJustificante.SValor.clear();
    return {};
}

QString TQorGMaestroDetalle::RutaCompletaJustificante() const
{
    const QString nombre = SJustificante.SValor.trimmed();
    if (nombre.isEmpty())
        return {};
    const QString ruta = ConBarra(SRutaJustificante.SValor.trimmed()) + nombre;
    if (!EsArchivoDentroDe(ruta, CarpetaDocumentosReal(ParamForm->Rutas.Documentos)))
        return {};
    return QFileInfo(ruta).canonicalFilePath();
}

QString TQorGMaestroDetalle::VisualizarJustificante()
{
    const QString nombre = SJustificante.SValor.trimmed();
    const QString carpeta = SRutaJustificante.SValor.trimmed();
    if (nombre.isEmpty() || carpeta.isEmpty())
        return {};
    const QString ruta = QDir::cleanPath(ConBarra(carpeta) + nombre);
    const QString documentos = ConBarra(QDir::cleanPath(ParamForm->Rutas.Documentos));
    if (documentos.size() <= 1 || !ruta.startsWith(documentos))
        return kErrFueraDeDocumentos;
    if (!QFileInfo::exists(ruta))
        return kErrNoExisteJustificante;
    if (RutaCompletaJustificante().isEmpty())
        return kErrFueraDeDocumentos;
    return {};
}
