/*
 * Builds the simple catalogue screens (series, states, warehouses, sizes, colours, expense types,
 * premises, tariffs, periodicities, label formats, payment methods, mail accounts, system paths)
 * as data. Each builder fills a TQorDefinicionCatalogo with a title, edit fields, required fields
 * with their messages, and grid columns, and the TFGCatalogo base builds the screen from it.
 * Subclasses add only what a definition cannot express: popup actions to mark the default series
 * or the support mail account, payment defaults and a receipts check, and, for system paths, a
 * folder button, kind and duplicate checks, a trailing separator and case-insensitive selection of
 * the stored kind.
 */
#include "FGCatalogos.h"

#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

using T = TQorTipoRegistroBasico;
using Clase = TQorCampoCatalogo::Clase;

// Every definition here keys its main field on this column; for system paths it holds the kind of
// path.
const QString kDescripcion = QStringLiteral("descripcion");
const QString kVaciaEstado = QStringLiteral("Debe de indicar un estado");
const QString kVaciaDescripcion = QStringLiteral("Debe de indicar una descripción");

// A slider field whose name differs from the column it edits (sldmetalico edits metalico), with
// "0" as its default.
TQorCampoCatalogo Deslizador(const QString &nombre, const QString &etiqueta, const QString &columna)
{
    TQorCampoCatalogo c = CampoCatalogo(nombre, etiqueta, Clase::Deslizador, QStringLiteral("0"));
    c.Columna = columna;
    return c;
}

// A decimal field placed under a group heading, such as "Papel" or "Etiqueta".
TQorCampoCatalogo Medida(const QString &grupo, const QString &nombre, const QString &etiqueta)
{
    TQorCampoCatalogo c = CampoCatalogo(nombre, etiqueta, Clase::Decimal);
    c.Grupo = grupo;
    return c;
}

// -------------------------------------------------------- the catalogues ---

// The catalogues of one description column: title, the column's label and
// the message of an empty one.
TQorDefinicionCatalogo DeDescripcion(T tipo)
{
    // Vacia refers to one of the file's constant messages, which live as long as the static table.
    struct Catalogo {
        T Tipo;
        const char *Titulo;
        const char *Etiqueta;
        const QString &Vacia;
    };
    // Built on the first call only; each entry holds the type, the title, the field label and the
    // message for an empty description.
    static const Catalogo catalogos[] = {
        {T::wvRBArticulosEstados, "Gestión de Estados", "Estado", kVaciaEstado},
        {T::wvRB_Almacenes, "Gestión de Almacenes", "Almacén", kVaciaEstado},
        {T::wvRB_Tallas, "Gestión de Tallas", "Talla", kVaciaEstado},
        {T::wvRB_Colores, "Gestión de Colores", "Color", kVaciaEstado},
        {T::wvRB_Tipo_Gastos, "Gestión de Tipos de Gastos", "Tipo de Gasto", kVaciaDescripcion},
        {T::wvRB_Locales, "Gestión de Locales", "Local", kVaciaDescripcion},
        {T::wvRB_Tarifas, "Gestión de Tarifas", "Descripción", kVaciaEstado},
    };
    // Linear search by type; a type missing from the table gives an empty default definition.
    for (const Catalogo &c : catalogos)
        if (c.Tipo == tipo)
            return CatalogoDeDescripcion(tipo, QString::fromUtf8(c.Titulo), QString::fromUtf8(c.Etiqueta), c.Vacia);
    return {};
}

TQorDefinicionCatalogo Series()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRBSeries;
    d.Titulo = QStringLiteral("Gestión de Series");
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Serie")), CampoCatalogo(QStringLiteral("prefijo_codigo"), QStringLiteral("Prefijo Código")),
                CampoCatalogo(QStringLiteral("detalle"), QStringLiteral("Descripción"))};
    // Only the series name is required; the prefix and the description may stay empty.
    d.Obligatorios = {{kDescripcion, QStringLiteral("Debe de indicar una serie")}};
    d.Columnas = {{QStringLiteral("predeterminada"), QStringLiteral("Predeterminada"), true},
                  {kDescripcion, QStringLiteral("Serie")},
                  {QStringLiteral("prefijo_codigo"), QStringLiteral("Prefijo")},
                  {QStringLiteral("detalle"), QStringLiteral("Descripción")}};
    return d;
}

TQorDefinicionCatalogo FormasPago()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Formas_Pago;
    d.Titulo = QStringLiteral("Gestión de Formas de Pago");
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                CampoCatalogo(QStringLiteral("numero_recibos"), QStringLiteral("Nº Recibos"), Clase::Digitos, QStringLiteral("1")),
                CampoCatalogo(QStringLiteral("dias_entre_recibos"), QStringLiteral("Días entre recibos"), Clase::Digitos, QStringLiteral("0")),
                Deslizador(QStringLiteral("sldmetalico"), QStringLiteral("Metalico"), QStringLiteral("metalico")),
                Deslizador(QStringLiteral("sldTPV"), QStringLiteral("T.P.V."), QStringLiteral("mostrar_en_tpv"))};
    // The receipt counts are not required here because ComprobarDatos fills empty ones before the
    // base checks run.
    d.Obligatorios = {{kDescripcion, kVaciaEstado}};
    d.Columnas = {{kDescripcion, QStringLiteral("Descripción")},
                  {QStringLiteral("numero_recibos"), QStringLiteral("Nº Recibos")},
                  {QStringLiteral("dias_entre_recibos"), QStringLiteral("Días entre Recibos")},
                  {QStringLiteral("metalico"), QStringLiteral("Metálico")},
                  {QStringLiteral("mostrar_en_tpv"), QStringLiteral("T.P.V.")}};
    return d;
}

TQorDefinicionCatalogo Periodicidades()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Periodicidades;
    d.Titulo = QStringLiteral("Gestión de Periodicidades");
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                CampoCatalogo(QStringLiteral("cantidad"), QStringLiteral("Cantidad"), Clase::Digitos),
                ListaCatalogo(QStringLiteral("tipo"), QStringLiteral("Tipo"), {{QStringLiteral("DIAS"), 1}, {QStringLiteral("MESES"), 2}}, 1)};
    d.Obligatorios = {{kDescripcion, kVaciaEstado}, {QStringLiteral("cantidad"), QStringLiteral("Debe de indicar una cantidad")}};
    d.Columnas = {{kDescripcion, QStringLiteral("Descripción")},
                  {QStringLiteral("cantidad"), QStringLiteral("Cantidad")},
                  {QStringLiteral("calc_tipo"), QStringLiteral("Tipo")}};
    return d;
}

TQorDefinicionCatalogo CuentasCorreo()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Cuentas_Correo;
    d.Titulo = QStringLiteral("Gestión de Cuentas de Correo");
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Nombre")),
                CampoCatalogo(QStringLiteral("direccion"), QStringLiteral("Direccion")),
                ListaCatalogo(QStringLiteral("seguridad"), QStringLiteral("Seguridad"),
                      {{QStringLiteral("Ninguna"), 0}, {QStringLiteral("SSL/TSL"), 1}}, 0),
                CampoCatalogo(QStringLiteral("usuario"), QStringLiteral("Usuario")),
                CampoCatalogo(QStringLiteral("calc_password"), QStringLiteral("Contraseña"), Clase::Password),
                CampoCatalogo(QStringLiteral("password"), QString(), Clase::Oculto),
                ListaCatalogo(QStringLiteral("activa"), QStringLiteral("Estado"),
                      {{QStringLiteral("ACTIVA"), 1}, {QStringLiteral("INACTIVA"), 0}}, 1),
                CampoCatalogo(QStringLiteral("servidor_smtp"), QStringLiteral("Servidor SMTP")),
                CampoCatalogo(QStringLiteral("puerto_smtp"), QStringLiteral("Puerto"), Clase::Digitos)};
    d.Obligatorios = {{kDescripcion, QStringLiteral("Debe de indicar un nombre de cuenta")},
                      {QStringLiteral("direccion"), QStringLiteral("Debe de indicar una dirección válida")},
                      {QStringLiteral("servidor_smtp"), QStringLiteral("Debe de indicar un servidor SMTP")},
                      {QStringLiteral("puerto_smtp"), QStringLiteral("Debe de indicar un puerto")}};
    // Account names may repeat, and a refused save keeps the dialog as it is
    // without a message.
    d.ComprobarDescripcion = false;
    d.AvisarErroresGestor = false;
    d.Columnas = {{QStringLiteral("activa"), QStringLiteral("Activa"), true},
                  {QStringLiteral("soporte"), QStringLiteral("Sop."), true},
                  {kDescripcion, QStringLiteral("Nombre")},
                  {QStringLiteral("direccion"), QStringLiteral("Dirección")}};
    return d;
}

// The -1 entry is the default and only a placeholder; ComprobarDatos refuses any kind whose id is
// 0 or below.
const QList<QPair<QString, int>> kTiposRuta = {
    {QStringLiteral("-SELECCIONAR-"), -1}, {QStringLiteral("DOCUMENTOS"), 1}, {QStringLiteral("LISTADOS"), 2},
    {QStringLiteral("ACTUALIZACION"), 3},  {QStringLiteral("APP_SERVER"), 4}, {QStringLiteral("BACKUPS"), 5}};

TQorDefinicionCatalogo RutasSistema()
{
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Rutas_Sistema;
    d.Titulo = QStringLiteral("Gestión de Rutas del Sistema");
    // The description column holds the kind chosen from kTiposRuta, as its text.
    d.Campos = {ListaCatalogo(kDescripcion, QStringLiteral("Tipo"), kTiposRuta, -1), CampoCatalogo(QStringLiteral("ruta"), QStringLiteral("Ruta"))};
    d.Columnas = {{kDescripcion, QStringLiteral("Tipo")}, {QStringLiteral("ruta"), QStringLiteral("Ruta")}};
    d.ComprobarDescripcion = false; // the kind is checked by the dialog itself
    d.Menu = false;                 // paths are never deleted here
    return d;
}

TQorDefinicionCatalogo FormatoEtiquetas()
{
    // Group headings shared by the measure fields below, so fields with the same heading are
    // placed together.
    const QString papel = QStringLiteral("Papel"), margenes = QStringLiteral("Margenes Papel"),
                  etiqueta = QStringLiteral("Etiqueta"), separacion = QStringLiteral("Separación");
    TQorDefinicionCatalogo d;
    d.Tipo = T::wvRB_Fornato_Etiquetas;
    d.Titulo = QStringLiteral("Gestión de Formato de Etiquetas");
    d.Campos = {CampoCatalogo(kDescripcion, QStringLiteral("Descripción")),
                Medida(papel, QStringLiteral("alto_papel"), QStringLiteral("Alto")),
                Medida(papel, QStringLiteral("ancho_papel"), QStringLiteral("Ancho")),
                Medida(margenes, QStringLiteral("margen_superior_papel"), QStringLiteral("Superior")),
                Medida(margenes, QStringLiteral("margen_inferior_papel"), QStringLiteral("Inferior")),
                Medida(margenes, QStringLiteral("margen_izquierdo_papel"), QStringLiteral("Izquierdo")),
                Medida(margenes, QStringLiteral("margen_derecho_papel"), QStringLiteral("Derecho")),
                Medida(etiqueta, QStringLiteral("alto_etiqueta"), QStringLiteral("Alto")),
                Medida(etiqueta, QStringLiteral("ancho_etiqueta"), QStringLiteral("Ancho")),
                Medida(separacion, QStringLiteral("separacion_vertical_entre_etiquetas"), QStringLiteral("Vertical")),
                Medida(separacion, QStringLiteral("separacion_horizontal_entre_etiquetas"), QStringLiteral("Horizontal"))};
    d.Obligatorios = {
        {kDescripcion, kVaciaDescripcion},
        {QStringLiteral("alto_papel"), QStringLiteral("Debe de indicar el alto del papel")},
        {QStringLiteral("ancho_papel"), QStringLiteral("Debe de indicar el ancho del papel")},
        {QStringLiteral("margen_superior_papel"), QStringLiteral("Debe de indicar el margen superior del papel")},
        {QStringLiteral("margen_inferior_papel"), QStringLiteral("Debe de indicar el margen inferior del papel")},
        {QStringLiteral("margen_izquierdo_papel"), QStringLiteral("Debe de indicar el margen izquierdo del papel")},
        {QStringLiteral("margen_derecho_papel"), QStringLiteral("Debe de indicar el margen derecho del papel")},
        {QStringLiteral("ancho_etiqueta"), QStringLiteral("Debe de indicar el ancho de la etiqueta")},
        {QStringLiteral("alto_etiqueta"), QStringLiteral("Debe de indicar el alto de la etiqueta")},
        {QStringLiteral("separacion_vertical_entre_etiquetas"), QStringLiteral("Debe de indicar la separacion vertical de la etiqueta")},
        {QStringLiteral("separacion_horizontal_entre_etiquetas"),
         QStringLiteral("Debe de indicar la separacion orizontal de la etiqueta")}};
    // The grid shows the calc_papel and calc_etiqueta columns instead of the ten measure columns.
    d.Columnas = {{kDescripcion, QStringLiteral("Descripción")},
                  {QStringLiteral("calc_papel"), QStringLiteral("Papel")},
                  {QStringLiteral("calc_etiqueta"), QStringLiteral("Etiqueta")}};
    return d;
}

} // namespace

// ------------------------------------------------------------- series ------

TFGSeries::TFGSeries(TQorParametros *parametros) : TFGCatalogo(parametros, Series()) {}

// The base class goes first because it creates PopRegistros, which the action is added to.
void TFGSeries::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    acMarcarPredeterminada = PopRegistros->addAction(QStringLiteral("Marcar como Predeterminada"), this,
                                                     &TFGSeries::MarcarComoPredeterminada);
}

// Does nothing while editing, with no rows, or when the current series is already the default;
// otherwise it asks for confirmation first.
void TFGSeries::MarcarComoPredeterminada()
{
    TQorMemTable *filas = GRegistros()->Registros;
    if (EnEdicion() || filas->IsEmpty() || filas->FieldByName(QStringLiteral("predeterminada")).AsInteger() != 0)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("Desea marcar el registro seleccionado como Predeterminado?")))
        return;
    // The marking runs inside Proteger, and any errors the registro collected are then shown in
    // one message.
    Proteger([this] {
        GRegistros()->MarcarRegistroComoPredeterminado();
        if (const QString errores = TextoErrores(); !errores.isEmpty())
            MostrarError(errores);
    });
}

// ----------------------------------------------- one-description tables ---

TFGArticulosEstados::TFGArticulosEstados(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRBArticulosEstados)) {}

TFGAlmacenes::TFGAlmacenes(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Almacenes)) {}

TFGTallas::TFGTallas(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Tallas)) {}

TFGColores::TFGColores(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Colores)) {}

TFGTipoGastos::TFGTipoGastos(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Tipo_Gastos)) {}

TFGLocales::TFGLocales(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Locales)) {}

TFGTarifas::TFGTarifas(TQorParametros *parametros) : TFGCatalogo(parametros, DeDescripcion(T::wvRB_Tarifas)) {}

TFGPeriodicidades::TFGPeriodicidades(TQorParametros *parametros) : TFGCatalogo(parametros, Periodicidades()) {}

TFGFormatoEtiquetas::TFGFormatoEtiquetas(TQorParametros *parametros) : TFGCatalogo(parametros, FormatoEtiquetas()) {}

// ---------------------------------------------------- payment methods ------

TFGFormasPago::TFGFormasPago(TQorParametros *parametros) : TFGCatalogo(parametros, FormasPago()) {}

bool TFGFormasPago::ComprobarDatos(bool insertar)
{
    const QString recibos = QStringLiteral("numero_recibos"), dias = QStringLiteral("dias_entre_recibos");
    // An empty box: one receipt, due on the document's date.
    if (Texto(recibos).trimmed().isEmpty())
        PonerTexto(recibos, QStringLiteral("1"));
    if (Texto(dias).trimmed().isEmpty())
        PonerTexto(dias, QStringLiteral("0"));
    if (!TFGCatalogo::ComprobarDatos(insertar))
        return false;
    if (TextoAEntero(Texto(recibos)) <= 0) {
        MostrarNotificacion(QStringLiteral("El numero de recibos debe ser mayor de 0"));
        return false;
    }
    return true;
}

// ---------------------------------------------------- e-mail accounts ------

TFGCuentasCorreo::TFGCuentasCorreo(TQorParametros *parametros) : TFGCatalogo(parametros, CuentasCorreo()) {}

// Same order as for series: the base creates PopRegistros before the action is added.
void TFGCuentasCorreo::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    acMarcarSoporte =
        PopRegistros->addAction(QStringLiteral("Marcar como cuenta de Soporte"), this, &TFGCuentasCorreo::MarcarComoSoporte);
}

// Unlike series, this asks for no confirmation and does not check whether the row is already the
// support account; it passes the current row's id.
void TFGCuentasCorreo::MarcarComoSoporte()
{
    TQorMemTable *filas = GRegistros()->Registros;
    if (EnEdicion() || filas->IsEmpty())
        return;
    Proteger([this, filas] {
        // Previous errors are cleared so that the message shows only those from this marking.
        GRegistros()->Errores.clear();
        GRegistros()->MarcarRegistro(filas->FieldByName(QStringLiteral("id")).AsInteger(), QStringLiteral("soporte"), true);
        if (const QString errores = TextoErrores(); !errores.isEmpty())
            MostrarError(errores);
    });
}

// ------------------------------------------------------- system paths ------

TFGRutasSistema::TFGRutasSistema(TQorParametros *parametros) : TFGCatalogo(parametros, RutasSistema()) {}

// Replaces the generated ruta row with a line edit plus a folder button, in the same place and
// with the same label.
void TFGRutasSistema::InicializaForm()
{
    TFGCatalogo::InicializaForm();
    // The folder button sits at the right of the path.
    auto *ruta = qobject_cast<QLineEdit *>(Control(QStringLiteral("ruta")));
    // Expects the form layout to be the first item of pnlBase's layout.
    auto *formulario = qobject_cast<QFormLayout *>(pnlBase->layout()->itemAt(0)->layout());
    int fila = -1;
    QFormLayout::ItemRole rol;
    // Finds the row of the generated edit, so that the new row can be inserted at the same index.
    formulario->getWidgetPosition(ruta, &fila, &rol);
    QLayoutItem *etiqueta = formulario->itemAt(fila, QFormLayout::LabelRole);
    // The label text is taken now because removeRow deletes the label widget.
    const QString texto = etiqueta && etiqueta->widget() ? etiqueta->widget()->property("text").toString() : QString();
    // QFormLayout::removeRow deletes the row's widgets, so the old ruta pointer is invalid after
    // this line and a new edit is created.
    formulario->removeRow(fila);
    ruta = new QLineEdit(pnlBase);
    // Keeps the object name "ruta", which the other methods pass to Texto and PonerTexto.
    ruta->setObjectName(QStringLiteral("ruta"));
    tbBuscarClientes = new QToolButton(pnlBase);
    tbBuscarClientes->setObjectName(QStringLiteral("tbBuscarClientes"));
    tbBuscarClientes->setText(QStringLiteral("..."));
    tbBuscarClientes->setToolTip(QStringLiteral("Ruta de destino"));
    auto *capa = new QHBoxLayout;
    capa->addWidget(ruta, 1);
    capa->addWidget(tbBuscarClientes);
    // Reinserted at the old index, so the row order of the form is unchanged.
    formulario->insertRow(fila, texto, capa);
    connect(tbBuscarClientes, &QToolButton::clicked, this, &TFGRutasSistema::BuscarRuta);
}

void TFGRutasSistema::BuscarRuta()
{
    // The dialog opens at the path already typed.
    TQorDialogoFicheros fdSeleccionarRuta(this, QStringLiteral("Ruta de destino"), Texto(QStringLiteral("ruta")).trimmed());
    fdSeleccionarRuta.setObjectName(QStringLiteral("fdSeleccionarRuta"));
    fdSeleccionarRuta.setFileMode(QFileDialog::Directory);
    fdSeleccionarRuta.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled dialog or an empty selection leaves the path untouched.
    if (EjecutarDialogoModal(fdSeleccionarRuta) != QDialog::Accepted)
        return;
    const QString carpeta = fdSeleccionarRuta.selectedFiles().value(0);
    if (carpeta.isEmpty())
        return;
    PonerTexto(QStringLiteral("ruta"), QDir::toNativeSeparators(carpeta));
    // Adds the trailing separator at once, so the box shows the path as it will be saved.
    AntesDeGuardar();
}

// Checks in this order: a kind is chosen, a path is given, the kind is not a duplicate on insert,
// and the folder exists or the user chooses to go on.
bool TFGRutasSistema::ComprobarDatos(bool insertar)
{
    auto *tipo = qobject_cast<TQorComboBox *>(Control(kDescripcion));
    if (tipo->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe de indicar un tipo"));
        return false;
    }
    const QString ruta = Texto(QStringLiteral("ruta")).trimmed();
    if (ruta.isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe de indicar una ruta"));
        return false;
    }
    if (insertar) {
        TQorMemTable *filas = GRegistros()->Registros;
        const int columna = filas->IndiceColumna(kDescripcion);
        // Rows are read by index, so the current row does not move; stored kinds are trimmed and
        // compared with the combo text without regard to case, for example "documentos" against
        // "DOCUMENTOS".
        for (int i = 0; i < filas->RecordCount(); ++i) {
            if (filas->ValorEnFila(i, columna).toString().trimmed().compare(tipo->GetTexto(), Qt::CaseInsensitive) == 0) {
                MostrarNotificacion(QStringLiteral("Ya existe una ruta del tipo indicado"));
                return false;
            }
        }
    }
    // A folder that cannot be found needs confirmation; answering yes accepts the path as typed.
    if (!QDir(ruta).exists() && !GMensajes->ShowMensajeDLG(QStringLiteral("La ruta indicada no es accesible ¿Desea continuar?")))
        return false;
    return true;
}

void TFGRutasSistema::AntesDeGuardar()
{
    const QString ruta = Texto(QStringLiteral("ruta")).trimmed();
    // Example: "C:\Datos" becomes "C:\Datos\" on Windows and "/srv/datos" becomes "/srv/datos/"
    // elsewhere; a path already ending in either slash is kept as it is.
    if (!ruta.isEmpty() && !ruta.endsWith(QLatin1Char('/')) && !ruta.endsWith(QLatin1Char('\\')))
        PonerTexto(QStringLiteral("ruta"), ruta + QDir::separator());
}

void TFGRutasSistema::DespuesDeMostrar()
{
    // Stored kinds may be in any letter case ("documentos").
    auto *tipo = qobject_cast<TQorComboBox *>(Control(kDescripcion));
    const QString guardado = GRegistros()->Registros->FieldByName(kDescripcion).AsString().trimmed();
    // Selects the item that matches the stored kind without regard to case. If none matches, the
    // combo stays as it was; if several match, the last one is selected.
    for (int i = 0; i < tipo->count(); ++i)
        if (tipo->itemText(i).compare(guardado, Qt::CaseInsensitive) == 0)
            tipo->setCurrentIndex(i);
}

void TFGRutasSistema::ModoCambiado(bool edicion)
{
    // The kind combo is disabled while edicion is true, and only if the control exists.
    if (QWidget *tipo = Control(kDescripcion))
        tipo->setEnabled(!edicion);
}
