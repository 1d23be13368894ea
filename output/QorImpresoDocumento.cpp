/*
 * Fills the print engine's memory tables for a sales, quote or warehouse document and trims its
 * template before printing. PrepararImpresoDocumento uses the document object attached to the
 * engine or loads one by id, points the engine at it, loads the template file unless a ticket is
 * printed, and sets the e-mail data. It then fills one header row, the lines and the receipts
 * through one shared query; for prints other than tickets it also hides empty total rows and an
 * empty footer band. A document loaded here is released and detached from the engine on every
 * return after it is set on the engine.
 */
#include "QorImpresoDocumento.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorImpresos.h"
#include "QorLineasPartes.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>

namespace {

// Payment print types map to the same kinds as their documents; any other print type gives
// wvMDUnkn.
TQorTipoMaestroDetalle TipoDocumento(TQorTipoImpreso tipo)
{
    switch (tipo) {
    case TQorTipoImpreso::wvTI_FacturaVenta:
    case TQorTipoImpreso::wvTI_Pagos_FacturaVenta: return TQorTipoMaestroDetalle::wvMDFacturaVenta;
    case TQorTipoImpreso::wvTI_AlbaranVenta:
    case TQorTipoImpreso::wvTI_Pagos_AlbaranVenta: return TQorTipoMaestroDetalle::wvMDAlbaranVenta;
    case TQorTipoImpreso::wvTI_Presupuesto: return TQorTipoMaestroDetalle::wvMDPresupuesto;
    case TQorTipoImpreso::wvTI_Movimiento_Almacenes: return TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    default: return TQorTipoMaestroDetalle::wvMDUnkn;
    }
}

// Adds a slash unless the folder is empty or already ends in either separator; an empty folder
// stays empty, which leaves the logo path relative.
QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// Sets a field of t's current row by name.
void Poner(TQorMemTable *t, const char *campo, const QVariant &valor)
{
    t->FieldByName(QLatin1String(campo)).SetValue(valor);
}

// Rows of a block of the template (each row a few named objects): the rows
// that have nothing to show are hidden and the others move up, in order,
// into the places the first rows had. Rows the template lacks are ignored.
void CompactarFilas(TQorInforme &informe, const QVector<QStringList> &filas, const QVector<bool> &conValor)
{
    // Tops of the rows the template has, sorted, as the slots that rows with a value move into.
    QVector<double> alturas;
    for (const QStringList &fila : filas) {
        TQorObjetoInforme *primero = fila.isEmpty() ? nullptr : informe.BuscarObjeto(fila.first());
        if (primero)
            alturas << primero->Arriba;
    }
    std::sort(alturas.begin(), alturas.end());
    int siguiente = 0;
    // conValor needs one entry per row of filas.
    for (int i = 0; i < filas.size(); ++i) {
        TQorObjetoInforme *primero = filas[i].isEmpty() ? nullptr : informe.BuscarObjeto(filas[i].first());
        if (!primero)
            continue;
        // Example: rows at tops 10, 15 and 20 with only the first and third holding values: the
        // first keeps 10, the second stays at 15 hidden, the third moves to 15.
        const double nueva = conValor[i] ? alturas.value(siguiente++, primero->Arriba) : primero->Arriba;
        for (const QString &nombre : filas[i]) {
            if (TQorObjetoInforme *objeto = informe.BuscarObjeto(nombre)) {
                // A row with a value keeps each object's own visibility, so an object already
                // hidden stays hidden; every object of a row takes its first object's top.
                objeto->Visible = objeto->Visible && conValor[i];
                objeto->Arriba = nueva;
            }
        }
    }
}

// The band that holds the object: no taller than what it shows (plus a small
// margin) once rows of it have been hidden.
void AjustarAltoBanda(TQorInforme &informe, const QString &objeto)
{
    // Only the first band holding an object of that name, compared without case, is changed.
    for (const auto &banda : informe.Bandas) {
        const bool suya = std::any_of(banda->Objetos.begin(), banda->Objetos.end(), [&](const auto &o) {
            return o->Nombre.compare(objeto, Qt::CaseInsensitive) == 0;
        });
        if (!suya)
            continue;
        double fondo = 0;
        // The lowest visible bottom decides, with a negative height taken as zero; bottoms at 12
        // and 18 turn a 30 high band into 20, while a 15 high band stays 15.
        for (const auto &o : banda->Objetos)
            if (o->Visible)
                fondo = std::max(fondo, o->Arriba + std::max(o->Alto, 0.0));
        banda->Alto = std::min(banda->Alto, fondo + 2);
        return;
    }
}

// Tax bands without a base, and a discount or a retention of nothing, take
// no room on the printed document.
void AjustarTotales(TQorInforme &informe, TQorGMaestroDetalle &d)
{
    QVector<QStringList> bandas;
    QVector<bool> conBase;
    // Slots 0 to 3 of the tax breakdown; a slot is shown unless both its base and its tax are
    // zero.
    for (int n = 0; n <= 3; ++n) {
        const QString s = QString::number(n);
        bandas << QStringList{QStringLiteral("DBandaBase") + s, QStringLiteral("DBandaPorcentaje") + s,
                              QStringLiteral("DBandaCuota") + s, QStringLiteral("DBandaTotal") + s};
        conBase << (TextoANumero(d.Datos().ImporteBrutoSlot(n).SValor) != 0 || TextoANumero(d.Datos().ImporteIvaSlot(n).SValor) != 0);
    }
    CompactarFilas(informe, bandas, conBase);
    // Base, tax and total rows always show; discount and retention rows only when their amounts
    // are not zero, the rows below moving up into their places.
    CompactarFilas(informe,
                   {{QStringLiteral("TDescuento"), QStringLiteral("DDescuento")},
                    {QStringLiteral("TBase"), QStringLiteral("DBase")},
                    {QStringLiteral("TIva"), QStringLiteral("DIva")},
                    {QStringLiteral("TRetencion"), QStringLiteral("DRetencion")},
                    {QStringLiteral("TTotal"), QStringLiteral("DTotal")}},
                   {TextoANumero(d.Datos().SImporte_Descuento.SValor) != 0, true, true,
                    TextoANumero(d.Datos().SImporte_Retencion.SValor) != 0, true});
    // The band holding DTotal then shrinks to what is still visible.
    AjustarAltoBanda(informe, QStringLiteral("DTotal"));
}

// "26002 Logroño (La Rioja)": a party without a province prints no empty
// brackets, one without a postcode no leading blank.
QString LineaPoblacion(const QString &cp, const QString &poblacion, const QString &provincia)
{
    return Unir({cp, poblacion, ConPrefijo(QStringLiteral("("), provincia, QStringLiteral(")"))}, QStringLiteral(" "));
}

void CargarCabecera(TQorImpresos &motor, TQorGMaestroDetalle &d, TQorQuery &consulta)
{
    // Appends one row per call with the document's and its company's data, posted at the end.
    TQorMemTable *cab = motor.DMImpresos->CabMaestroDetalle;
    TQorParametros *p = motor.Parametro;
    const int empresa = d.Datos().IRef_Empresa.IValor;
    cab->Append();
    Poner(cab, "id", d.IId.IValor);
    Poner(cab, "ref_empresa", empresa);
    // When no company row is found only a placeholder name is set, and the other company fields
    // stay as appended.
    if (consulta.EjecutaOpen(QStringLiteral("SELECT nombre, nombrefiscal, dni, direccion, cp, provincia, poblacion, "
                                            "email, telefono, web, tiene_logo FROM empresas WHERE id = :id"),
                             {{QStringLiteral("id"), empresa}})) {
        auto campo = [&](const char *nombre) { return consulta.FieldByName(QLatin1String(nombre)).AsString(); };
        const QString fiscal = campo("nombrefiscal");
        // The fiscal name is used unless it is blank or only spaces; then the trade name is.
        Poner(cab, "empresa_nombre", fiscal.trimmed().isEmpty() ? campo("nombre") : fiscal);
        Poner(cab, "empresa_nif", campo("dni"));
        Poner(cab, "empresa_direccion", campo("direccion"));
        Poner(cab, "empresa_cp", campo("cp"));
        Poner(cab, "empresa_provincia", campo("provincia"));
        Poner(cab, "empresa_poblacion", campo("poblacion"));
        Poner(cab, "empresa_email", campo("email"));
        Poner(cab, "empresa_telefono", campo("telefono"));
        Poner(cab, "empresa_web", campo("web"));
        Poner(cab, "empresa_linea_nif", ConPrefijo(QStringLiteral("NIF: "), campo("dni")));
        Poner(cab, "empresa_linea_poblacion", LineaPoblacion(campo("cp"), campo("poblacion"), campo("provincia")));
        const QString nombre = fiscal.trimmed().isEmpty() ? campo("nombre") : fiscal;
        const QString direccion = Unir({campo("direccion"), Unir({campo("cp"), campo("poblacion")}, QStringLiteral(" "))},
                                       QStringLiteral(", "));
        Poner(cab, "empresa_datos", Unir({nombre, ConPrefijo(QStringLiteral("NIF "), campo("dni")), direccion}));
        Poner(cab, "empresa_contacto",
              Unir({ConPrefijo(QStringLiteral("Tel. "), campo("telefono")), campo("email"), campo("web")}));
        Poner(cab, "empresa_nombre_web", Unir({nombre, campo("web")}));
        // The logo prints when the company has one, its file is there and
        // the template has a place for it; otherwise the document goes without.
        const QString logo = ConBarra(p ? p->Rutas.Documentos : QString()) + QStringLiteral("logos/Logo_") +
                             QString::number(empresa) + QStringLiteral(".jpg");
        TQorImagenInforme *imagen = motor.DMImpresos->frxImpreso.BuscarImagen(QStringLiteral("Logotipo"));
        // All three must hold; otherwise the template's image is left as the template had it.
        if (consulta.FieldByName(QStringLiteral("tiene_logo")).AsInteger() == 1 && imagen && QFile::exists(logo))
            imagen->CargarImagen(logo);
    } else {
        Poner(cab, "empresa_nombre", QStringLiteral("EMPRESA NO ENCONTRADA"));
    }
    Poner(cab, "cliente_nombre", d.Datos().SCliente_Nombre.SValor);
    Poner(cab, "cliente_nif", d.Datos().SCliente_NIF.SValor);
    Poner(cab, "cliente_direccion", d.Datos().SCliente_Direccion.SValor);
    Poner(cab, "cliente_cp", d.Datos().SCliente_CP.SValor);
    Poner(cab, "cliente_provincia", d.Datos().SCliente_Provincia.SValor);
    Poner(cab, "cliente_poblacion", d.Datos().SCliente_Poblacion.SValor);
    Poner(cab, "cliente_email", d.Datos().SCliente_Mail.SValor);
    Poner(cab, "cliente_telefono", d.Datos().SCliente_Telefonos.SValor);
    Poner(cab, "cliente_linea_nif", ConPrefijo(QStringLiteral("NIF: "), d.Datos().SCliente_NIF.SValor));
    Poner(cab, "cliente_linea_poblacion", LineaPoblacion(d.Datos().SCliente_CP.SValor, d.Datos().SCliente_Poblacion.SValor,
                                                         d.Datos().SCliente_Provincia.SValor));
    Poner(cab, "codigo", d.Datos().SCodigo.SValor);
    Poner(cab, "fecha", d.Datos().DFecha.DValor);
    Poner(cab, "hora", d.Datos().SHora.SValor);
    Poner(cab, "descripcion_cabecera", d.Datos().SDescripcion_Cabecera.SValor);
    Poner(cab, "descripcion_pie", d.Datos().SDescripcion_Pie.SValor);
    Poner(cab, "descripcion_impuesto", p ? p->Impuesto : QString());
    Poner(cab, "descripcion_almacen_origen", d.Datos().SDescripcion_Almacen_Origen.SValor);
    Poner(cab, "descripcion_almacen_destino", d.Datos().SDescripcion_Almacen_Destino.SValor);
    Poner(cab, "simbolo_moneda", p ? p->Simbolo_Moneda : QString());
    Poner(cab, "porcentaje_descuento", d.Datos().SPorcentaje_Descuento.SValor);
    Poner(cab, "importe_descuento", d.Datos().SImporte_Descuento.SValor);
    Poner(cab, "importe_base", d.Datos().SImporte_Bruto.SValor);
    Poner(cab, "importe_iva", d.Datos().SImporte_Iva.SValor);
    Poner(cab, "importe_neto", d.Datos().SImporte_Neto.SValor);
    // Slot 0 gets only base and net; slots 1 to 3 also get the tax and the rate read from
    // tipo_impuestos, left empty when not found.
    for (int n = 0; n <= 3; ++n) {
        const QString s = QString::number(n);
        cab->FieldByName(QStringLiteral("importe_base") + s).SetValue(d.Datos().ImporteBrutoSlot(n).SValor);
        cab->FieldByName(QStringLiteral("importe_neto") + s).SetValue(d.Datos().ImporteNetoSlot(n).SValor);
        if (n == 0)
            continue;
        cab->FieldByName(QStringLiteral("importe_iva") + s).SetValue(d.Datos().ImporteIvaSlot(n).SValor);
        QString porcentaje;
        const int tipo = d.Datos().RefImpuestoSlot(n).IValor;
        // One lookup per slot on the shared query, which each call reopens.
        if (consulta.EjecutaOpen(QStringLiteral("SELECT cantidad FROM tipo_impuestos WHERE id = :id"),
                                 {{QStringLiteral("id"), tipo}}))
            porcentaje = consulta.FieldByName(QStringLiteral("cantidad")).AsString();
        cab->FieldByName(QStringLiteral("porcentaje_impuesto") + s).SetValue(porcentaje);
    }
    Poner(cab, "porcentaje_retencion", d.Datos().SPorcentaje_Retencion.SValor);
    Poner(cab, "importe_retencion", d.Datos().SImporte_Retencion.SValor);
    Poner(cab, "importe_pendiente_cobrar", d.Datos().SImporte_Pendiente_Cobrar.SValor);
    Poner(cab, "importe_cobrado", d.Datos().SImporte_Cobrado.SValor);
    cab->Post();
}

void CargarLineas(TQorImpresos &motor, TQorGMaestroDetalle &d)
{
    TQorMemTable *origen = d.Datos().Lineas;
    TQorMemTable *lin = motor.DMImpresos->LinMaestroDetalle;
    // A missing, closed or empty line table adds no lines; the header still prints.
    if (!origen || !origen->Active() || origen->IsEmpty())
        return;
    // The screen's current line is the same afterwards, whatever happens.
    TQorControlesDesactivados controles(origen, TQorControlesDesactivados::ConservarFila);
    static const char *kImportes[] = {"codigo",         "cantidad",   "importe_unidad", "descuento",
                                      "porcentaje_impuesto", "importe_base", "importe_iva", "importe_neto"};
    for (origen->First(); !origen->Eof(); origen->Next()) {
        // Lines coded "###" are text lines: id, cabecera and description are kept, and all eight
        // fields of kImportes, the code included, print empty.
        const bool texto = origen->FieldByName(QStringLiteral("codigo")).AsString() == QLatin1String("###");
        lin->Append();
        Poner(lin, "id", origen->FieldByName(QStringLiteral("id")).AsInteger());
        Poner(lin, "ref_cabecera", origen->FieldByName(QStringLiteral("ref_cabecera")).AsInteger());
        Poner(lin, "descripcion", origen->FieldByName(QStringLiteral("descripcion")).AsString());
        for (const char *campo : kImportes)
            Poner(lin, campo, texto ? QString() : origen->FieldByName(QLatin1String(campo)).AsString());
        lin->Post();
    }
}

void CargarRecibos(TQorImpresos &motor, TQorGMaestroDetalle &d, TQorQuery &consulta)
{
    TQorMemTable *rec = motor.DMImpresos->RecMaestroDetalle;
    // Opened when needed and always emptied, so no receipts of an earlier print remain, even when
    // this document has none.
    if (!rec->Active())
        rec->Open();
    rec->EmptyDataSet();
    TQorMemTable *origen = d.Datos().Recibos;
    if (!origen || !origen->Active() || origen->IsEmpty())
        return;
    TQorControlesDesactivados controles(origen, TQorControlesDesactivados::ConservarFila);
    // Payment descriptions are cached per type id, so each type is looked up once; a type not
    // found caches an empty text.
    QHash<int, QString> formasDePago;
    for (origen->First(); !origen->Eof(); origen->Next()) {
        const int tipoPago = origen->FieldByName(QStringLiteral("ref_tipo_pago")).AsInteger();
        if (!formasDePago.contains(tipoPago)) {
            formasDePago.insert(
                tipoPago, consulta.EjecutaOpen(QStringLiteral("SELECT descripcion FROM tipo_pagos WHERE id = :id"),
                                               {{QStringLiteral("id"), tipoPago}})
                              ? consulta.FieldByName(QStringLiteral("descripcion")).AsString()
                              : QString());
        }
        rec->Append();
        Poner(rec, "id", origen->FieldByName(QStringLiteral("id")).AsInteger());
        Poner(rec, "ref_cabecera", origen->FieldByName(QStringLiteral("ref_cabecera")).AsInteger());
        Poner(rec, "fecha", origen->FieldByName(QStringLiteral("fecha")).AsDate());
        Poner(rec, "forma_de_pago", formasDePago.value(tipoPago));
        Poner(rec, "importe", origen->FieldByName(QStringLiteral("importe")).AsString());
        Poner(rec, "concepto", origen->FieldByName(QStringLiteral("concepto")).AsString());
        // The number column is optional in the source; when absent, the print's field keeps what
        // the new row had.
        if (origen->HayCampo(QStringLiteral("numero_documento")))
            Poner(rec, "numero_documento", origen->FieldByName(QStringLiteral("numero_documento")).AsString());
        rec->Post();
    }
}

} // namespace

bool PrepararImpresoDocumento(TQorImpresos &motor, int idRegistro)
{
    // Only a document object itself is printed as attached.
    QObject *adjunto = motor.TObjetoImpreso.data();
    TQorGMaestroDetalle *documento = nullptr;
    std::unique_ptr<TQorGMaestroDetalle> cargado;
    // The class must match exactly: an attached object of any other class, a subclass included, is
    // not used, and the document is loaded by id instead.
    if (adjunto && adjunto->metaObject() == &TQorGMaestroDetalle::staticMetaObject) {
        documento = static_cast<TQorGMaestroDetalle *>(adjunto);
    } else {
        // A zero or negative id with no usable attachment is a message for the user, not an error.
        if (idRegistro <= 0) {
            motor.Mensajes << QStringLiteral("No se ha especificado nignún registro a imprimir");
            return false;
        }
        try {
            // The print type picks the kind of document loaded; an unmapped type loads as
            // wvMDUnkn.
            cargado = std::make_unique<TQorGMaestroDetalle>(nullptr, motor.Parametro, TipoDocumento(motor.TTipoImpreso));
            cargado->CargarRegistro(idRegistro);
        } catch (const std::exception &e) {
            motor.Errores << MensajeDeExcepcion(e);
            return false;
        }
        // An id that loads nothing leaves IId below 1.
        if (cargado->IId.IValor < 1) {
            motor.Mensajes << QStringLiteral("No se ha encontrado el registro con identificador ") +
                                  QString::number(idRegistro);
            return false;
        }
        documento = cargado.get();
    }
    // The document's company picks the template copy; a document loaded
    // here is gone after this step, so the engine does not keep it.
    motor.MaestroDetalle = documento;
    // Its destructor runs on every return below: a document loaded here is detached from the
    // engine and released; an attached one is left alone, as propio is then null.
    struct Soltar {
        TQorImpresos &m;
        TQorGMaestroDetalle *propio;
        ~Soltar()
        {
            if (propio) {
                m.MaestroDetalle = nullptr;
                propio->Liberar();
            }
        }
    } soltar{motor, cargado.get()};

    // Tickets print without loading a template file; a failed load ends the step with no table
    // filled.
    if (motor.TAccion != TQorAccionImpreso::wvAI_Imprimir_Ticket && !motor.CargarFicheroImpreso())
        return false;

    motor.DatosEMail.Ref_Empresa = documento->Datos().IRef_Empresa.IValor;
    motor.DatosEMail.Ref_Cliente = documento->Datos().IRef_Cliente.IValor;
    motor.DatosEMail.Ref_Proveedor = documento->Datos().IRef_Proveedor.IValor;
    motor.DatosEMail.Numero_Documento = documento->Datos().SCodigo.SValor;
    // The document date taken as the start of that day.
    motor.DatosEMail.Fecha_Documento = documento->Datos().DFecha.DValor.startOfDay();

    try {
        // One query serves the header and receipt lookups; without Parametro it has no connection.
        TQorQuery consulta(motor.Parametro ? motor.Parametro->Conexion : nullptr);
        CargarCabecera(motor, *documento, consulta);
        CargarLineas(motor, *documento);
        CargarRecibos(motor, *documento, consulta);
        if (motor.TAccion != TQorAccionImpreso::wvAI_Imprimir_Ticket) {
            // Needs the header already filled: the hidden rows follow the same document amounts.
            AjustarTotales(motor.DMImpresos->frxImpreso, *documento);
            // The document's footer text (the company's, copied when the
            // document was made) takes room only when there is some.
            if (TQorBandaInforme *pie = motor.DMImpresos->frxImpreso.BuscarBanda(QStringLiteral("BPieDocumento")))
                pie->Visible = !documento->Datos().SDescripcion_Pie.SValor.trimmed().isEmpty();
        }
    } catch (const std::exception &e) {
        motor.Errores << MensajeDeExcepcion(e);
        return false;
    }
    // The file name is made from the document code only after every table is filled.
    motor.SNombreFichero = motor.GenerarNombreFichero(documento->Datos().SCodigo.SValor);
    return true;
}
