// A document open on another station: its edit page shows the lock from the
// load, takes no change and closes without asking; the list page frees the
// lock only for an administrator (the built-in super user or a user who may
// manage users and permissions), after asking, and the document can then be
// edited.

#include "PantallasDocumentosDePrueba.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFrHFacturas.h"
#include "uGFacturas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace {

using TMD = TQorTipoMaestroDetalle;
using D = TQorDatosMaestroDetalle;

// The words the other station's lock produces, both when the edit page loads the invoice and when
// it refuses to save; the user is LUIS because that station logs in as user 4.
const QString kBloqueadoPorLuis = QStringLiteral("El registro está bloqueado por el usuario LUIS");

// Another station: its own connection and user (LUIS), with the invoice open.
struct OtroPuesto {
    // Members are destroyed in reverse order, so the document goes first, then the parameters it
    // points to, then the connection they point to; keep this declaration order.
    std::unique_ptr<TQorConnection> Conexion;
    std::unique_ptr<TQorParametros> Contexto;
    std::unique_ptr<TQorGMaestroDetalle> Documento;
};

// Adds a second user and a customer to the document fixture, so that one invoice can be held open
// by another station while this one's pages look at it.
class BloqueoDeDocumentos : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Id 4 is the user AbiertaEnOtroPuesto logs in as; its name is the one the lock messages
        // show.
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (4, 'LUIS')");
        cliente_ = InsertarCliente(QStringLiteral("Bar Centro"));
    }

    // A saved invoice of today with one line; its id.
    int Factura() { return FacturaDeHoy(cliente_, QStringLiteral("CAF01")); }

    // Loads invoice `id` on a second connection as user 4, which takes its lock, so the invoice
    // has one row in bloqueos until that lock is freed. The returned station must outlive the
    // checks that rely on the lock.
    OtroPuesto AbiertaEnOtroPuesto(int id)
    {
        OtroPuesto puesto;
        // NuevaConexion hands back a raw pointer; the unique_ptr owns it from here on.
        puesto.Conexion.reset(NuevaConexion());
        puesto.Conexion->Open();
        puesto.Contexto = std::make_unique<TQorParametros>();
        puesto.Contexto->Conexion = puesto.Conexion.get();
        puesto.Contexto->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        puesto.Contexto->idUsuario = 4;
        puesto.Contexto->idEmpresa = 2;
        puesto.Contexto->Impuesto = QStringLiteral("IVA");
        puesto.Documento = std::make_unique<TQorGMaestroDetalle>(nullptr, puesto.Contexto.get(), TMD::wvMDFacturaVenta);
        puesto.Documento->CargarRegistro(id);
        // Nobody else holds the invoice yet, so this station gets the lock rather than a read-only
        // copy.
        EXPECT_FALSE(puesto.Documento->Datos().BloqueadoPorOtro);
        return puesto;
    }

    // Hides the fixture's template Abrir: every page here is an invoice edit page opened on an
    // existing id.
    TFGFacturas *Abrir(int id) { return PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas", id); }

    // 1 while a station holds the invoice, 0 once it has been freed.
    int FilasDeBloqueo(int id)
    {
        return ContarFilas(QStringLiteral("bloqueos WHERE tabla = 'facturas' AND ref_registro = %1").arg(id));
    }

    int cliente_ = -1;
};

TEST_P(BloqueoDeDocumentos, AbiertaEnOtroPuestoSeCargaSoloParaConsultarYLoDiceAlAbrir)
{
    const int id = Factura();
    // The other station must open the invoice before this page does, so the page loads it already
    // locked.
    OtroPuesto otro = AbiertaEnOtroPuesto(id);

    QPointer<TFGFacturas> pagina = Abrir(id);
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Mensajes, QStringList{kBloqueadoPorLuis});
    EXPECT_TRUE(pagina->SoloLectura());
    EXPECT_TRUE(pagina->lbBloqueado->isVisibleTo(pagina));
    EXPECT_TRUE(pagina->lbBloqueado->text().startsWith(kBloqueadoPorLuis));
    // Shown as it is stored; nothing takes a change, printing stays.
    EXPECT_EQ(pagina->PestanyaCabecera->cliente_nombre->text(), QStringLiteral("Bar Centro S.L."));
    const TQorPestanyaCabeceraDocumento &cabecera = *pagina->PestanyaCabecera;
    for (QLineEdit *e : {cabecera.cliente_nombre, cabecera.comensales, cabecera.porcentaje_descuento})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_TRUE(cabecera.descripcion_cabecera->isReadOnly());
    EXPECT_FALSE(pagina->PestanyaCobros->ref_forma_pago->isEnabled());
    for (QToolButton *b :
         {pagina->tbAceptar, pagina->tbBuscar, cabecera.tbBuscarClientes, pagina->PestanyaCobros->tbNuevoRecibo})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction *a : {pagina->PanelLineas->InsertarLinea, pagina->PanelLineas->EliminarLinea, cabecera.NuevoCliente,
                       pagina->PestanyaCobros->EliminarRecibo})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(pagina->PanelLineas->dbgLineas->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(pagina->tbImprimir->isEnabled());
    EXPECT_TRUE(pagina->tbSalir->isEnabled());

    // Saving (the shortcut reaches the handler) is refused with the same words.
    Mensajes.clear();
    // The button is disabled, so the handler is called directly, as the keyboard shortcut would
    // reach it.
    pagina->tbAceptarClick();
    EXPECT_EQ(Mensajes, QStringList{kBloqueadoPorLuis});
    EXPECT_TRUE(pagina);
    // The station that has it open still holds it and saves.
    EXPECT_EQ(FilasDeBloqueo(id), 1);

    // Nothing can have changed: "Salir" closes it without a question, and
    // the other station keeps its lock.
    Mensajes.clear();
    // With nothing to cancel there is no question, so the page closes within Procesar and the
    // QPointer becomes null.
    pagina->tbSalir->click();
    Procesar();
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pagina);
    EXPECT_EQ(FilasDeBloqueo(id), 1);
    // A save by the station holding the lock proves that closing the read-only page left that lock
    // in place.
    otro.Documento->AsignarValor(&D::IComensales, 3);
    EXPECT_TRUE(otro.Documento->GuardarRegistro()) << otro.Documento->Errores.join(QLatin1Char('\n')).toStdString();
}

// No other station here: the page can edit, so leaving asks its question, and answering No keeps
// it open.
TEST_P(BloqueoDeDocumentos, LaPaginaEditableSigueAvisandoAlSalir)
{
    const int id = Factura();
    QPointer<TFGFacturas> pagina = Abrir(id);
    ASSERT_TRUE(pagina);
    ASSERT_FALSE(pagina->SoloLectura());
    // The No answer to the cancel question keeps the page.
    Respuesta = QMessageBox::No;
    Mensajes.clear();
    pagina->tbSalir->click();
    Procesar();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea cancelar los cambios realizados?")});
    EXPECT_TRUE(pagina);
}

TEST_P(BloqueoDeDocumentos, ElSuperusuarioLaDesbloqueaAunqueSeLeNiegueLaGestionDeUsuarios)
{
    const int id = Factura();
    OtroPuesto otro = AbiertaEnOtroPuesto(id);
    // This row denies user 3 the management of users and permissions; SuperUsuario must win over
    // it.
    Ejecutar("INSERT INTO usuarios_permisos (ref_usuario, permiso) VALUES (3, 'FGUsuarios')");
    Parametros.SuperUsuario = true;
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
    QPointer<TFrHFacturas> lista = FrameVisible<TFrHFacturas>();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), id));
    Mensajes.clear();
    lista->acDesbloquear->trigger();
    Procesar();
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes[0].startsWith(QStringLiteral("¿Desea desbloquear el registro"))) << Mensajes[0].toStdString();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("Registro desbloqueado"));
    EXPECT_EQ(FilasDeBloqueo(id), 0);
}

TEST_P(BloqueoDeDocumentos, SoloUnAdministradorLaDesbloqueaDesdeLaListaYDespuesSeEdita)
{
    const int id = Factura();
    // A second invoice that nobody opens, used for the "not locked" case.
    const int libre = Factura();
    OtroPuesto otro = AbiertaEnOtroPuesto(id);

    Parametros.SuperUsuario = false;
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
    QPointer<TFrHFacturas> lista = FrameVisible<TFrHFacturas>();
    ASSERT_TRUE(lista);
    // The question names the first invoice's code: the series prefix F, the two-digit year and
    // 000001.
    const QString pregunta = QStringLiteral("¿Desea desbloquear el registro F") +
                             QDate::currentDate().toString(QStringLiteral("yy")) +
                             QStringLiteral("000001? Lo tiene bloqueado el usuario LUIS: si aún lo está modificando, no "
                                            "podrá guardar sus cambios.");
    const QString sinPermiso = QStringLiteral("No dispone de permisos para desbloquear registros: solo un administrador "
                                              "puede desbloquear un registro que tiene abierto otro usuario");
    // The user (3) may manage users and permissions unless a row denies it.
    const auto permisoUsuarios = [&](bool tiene) {
        // Clears user 3's permission rows first, so each case starts from "allowed" and the denial
        // row is added only when asked.
        Ejecutar("DELETE FROM usuarios_permisos WHERE ref_usuario = 3");
        if (!tiene)
            Ejecutar("INSERT INTO usuarios_permisos (ref_usuario, permiso) VALUES (3, 'FGUsuarios')");
    };
    // Cases run in order against one lock: every case before the last must leave its row, and only
    // the last confirmed unlock removes it.
    const struct {
        const char *caso;
        bool superUsuario;
        bool permisoUsuarios;
        int fila;
        QMessageBox::StandardButton respuesta;
        QStringList mensajes;
        QString notificacion;
        int filasQueQuedan;
    } casos[] = {
        {"sin permiso de usuarios", false, false, id, QMessageBox::Yes, {sinPermiso}, QString(), 1},
        {"sin bloqueo", false, true, libre, QMessageBox::Yes, {QStringLiteral("El registro no está bloqueado")},
         QString(), 1},
        {"el superusuario no lo confirma", true, false, id, QMessageBox::No, {pregunta}, QString(), 1},
        {"con permiso de usuarios no lo confirma", false, true, id, QMessageBox::No, {pregunta}, QString(), 1},
        {"con permiso de usuarios lo confirma", false, true, id, QMessageBox::Yes, {pregunta},
         QStringLiteral("Registro desbloqueado"), 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every setting is set again on each pass, so nothing carries over from the case before.
        Parametros.SuperUsuario = c.superUsuario;
        permisoUsuarios(c.permisoUsuarios);
        Respuesta = c.respuesta;
        Mensajes.clear();
        ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), c.fila));
        lista->acDesbloquear->trigger();
        Procesar();
        EXPECT_EQ(Mensajes, c.mensajes);
        EXPECT_EQ(Notificacion(lista), c.notificacion);
        // The lock rows counted are always those of `id`, also in the case that selects `libre`.
        EXPECT_EQ(FilasDeBloqueo(id), c.filasQueQuedan);
    }

    // Free now: the edit page opened from the list takes it and saves.
    Mensajes.clear();
    // The lock is free now; the edit page opened through acModificar must not warn and must be
    // editable.
    ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), id));
    lista->acModificar->trigger();
    Procesar();
    QPointer<TFGFacturas> pagina = FrameVisible<TFGFacturas>();
    ASSERT_TRUE(pagina);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pagina->SoloLectura());
    EXPECT_FALSE(pagina->lbBloqueado->isVisibleTo(pagina));
    EXPECT_TRUE(pagina->tbAceptar->isEnabled());
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("4"));
    pagina->tbAceptar->click();
    Procesar();
    // The page closes only once the save has succeeded, so a page still alive means the save
    // failed; the messages say why.
    EXPECT_FALSE(pagina) << Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}),
              QStringLiteral("4"));

    // The station it was taken from cannot save what it still shows.
    otro.Documento->AsignarValor(&D::IComensales, 9);
    // That station's lock was taken away, so its save fails and the stored value stays the 4 saved
    // from this page.
    EXPECT_FALSE(otro.Documento->GuardarRegistro());
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}),
              QStringLiteral("4"));
}

} // namespace

// Each test of the fixture runs once per database driver the macro supplies, which EsMySQL tells
// apart.
INSTANCIAR_CON_AMBOS_DRIVERS(BloqueoDeDocumentos);
