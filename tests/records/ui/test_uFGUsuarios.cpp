// The user pages: the edit page's checks in their order, the permission
// boxes as the launcher then reads them, refusals shown without closing,
// and the list's state filter.
#include "PantallasUsuariosDePrueba.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorGUsuarios.h"
#include "QorHUsuarios.h"
#include "QorTiraNotificacion.h"
#include "uFGUsuarios.h"
#include "uFrHUsuarios.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

class PaginasUsuarios : public PruebaPantallasUsuarios {
protected:
    // Opens the edit page by name with the given id (-1 for a new user) and returns the visible
    // frame, possibly null.
    TFGUsuarios *AbrirUsuario(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGUsuarios"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGUsuarios>();
    }
    // Finds a permission box by object name, or null if there is none. The names are the screen
    // names the launcher checks, such as "FHClientes".
    static QCheckBox *Casilla(TFGUsuarios *p, const QString &nombre)
    {
        return p->findChild<QCheckBox *>(nombre);
    }
};

} // namespace

TEST_P(PaginasUsuarios, LasComprobacionesVanEnSuOrdenYLaPaginaSigueAbierta)
{
    InsertarEmpresa(QStringLiteral("Norte"));
    QPointer<TFGUsuarios> p = AbrirUsuario();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->calc_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->confirmarcion_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p->ref_tpv_caja->currentText(), QStringLiteral("SIN ASIGNAR"));
    // A new user starts active, which is id 0 in this combo.
    EXPECT_EQ(p->inactivo->GetId(), 0);

    // Each step mends the previous fault; the first fault left is the one told.
    const struct {
        std::function<void(TFGUsuarios *)> Preparar;
        QString Mensaje;
        // The tab the page must switch to for this fault, or -1 for no check.
        int Pestanya;
    } pasos[] = {
        {[](TFGUsuarios *pagina) {
             pagina->calc_password->setText(QStringLiteral("a"));   // also wrong later, not told yet
         },
         QStringLiteral("El usuario debe tener alguna empresa asignada"), 0},
        {[](TFGUsuarios *pagina) { pagina->InsertarClick(); }, QStringLiteral("Debe indicar un nombre de usuario"), -1},
        {[](TFGUsuarios *pagina) { pagina->usuario->setText(QStringLiteral("ana")); },
         QStringLiteral("El password no coincide con su confirmación"), -1},
    };
    for (const auto &paso : pasos) {
        paso.Preparar(p);
        // Tab 1 is selected before each click, so a switch back to tab 0 can be seen.
        p->avdpcBase->setCurrentIndex(1);
        p->tbAceptar->click();
        Procesar();
        ASSERT_TRUE(p);
        EXPECT_EQ(Notificacion(p), paso.Mensaje);
        if (paso.Pestanya >= 0)
            EXPECT_EQ(p->avdpcBase->currentIndex(), paso.Pestanya);
    }
    // No step saved anything.
    EXPECT_EQ(Contar(QStringLiteral("usuarios")), 0);

    p->confirmarcion_password->setText(QStringLiteral("a"));
    p->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(p);
    EXPECT_EQ(Contar(QStringLiteral("usuarios")), 1);
    // Entrar proves the user was stored with the password "a".
    EXPECT_TRUE(Entrar(QStringLiteral("ana"), QStringLiteral("a")));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaginasUsuarios, LasCasillasSinMarcarSonLasPantallasQueElLanzadorLuegoNiega)
{
    const int empresa = InsertarEmpresa(QStringLiteral("Norte"));
    QPointer<TFGUsuarios> p = AbrirUsuario();
    ASSERT_TRUE(p);
    QStringList nombres;
    // Every box starts ticked for a new user.
    for (QCheckBox *c : p->CasillasDePermiso()) {
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        nombres << c->objectName();
    }
    EXPECT_EQ(nombres.size(), 45);
    // The page's boxes are exactly the fixture's list, 45 of them.
    EXPECT_EQ(nombres.size(), CasillasPermisos().size());
    p->usuario->setText(QStringLiteral("ana"));
    // Companies are assigned so the company check passes.
    p->InsertarTodasClick();
    p->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(p);
    // All boxes ticked writes no rows, because a row stands for a screen refused.
    EXPECT_EQ(Contar(QStringLiteral("usuarios_permisos")), 0);
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    // With one company, logging in lands on it. The password was left empty, so it is entered
    // empty.
    EXPECT_TRUE(Entrar(QStringLiteral("ana"), QString()));
    EXPECT_EQ(EmpresaAlEntrar, empresa);

    // A session of its own, built on the fixture's connection, checks the stored permissions
    // directly.
    TQorParametros sesion;
    sesion.Conexion = Conexion();
    sesion.idUsuario = id;
    for (const QString &nombre : nombres)
        EXPECT_TRUE(sesion.TienePermiso(nombre)) << nombre.toStdString();

    // Unticking one box writes exactly one row with its name.
    p = AbrirUsuario(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->usuario->text(), QStringLiteral("ana"));
    Casilla(p, QStringLiteral("FHClientes"))->setChecked(false);
    p->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(p);
    // The row carries the box's name and the company reference -1.
    EXPECT_EQ(Valores(QStringLiteral("SELECT permiso, ref_empresa FROM usuarios_permisos"), QStringLiteral("permiso")),
              QStringList{"FHClientes"});
    EXPECT_EQ(Valores(QStringLiteral("SELECT ref_empresa FROM usuarios_permisos"), QStringLiteral("ref_empresa")),
              QStringList{"-1"});

    // The launcher, as that user, now refuses the screen and opens the others.
    Parametros.idUsuario = id;
    Mensajes.clear();
    // The refused screen does not open, and a message is shown.
    EXPECT_FALSE(MuestraFrame(&Parametros, QStringLiteral("FHClientes")));
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("No dispone de permisos para acceder al modulo seleccionado")});
    // FHUsuarios was left ticked, so it still opens.
    EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHUsuarios")));

    // The page shows the box unticked; a row in other case leaves the box ticked.
    Parametros.idUsuario = 1;
    Insertar(QStringLiteral("usuarios_permisos"), {{QStringLiteral("ref_usuario"), id},
                                                   {QStringLiteral("ref_empresa"), -1},
                                                   {QStringLiteral("permiso"), QStringLiteral("fgclientes")}});
    p = AbrirUsuario(id);
    ASSERT_TRUE(p);
    // The exact-case row keeps FHClientes unticked, while "fgclientes" leaves FGClientes ticked.
    EXPECT_FALSE(Casilla(p, QStringLiteral("FHClientes"))->isChecked());
    EXPECT_TRUE(Casilla(p, QStringLiteral("FGClientes"))->isChecked());
}

// "Ana" clashes with the stored "ana", so the name check ignores case.
TEST_P(PaginasUsuarios, UnNombreRepetidoSeAvisaSinCerrarNiGuardar)
{
    const int empresa = InsertarEmpresa(QStringLiteral("Norte"));
    InsertarUsuario(QStringLiteral("ana"));
    QPointer<TFGUsuarios> p = AbrirUsuario();
    ASSERT_TRUE(p);
    p->usuario->setText(QStringLiteral("Ana"));
    p->InsertarClick();
    Q_UNUSED(empresa)
    p->tbAceptar->click();
    Procesar();
    ASSERT_TRUE(p);
    EXPECT_EQ(Notificacion(p), QStringLiteral("Ya existe un usuario con ese nombre: Ana"));
    // The existing user only, and no company links written for the refused one.
    EXPECT_EQ(Contar(QStringLiteral("usuarios")), 1);
    EXPECT_EQ(Contar(QStringLiteral("usuarios_empresas")), 0);
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaginasUsuarios, UnUsuarioQueNoExisteSeAvisa)
{
    QPointer<TFGUsuarios> p = AbrirUsuario(77);
    ASSERT_TRUE(p);
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("No se ha encontrado el registro con el identificador: 77")});
}

TEST_P(PaginasUsuarios, LaListaAbreConLosActivosYElEstadoFiltraTodosSiNo)
{
    InsertarUsuario(QStringLiteral("ana"));
    // The second argument, 1, marks "baja" with the state the filter selects by id 1.
    InsertarUsuario(QStringLiteral("baja"), 1);
    InsertarUsuario(QStringLiteral("carla"));
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHUsuarios")));
    QPointer<TFrHUsuarios> lista = FrameVisible<TFrHUsuarios>();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Usuarios"));
    // Reads the names from the list's memory table, from First until Eof.
    const auto nombres = [&] {
        QStringList n;
        TQorMemTable *t = lista->GHistorico->Registros;
        for (t->First(); !t->Eof(); t->Next())
            n << t->FieldByName(QStringLiteral("usuario")).AsString();
        return n;
    };
    EXPECT_EQ(lista->inactivo->currentText(), QStringLiteral("SI"));
    EXPECT_EQ(nombres(), (QStringList{"ana", "carla"}));
    const struct {
        int Id;
        QStringList Nombres;
    } casos[] = {{-1, {"ana", "baja", "carla"}}, {1, {"baja"}}, {0, {"ana", "carla"}}};
    for (const auto &caso : casos) {
        lista->inactivo->PosicionaEnRegistro(caso.Id);
        // Calling the timer slot runs the query at once instead of waiting for the pause.
        lista->tmrConsultaTimer();
        EXPECT_EQ(nombres(), caso.Nombres) << caso.Id;
    }
    // "Quitar filtros" empties the name and keeps the state.
    lista->usuario->setText(QStringLiteral("car"));
    lista->tmrConsultaTimer();
    EXPECT_EQ(nombres(), QStringList{"carla"});
    lista->tbQuitarFiltrosClick();
    EXPECT_TRUE(lista->usuario->text().isEmpty());
    EXPECT_EQ(lista->inactivo->currentText(), QStringLiteral("SI"));
    EXPECT_EQ(nombres(), (QStringList{"ana", "carla"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(PaginasUsuarios);
