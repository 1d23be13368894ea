// The till's document operations: the list of the documents of a kind, one
// document with its lines and tables, saving a document (the till's ticket
// or the waiter's order, with an optional payment), the tables of a venue
// and the cash days. They drive the document engine; its checks and locks
// apply as on the desktop.
#include "ws_corvenaImpl.h"
#include "QorAyudasServicio.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorEnviosSinRespuesta.h"
#include "QorHCajasDiarias.h"
#include "QorHMaestroDetalle.h"
#include "QorImportesEnColumnas.h"
#include "QorMemTable.h"
#include "QorNumeroExacto.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <QHash>
#include <QSet>

using namespace ayudas_servicio;

namespace {

const QString kErrorTipoRegistro = QStringLiteral("No existe el tipo de registro con identificador ");
const QString kErrorNoEncontrado = QStringLiteral("No se ha encontrado el registro con identificador: ");
const QString kConceptoPagoTPV = QStringLiteral("PAGO DESDE EL TPV");

QDate LeerFecha(const QString &texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

QDateTime FechaHora(const QDate &fecha) { return fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : QDateTime(); }

// What the refusal of each figure the till sends says first.
const QString kLineaNoAceptada = QStringLiteral("No se puede aceptar la línea");
const QString kDocumentoNoAceptado = QStringLiteral("No se puede aceptar el documento");
const QString kPagoNoAceptado = QStringLiteral("No se puede aceptar el pago");

// A line's price or quantity of the request, written with its company's
// decimals before the document takes it (a quantity of 0,125 is 0,13 with
// two, 0,125 with three), so that every figure of the line, its cost and
// profit too, comes from the figures stored. False, with the reason in
// `errores`, when it is no number, or when so written it is longer than its
// column: the refusal names the field (`campo`) and the figure as sent.
bool CifraDeLinea(const QString &texto, int decimales, const QString &tablaLineas, const char *columna,
                  const char *campo, QString &resultado, QString &errores)
{
    if (!Importe2(texto, resultado, errores, kLineaNoAceptada, QLatin1String(campo)))
        return false;
    resultado = FormatearTextoNumero(texto, decimales);
    const QString rechazo = CifraDeLineaQueNoCabe(tablaLineas, QLatin1String(columna), resultado, texto.trimmed());
    if (rechazo.isEmpty())
        return true;
    errores += QLatin1Char(' ') + rechazo;
    return false;
}

// A figure of the header the till sends (a discount, a retention), written
// with two decimals as the document keeps it (`escrito`, what is stored):
// false, with the reason, when it is no number, or when so written it is
// longer than its column (the refusal names it). Every digit is read, so a
// figure of any length is one; blank is zero.
bool CifraDeCabecera(const QString &texto, const QString &tabla, const char *columna, QString &escrito,
                     QString &errores)
{
    if (!Importe2(texto, escrito, errores, kDocumentoNoAceptado, QLatin1String(columna)))
        return false;
    const QString rechazo = CifraDeCabeceraQueNoCabe(tabla, QLatin1String(columna), escrito, texto.trimmed());
    if (rechazo.isEmpty())
        return true;
    errores += QLatin1Char(' ') + rechazo;
    return false;
}

// The payment the till took, written with two decimals as its receipt keeps
// it (`escrito`): false, with the reason, when it is no number or is past
// what the receipt's amount holds (named whatever its length: the document
// could not even compute one of 31 digits).
bool PagoDelTPV(const QString &texto, const QString &tablaRecibos, QString &escrito, QString &errores)
{
    if (!Importe2(texto, escrito, errores, kPagoNoAceptado, QStringLiteral("importe")))
        return false;
    const QString rechazo =
        ImporteEscritoQueNoCabe(tablaRecibos.isEmpty() ? QStringLiteral("documento_recibos") : tablaRecibos,
                                QStringLiteral("importe"), escrito, texto.trimmed(), kPagoNoAceptado);
    if (rechazo.isEmpty())
        return true;
    errores += QLatin1Char(' ') + rechazo;
    return false;
}

// The series a new document of the till is numbered in. One the till names
// must be kept in `series`: numbered in a series nobody keeps, a ticket
// would take the codes of another series' tickets. None named (-1, the
// program's none, or 0, which a blank sends too) is the default series,
// where a new document starts on the desktop; without a default one the
// document has no series (-1), as the desktop stores it. False, with the
// reason naming the series, when the one named does not exist.
bool SerieDelDocumento(TQorConnection *conexion, int pedida, int &serie, QString &errores)
{
    TQorQuery q(conexion);
    if (pedida == 0 || pedida == -1) {
        serie = q.EjecutaOpen(QStringLiteral("SELECT id FROM series WHERE predeterminada = 1 ORDER BY id"))
                    ? q.FieldByName(QStringLiteral("id")).AsInteger()
                    : -1;
        return true;
    }
    if (pedida > 0 && q.EjecutaOpen(QStringLiteral("SELECT id FROM series WHERE id = :id"), {{QStringLiteral("id"), pedida}})) {
        serie = pedida;
        return true;
    }
    errores += QStringLiteral(" No existe la serie con identificador %1").arg(pedida);
    return false;
}

// The warehouse of a line the till sends (`numero`, counted from 1), as the
// document keeps it. One the till names must be kept in `almacenes`
// (`existentes` remembers those looked up). None (-1, or 0, which a blank
// sends too) is -1: the document gives the line the only warehouse there is,
// or stores it without moving stock, and its save says which lines did not
// (a notice the till gets). False, with the reason naming the warehouse and
// the line, when the one named does not exist.
bool AlmacenDeLinea(TQorConnection *conexion, int pedido, int numero, QHash<int, bool> &existentes, int &almacen,
                    QString &errores)
{
    if (pedido == 0 || pedido == -1) {
        almacen = -1;
        return true;
    }
    if (pedido > 0 && !existentes.contains(pedido)) {
        TQorQuery q(conexion);
        existentes.insert(pedido, q.EjecutaOpen(QStringLiteral("SELECT id FROM almacenes WHERE id = :id"),
                                                {{QStringLiteral("id"), pedido}}));
    }
    if (pedido > 0 && existentes.value(pedido)) {
        almacen = pedido;
        return true;
    }
    errores += QStringLiteral(" No existe el almacén con identificador %1 (línea %2)").arg(pedido).arg(numero);
    return false;
}

QString Texto(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsString(); }
int Entero(TQorMemTable &t, const char *columna) { return t.FieldByName(QLatin1String(columna)).AsInteger(); }

const QString kErrorEmpresaAjena = QStringLiteral(" La empresa indicada no es una de las empresas del usuario");

// The company and venue filters of a list request (each when it is an id
// above 0); false, with nothing filtered by company, when `empresaDelUsuario`
// refuses the company asked for.
template <class Filtros, class Comprobacion>
bool FiltrarEmpresaYLocal(const TQorFiltroRegistroBase &pedido, Filtros &f, Comprobacion empresaDelUsuario)
{
    int numero = 0;
    if (LeerEntero(pedido.Ref_Empresa, numero) && numero > 0) {
        if (!empresaDelUsuario(numero))
            return false;
        f.IRef_Empresa.Activar(numero);
    }
    if (LeerEntero(pedido.Ref_Local, numero) && numero > 0)
        f.IRef_Local.Activar(numero);
    return true;
}

const QString kEnvioAnteriorGuardado = QStringLiteral(
    " El documento ya se había guardado con el envío anterior, que se quedó sin respuesta, y este envío es otro: no se "
    "ha guardado. Vuelva a abrir el documento para seguir con él.");

enum class TEnvioAnterior { Seguir, YaGuardado, Rechazado };

// An earlier ticket of this document (a stored one's, or the same new
// ticket) that the till may not know the outcome of: found out before this
// one writes anything. The same ticket sent again, once the earlier one is
// stored, is stored already; another ticket of a stored document sent
// before the till knew is refused (it would repeat the earlier one's new
// lines and payment). A change whose outcome is still unknown goes on with
// its token: it cannot be stored twice. The reason of a refusal goes to
// `errores`.
TEnvioAnterior ResolverEnvioAnterior(TQorGMaestroDetalle &doc, const TQorEnviosSinRespuesta &envios,
                                     const QString &clave, const QByteArray &huella, QString &errores)
{
    const std::optional<TQorEnviosSinRespuesta::TEnvio> anterior = envios.Buscar(clave);
    if (!anterior)
        return TEnvioAnterior::Seguir;
    if (anterior->Token.isEmpty()) {
        // Stored, and the till was answered so: only the same ticket again
        // is that one.
        if (anterior->Huella == huella)
            return TEnvioAnterior::YaGuardado;
        envios.Olvidar(clave);
        return TEnvioAnterior::Seguir;
    }
    doc.RetomarCambio(anterior->Token);
    if (doc.IId.IValor <= 0)
        return TEnvioAnterior::Seguir;   // the same new ticket: its save finds out first
    switch (doc.ResolverCambioPendiente()) {
    case TPSBaseRegistros::TCambioPendiente::Parar:
        AnyadirLineas(errores, doc.Errores);
        return TEnvioAnterior::Rechazado;
    case TPSBaseRegistros::TCambioPendiente::Seguir:
        envios.Olvidar(clave);
        return TEnvioAnterior::Seguir;
    case TPSBaseRegistros::TCambioPendiente::Guardado:
        break;
    }
    envios.Anotar(clave, {anterior->Huella, QString()});
    if (anterior->Huella == huella)
        return TEnvioAnterior::YaGuardado;
    errores += kEnvioAnteriorGuardado;
    return TEnvioAnterior::Rechazado;
}

// What the next call must know of this save: a stored document's ticket
// stored (the same ticket again is that one), or an outcome still unknown
// (found out first, with its token); otherwise nothing.
void AnotarEnvio(const TQorGMaestroDetalle &doc, bool guardado, bool nuevo, const TQorEnviosSinRespuesta &envios,
                 const QString &clave, const QByteArray &huella)
{
    if (guardado && !nuevo)
        envios.Anotar(clave, {huella, QString()});
    else if (!guardado && doc.Cambio.Pendiente())
        envios.Anotar(clave, {huella, doc.Cambio.Texto()});
    else
        envios.Olvidar(clave);
}

} // namespace

bool Tws_corvena::EmpresaDelUsuario(int empresa)
{
    if (empresa <= 0 || Parametros->TieneAccesoAEmpresa(empresa))
        return true;
    SErrores += kErrorEmpresaAjena;
    return false;
}

int Tws_corvena::EmpresaDeFila(const QString &tabla, int id)
{
    // The table's name is the program's own (the kind's header table).
    TQorQuery q(Parametros->Conexion);
    if (tabla.isEmpty() || !q.EjecutaOpen(QStringLiteral("SELECT ref_empresa FROM ") + tabla + QStringLiteral(" WHERE id = :id"),
                                          {{QStringLiteral("id"), id}}))
        return 0;
    return q.FieldByName(QStringLiteral("ref_empresa")).AsInteger();
}

// ------------------------------------------------------- document list ---

TQorResultadoListadoMaestroDetalle Tws_corvena::GetListadoMaestroDetalle(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoMaestroDetalle>([&](TQorResultadoListadoMaestroDetalle &r) {
        int codigo = 0;
        if (!LeerEntero(GFiltros.Tipo, codigo))
            codigo = 0;
        TQorTipoMaestroDetalle tipo;
        if (!TipoDeCodigo(codigo, tipo)) {
            SErrores += kErrorTipoRegistro + GFiltros.Tipo;
            return;
        }
        if (!EnterosCaben({{"Ref_Empresa", GFiltros.Ref_Empresa}, {"Ref_Local", GFiltros.Ref_Local},
                           {"Estado", GFiltros.Estado}},
                          kFiltroNoAplicable, SErrores))
            return;
        TQorHistoricoMaestroDetalle lista(nullptr, Parametros, tipo, nullptr);
        Liberador<TQorHistoricoMaestroDetalle> liberar{lista};
        lista.SetCalcularTotales(false);
        lista.BResultadoPaginado = false;
        lista.FilasCargaEnParalelo = 0; // one connection per call inside the server
        TFiltrosConsultaMaestroDetalle &f = *lista.Filtros;
        if (!FiltrarEmpresaYLocal(GFiltros, f, [this](int empresa) { return EmpresaDelUsuario(empresa); }))
            return;
        const QDate fecha = LeerFecha(GFiltros.Fecha);
        if (GFiltros.FiltrarPorFecha && fecha.isValid()) {
            f.DDesdeFecha.Activar(fecha);
            f.DHastaFecha.Activar(fecha);
        }
        int numero = 0;
        if (LeerEntero(GFiltros.Estado, numero) && numero >= 0) {
            f.IFinalizado.Activar(numero);
        }
        const QString nombre = GFiltros.Descripcion.trimmed();
        if (!nombre.isEmpty()) {
            f.SCliente_Nombre.Activar(nombre);
        }
        lista.EjecutaConsulta(-1);
        if (!ListadoLeido(lista.Errores, QStringLiteral("documentos")))
            return;
        const TCamposConsultaMaestroDetalle &c = *lista.Campos;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next()) {
            TQorDatosDocumentoServicio d;
            d.Id = c.IId.IValor;
            d.Tipo_Registro = codigo;
            d.Fecha = FechaHora(c.DFecha.DValor);
            d.Codigo = c.SCodigo.SValor;
            d.Cliente_Nombre = c.SCliente_Nombre.SValor;
            d.Descripion_Mesas = c.SDescripcion_Mesas.SValor;
            d.Finalizado = c.IFinalizado.IValor;
            d.Importe = c.SImporte_Neto.SValor;
            d.Importe_Pagado = c.SImporte_Cobrado.SValor;
            r.ListadoMaestroDetalle.append(d);
        }
    });
}

// --------------------------------------------------------- one document ---

TQorResultadoMaestroDetalle Tws_corvena::GetMaestroDetalle(int GTipo, int GidMaestroDetalle)
{
    TQorTipoMaestroDetalle tipo;
    if (!TipoDeCodigo(GTipo, tipo))
        return Rechazado<TQorResultadoMaestroDetalle>(kErrorTipoNoValido);
    return Marco<TQorResultadoMaestroDetalle>(
        [&](TQorResultadoMaestroDetalle &r) {
            TQorGMaestroDetalle doc(nullptr, Parametros, tipo);
            Liberador<TQorGMaestroDetalle> liberar{doc};
            doc.CargarRegistro(GidMaestroDetalle);
            if (doc.IId.IValor <= 0) {
                SErrores += kErrorNoEncontrado + QString::number(GidMaestroDetalle);
                return;
            }
            if (!EmpresaDelUsuario(doc.Datos().IRef_Empresa.IValor))
                return;
            const TQorDatosMaestroDetalle &D = doc.Datos();
            TQorDatosDocumentoServicio d;
            d.Id = doc.IId.IValor;
            d.Ref_Usuario = D.IRef_Usuario.IValor;
            d.Ref_Empresa = D.IRef_Empresa.IValor;
            d.Ref_Cliente = D.IRef_Cliente.IValor;
            d.Ref_Serie = D.IRef_Serie.IValor;
            d.Ref_Tarifa = D.IRef_Tarifa.IValor;
            d.Ref_TPV_Caja = D.IRef_TPV_Caja.IValor;
            d.Ref_Local = D.IRef_Local.IValor;
            d.Comensales = D.IComensales.IValor;
            d.Ref_Tipo_Pago = D.IRef_Forma_Pago.IValor;
            d.Finalizado = D.IFinalizado.IValor;
            d.Fecha = FechaHora(D.DFecha.DValor);
            d.Codigo = D.SCodigo.SValor;
            d.Cliente_Nombre = D.SCliente_Nombre.SValor;
            d.Importe = D.SImporte_Neto.SValor;
            d.Importe_Pagado = D.SImporte_Cobrado.SValor;
            if (D.IDescuento.IValor == 1) {
                d.TipoDescuento = D.ITipo_Descuento.IValor;
                d.PorcentajeDescuento = D.SPorcentaje_Descuento.SValor;
                d.ImporteDescuento = D.SImporte_Descuento.SValor;
            } else {
                d.TipoDescuento = 0;
                d.PorcentajeDescuento = d.ImporteDescuento = QStringLiteral("0,00");
            }
            if (D.IRetencion.IValor == 1) {
                d.PorcentajeRetencion = D.SPorcentaje_Retencion.SValor;
                d.ImporteRetencion = D.SImporte_Retencion.SValor;
            } else {
                d.PorcentajeRetencion = d.ImporteRetencion = QStringLiteral("0,00");
            }
            TQorMemTable &lineas = *D.Lineas;
            for (lineas.First(); !lineas.Eof(); lineas.Next()) {
                TQorLineaMaestroDetalle l;
                l.Id = Entero(lineas, "id");
                l.Ref_Articulo = Entero(lineas, "ref_articulo");
                l.Ref_Almacen = Entero(lineas, "ref_almacen");
                l.Ref_Talla = Entero(lineas, "ref_talla");
                l.Ref_Color = Entero(lineas, "ref_color");
                l.Codigo = Texto(lineas, "codigo");
                l.Descripcion = Texto(lineas, "descripcion");
                l.Importe_Base_Unidad = Texto(lineas, "importe_unidad");
                l.Cantidad = Texto(lineas, "cantidad");
                l.Porcentaje_Descuento = Texto(lineas, "descuento");
                l.Porcentaje_Impuesto = Texto(lineas, "porcentaje_impuesto");
                l.Importe_Base = Texto(lineas, "importe_base");
                l.Importe_Impuesto = Texto(lineas, "importe_iva");
                l.Importe_Neto = Texto(lineas, "importe_neto");
                d.Lineas.append(l);
            }
            TQorMemTable &mesas = *D.Mesas;
            for (mesas.First(); !mesas.Eof(); mesas.Next())
                d.Mesas.append({Entero(mesas, "id"), Entero(mesas, "ref_cabecera"), Entero(mesas, "ref_mesa"),
                                Texto(mesas, "mesa_descripcion")});
            d.Tipo_Registro = GTipo;
            r.DatosMaestroDetalle = d;
        },
        [](const TQorResultadoMaestroDetalle &r) { return r.DatosMaestroDetalle && r.DatosMaestroDetalle->Id > 0; });
}

// ----------------------------------------------------- saving a document ---

TQorResultadoMaestroDetalle Tws_corvena::SetMaestroDetalle(const TQorDatosDocumentoServicio &GMaestroDetale)
{
    return Marco<TQorResultadoMaestroDetalle>(
        [&](TQorResultadoMaestroDetalle &r) {
            // An unknown type code is refused: it is never saved as another kind.
            TQorTipoMaestroDetalle tipo;
            if (!TipoDeCodigo(GMaestroDetale.Tipo_Registro, tipo)) {
                SErrores += kErrorTipoNoValido;
                return;
            }
            TQorDatosDocumentoServicio recibido = GMaestroDetale;
            TQorGMaestroDetalle doc(nullptr, Parametros, tipo);
            Liberador<TQorGMaestroDetalle> liberar{doc};
            using D = TQorDatosMaestroDetalle;
            // The tickets the till may not know the outcome of, by document
            // (a new one's by what was sent), in every process of the module.
            const TQorEnviosSinRespuesta envios = Envios();
            const QByteArray huella = TQorEnviosSinRespuesta::Huella(recibido);
            const QString clave = TQorEnviosSinRespuesta::Clave(*Parametros->Conexion, doc.STabla, recibido.Id, huella);

            if (recibido.Id <= 0) {
                // A new document belongs to one of the user's companies and to the user.
                if (!Parametros->TieneAccesoAEmpresa(recibido.Ref_Empresa)) {
                    SErrores += kErrorEmpresaAjena;
                    return;
                }
                doc.AsignarEmpresaYDecimales(recibido.Ref_Empresa);
                const QDate fecha = recibido.Fecha.isValid() ? recibido.Fecha.date()
                                                              : Parametros->GetFechaHoraServer().date();
                doc.AsignarValor(&D::DFecha, fecha);
                int serie = -1;
                if (!SerieDelDocumento(Parametros->Conexion, recibido.Ref_Serie, serie, SErrores))
                    return;
                doc.AsignarValor(&D::IRef_Serie, serie);
                doc.AsignarValor(&D::IRef_Usuario, Parametros->idUsuario);
                // The same new ticket sent again while its outcome is unknown.
                ResolverEnvioAnterior(doc, envios, clave, huella, SErrores);
            } else {
                doc.CargarRegistro(recibido.Id);
                if (doc.IId.IValor <= 0) {
                    SErrores += kErrorNoEncontrado + QString::number(recibido.Id);
                    return;
                }
                if (!EmpresaDelUsuario(doc.Datos().IRef_Empresa.IValor))
                    return;
                // Before the document's own checks: a ticket whose earlier
                // send was stored may no longer be changed (paid), and the
                // same ticket again is answered as that one was.
                switch (ResolverEnvioAnterior(doc, envios, clave, huella, SErrores)) {
                case TEnvioAnterior::Rechazado:
                    return;
                case TEnvioAnterior::YaGuardado:
                    r.DatosMaestroDetalle = recibido;
                    return;
                case TEnvioAnterior::Seguir:
                    break;
                }
                if (!doc.PermiteModificar()) {
                    AnyadirLineas(SErrores, doc.Errores);
                    return;
                }
            }

            doc.AsignarValor(&D::IRef_Cliente, recibido.Ref_Cliente);
            doc.CargarDatosCliente();
            doc.AsignarValor(&D::IRef_Tarifa, recibido.Ref_Tarifa);
            doc.AsignarValor(&D::IRef_TPV_Caja, recibido.Ref_TPV_Caja);
            doc.AsignarValor(&D::IRef_Local, recibido.Ref_Local);
            doc.AsignarValor(&D::IComensales, recibido.Comensales);
            doc.AsignarValor(&D::IRef_Forma_Pago, recibido.Ref_Tipo_Pago);

            // A step the document refuses (a figure past its column, or too
            // large to compute), a line's, the totals' or the payment's, is
            // told to the till, as the desktop tells it; nothing is saved. A
            // database failure stays a fault.
            const auto aceptado = [this](const auto &paso) {
                try {
                    paso();
                    return true;
                } catch (const EQorErrorBaseDatos &) {
                    throw;
                } catch (const EQorExcepcion &rechazo) {
                    SErrores += QLatin1Char(' ') + rechazo.Message();
                    return false;
                }
            };

            // Lines: the till always sends the whole list.
            TQorMemTable &lineas = *doc.Datos().Lineas;
            const QString &tablaLineas = doc.Datos().STablaLineas;
            const int decimalesPrecio = doc.Datos().IDecimales_Precio.IValor;
            const int decimalesCantidad = doc.Datos().IDecimales_Cantidad.IValor;
            QSet<int> idsDocumento;
            for (lineas.First(); !lineas.Eof(); lineas.Next())
                idsDocumento.insert(Entero(lineas, "id"));
            for (const TQorLineaMaestroDetalle &l : recibido.Lineas)
                if (l.Id > 0 && !idsDocumento.contains(l.Id)) {
                    SErrores += QStringLiteral(" La línea con identificador %1 no pertenece al documento").arg(l.Id);
                    return;
                }
            QHash<int, bool> almacenesExistentes;
            int numeroLinea = 0;
            for (const TQorLineaMaestroDetalle &l : recibido.Lineas) {
                int almacen = -1;
                if (!AlmacenDeLinea(Parametros->Conexion, l.Ref_Almacen, ++numeroLinea, almacenesExistentes, almacen,
                                    SErrores))
                    return;
                QString unidad, cantidad, impuesto, descuento;
                if (!CifraDeLinea(l.Importe_Base_Unidad, decimalesPrecio, tablaLineas, "importe_unidad", "precio", unidad,
                                  SErrores) ||
                    !CifraDeLinea(l.Cantidad, decimalesCantidad, tablaLineas, "cantidad", "cantidad", cantidad, SErrores) ||
                    !Importe2(l.Porcentaje_Impuesto, impuesto, SErrores, kLineaNoAceptada,
                              QStringLiteral("porcentaje_impuesto")) ||
                    !Importe2(l.Porcentaje_Descuento, descuento, SErrores, kLineaNoAceptada, QStringLiteral("descuento")))
                    return;
                if (l.Id > 0) {
                    lineas.Locate(QStringLiteral("id"), l.Id);
                    lineas.Edit();
                } else {
                    lineas.Append();
                }
                lineas.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(l.Ref_Articulo);
                lineas.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(almacen);
                lineas.FieldByName(QStringLiteral("ref_talla")).SetAsInteger(l.Ref_Talla);
                lineas.FieldByName(QStringLiteral("ref_color")).SetAsInteger(l.Ref_Color);
                // Texts that later reach ticket printers carry no printer commands.
                lineas.FieldByName(QStringLiteral("codigo")).SetAsString(TextoImprimible(l.Codigo));
                lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(TextoImprimible(l.Descripcion));
                lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(unidad);
                lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(cantidad);
                lineas.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(impuesto);
                lineas.FieldByName(QStringLiteral("descuento")).SetAsString(descuento);
                if (!aceptado([&] { lineas.Post(); })) {
                    lineas.Cancel();
                    return;
                }
            }
            // A stored line the till left out is deleted.
            QList<int> sobrantes;
            for (lineas.First(); !lineas.Eof(); lineas.Next())
                if (Texto(lineas, "calc_accion") == QLatin1String("C"))
                    sobrantes << Entero(lineas, "id");
            for (const int id : sobrantes) {
                if (lineas.Locate(QStringLiteral("id"), id) && !doc.EliminarLinea()) {
                    AnyadirLineas(SErrores, doc.Mensajes);
                    return;
                }
            }

            // A zero discount or retention clears it; the figures of one
            // that is not must fit their columns.
            QString descuento, importeDescuento, retencion;
            if (!CifraDeCabecera(recibido.PorcentajeDescuento, doc.STabla, "porcentaje_descuento", descuento, SErrores) ||
                !CifraDeCabecera(recibido.PorcentajeRetencion, doc.STabla, "porcentaje_retencion", retencion, SErrores))
                return;
            const bool conDescuento = !EsCifraCero(descuento);
            const bool conRetencion = !EsCifraCero(retencion);
            if (conDescuento &&
                !CifraDeCabecera(recibido.ImporteDescuento, doc.STabla, "importe_descuento", importeDescuento, SErrores))
                return;
            if (conDescuento) {
                doc.AsignarValor(&D::IDescuento, 1);
                doc.AsignarValor(&D::ITipo_Descuento, recibido.TipoDescuento);
                doc.AsignarValor(&D::SPorcentaje_Descuento, descuento);
                doc.AsignarValor(&D::SImporte_Descuento, importeDescuento);
            } else {
                doc.AsignarValor(&D::IDescuento, 0);
                doc.AsignarValor(&D::SPorcentaje_Descuento, QStringLiteral("0,00"));
                doc.AsignarValor(&D::SImporte_Descuento, QStringLiteral("0,00"));
            }
            if (conRetencion) {
                doc.AsignarValor(&D::IRetencion, 1);
                doc.AsignarValor(&D::SPorcentaje_Retencion, retencion);
            } else {
                doc.AsignarValor(&D::IRetencion, 0);
                doc.AsignarValor(&D::SPorcentaje_Retencion, QStringLiteral("0,00"));
            }
            if (!aceptado([&] { doc.CalcularTotales(); }))
                return;

            // A payment taken at the till becomes a receipt of the document.
            QString importe;
            if (!PagoDelTPV(recibido.Importe_Pagado, doc.Datos().STablaRecibos, importe, SErrores))
                return;
            if (!EsCifraCero(importe)) {
                TQorDatosRecibo recibo;
                recibo.IdRecibo = -1;
                recibo.Fecha = Parametros->GetFechaHoraServer();
                recibo.Ref_Usuario = Parametros->idUsuario;
                recibo.Ref_Tipo_Pago = recibido.Ref_Tipo_Pago;
                recibo.Importe = importe;
                recibo.Concepto = kConceptoPagoTPV;
                bool anotado = false;
                if (!aceptado([&] { anotado = doc.InsertaModificaRecibo(recibo); }))
                    return;
                if (!anotado) {
                    AnyadirLineas(SErrores, doc.Mensajes);
                    if (SErrores.trimmed().isEmpty())
                        SErrores += QStringLiteral(" No se ha podido anotar el pago");
                    return;
                }
            }

            // Tables: those not sent go, those sent are added (one already
            // there stays as it was).
            QSet<int> mesasRecibidas;
            for (const TQorMesaMaestroDetalle &m : recibido.Mesas)
                mesasRecibidas.insert(m.Ref_Mesa);
            TQorMemTable &mesas = *doc.Datos().Mesas;
            QList<int> mesasFuera;
            for (mesas.First(); !mesas.Eof(); mesas.Next())
                if (!mesasRecibidas.contains(Entero(mesas, "ref_mesa")))
                    mesasFuera << Entero(mesas, "ref_mesa");
            for (const int mesa : mesasFuera)
                doc.EliminarMesa(mesa);
            for (const TQorMesaMaestroDetalle &m : recibido.Mesas)
                doc.InsertarMesa(m.Ref_Mesa);

            const bool guardado = GuardarSabiendoSiSeGuardo(doc);
            AnotarEnvio(doc, guardado, recibido.Id <= 0, envios, clave, huella);
            if (!guardado) {
                AnyadirLineas(SErrores, doc.Errores);
                if (SErrores.trimmed().isEmpty())
                    SErrores += QStringLiteral(" No se ha podido guardar el documento");
                return;
            }
            recibido.Id = doc.IId.IValor;
            r.DatosMaestroDetalle = recibido;
            // The save's notices (lines that moved no stock), as the desktop gives them to its user.
            r.Mensaje = doc.Mensajes.join(QLatin1Char('\n')).trimmed();
        },
        [](const TQorResultadoMaestroDetalle &r) { return r.DatosMaestroDetalle && r.DatosMaestroDetalle->Id > 0; });
}

// ------------------------------------------------------ tables of a venue ---

TQorResultadoListadoMesasLocal Tws_corvena::GetListadoMesasLocal(int GTipoMD, int GidLocal, const QString &)
{
    return Marco<TQorResultadoListadoMesasLocal>([&](TQorResultadoListadoMesasLocal &r) {
        TQorTipoMaestroDetalle tipo;
        if (!TipoDeCodigo(GTipoMD, tipo)) {
            SErrores = kErrorTipoNoValido;
            return;
        }
        const TListaMesasDisponibles mesas = CargarMesasDisponibles(GidLocal, tipo, Parametros->Conexion);
        for (const auto &m : mesas) {
            TQorDatosMesaLocal d;
            d.Ref_Mesa = m->ref_mesa;
            d.Descripcion_Mesa = m->Descripcion_Mesa;
            d.Ref_Cabecera = m->ref_cabecera;
            d.Tipo_Cabecera = GTipoMD;
            d.Codigo = m->Codigo;
            d.Fecha = m->Fecha;
            d.Hora = m->Hora;
            d.Importe = m->Importe;
            r.ListadoMesasLocal.append(d);
        }
    });
}

// ------------------------------------------------------------- cash days ---

TQorResultadoListadoCajaDiaria Tws_corvena::GetListadoCajaDiaria(const TQorFiltroRegistroBase &GFiltros)
{
    return Marco<TQorResultadoListadoCajaDiaria>([&](TQorResultadoListadoCajaDiaria &r) {
        if (!EnterosCaben({{"Ref_Empresa", GFiltros.Ref_Empresa}, {"Ref_Local", GFiltros.Ref_Local}},
                          kFiltroNoAplicable, SErrores))
            return;
        TQorHCajasDiarias lista(nullptr, Parametros, nullptr);
        Liberador<TQorHCajasDiarias> liberar{lista};
        lista.BCalcularTotales = false;
        lista.BResultadoPaginado = false;
        TFiltrosConsultaCajasDiarias &f = *lista.Filtros;
        if (!FiltrarEmpresaYLocal(GFiltros, f, [this](int empresa) { return EmpresaDelUsuario(empresa); }))
            return;
        if (GFiltros.FiltrarPorFecha) {
            const QDate desde = LeerFecha(GFiltros.Fecha);
            const QDate hasta = LeerFecha(GFiltros.FechaHasta);
            if (desde.isValid()) {
                f.DFechaDesde.Activar(desde);
            }
            if (hasta.isValid()) {
                f.DFechaHasta.Activar(hasta);
            }
        }
        lista.EjecutaConsulta(-1);
        if (!ListadoLeido(lista.Errores, QStringLiteral("cajas diarias")))
            return;
        const TCamposConsultaCajasDiarias &c = *lista.Campos;
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next()) {
            TQorDatosCajaDiaria d;
            d.Id = c.IId.IValor;
            d.Ref_Empresa = c.IRef_Empresa.IValor;
            d.Ref_TPV_Caja = c.IRef_TPV.IValor;
            d.Ref_Local = c.IRef_Local.IValor;
            d.Ref_Local_Mesa = 0;
            d.Fecha = FechaHora(c.DFecha.DValor);
            d.Total_Ventas = c.SImporte_Neto_Ventas.SValor;
            d.Cobros_Efectivo = c.SVentas_En_Efectivo.SValor;
            d.Otros_Cobros = c.SVentas_En_Otros.SValor;
            // Summed on their texts' digits: two amounts of 13 whole digits
            // add up to more than a double's 15 figures.
            const auto importe = [](const TQorCampo &campo) { return TQorNumeroExacto::DeTexto(campo.SValor); };
            d.Total_Cobros = (importe(c.SVentas_En_Efectivo) + importe(c.SVentas_En_Otros)).Texto(2);
            d.Cobros_Del_Dia = c.SImporte_Cobro_Ventas.SValor;
            d.Cobros_Anteriores = c.SImporte_Cobro_Atrasado_Ventas.SValor;
            d.Pendientes_Del_Dia = c.SImporte_Pendiente_Cobro_Ventas.SValor;
            d.Gastos_Caja = c.SCompras_En_Efectivo.SValor;
            d.Total_Caja = (importe(c.SVentas_En_Efectivo) - importe(c.SCompras_En_Efectivo)).Texto(2);
            r.ListadoCajaDiaria.append(d);
        }
    });
}
