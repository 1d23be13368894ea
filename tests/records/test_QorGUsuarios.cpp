// The user record without a screen: what the login, the launchers and the
// lists read back from a save, refusals that must write nothing, the save as
// one transaction, the default company.
#include "QorGUsuarios.h"
#include "UsuariosDePrueba.h"

namespace {

// Adds to PruebaUsuarios a helper that builds and saves a user in one call.
class GestorUsuarios : public PruebaUsuarios {
protected:
    // A new user with the given companies (the first the default) and denied screens, saved.
    int Guardar(const QString &nombre, const QString &password, const QList<int> &empresas,
                const QStringList &denegadas = {})
    {
        // Follows the order the tests rely on: name and password, then companies in order (the
        // first becomes the default), then the denied screens, then the save. On failure, both
        // Errores and Mensajes are printed. The returned IId is whatever the save left in it.
        TQorGUsuarios u(nullptr, &Parametros);
        u.SUsuario.SValor = nombre;
        u.SCalc_Password.SValor = password;
        for (int empresa : empresas)
            u.InsertarEmpresaUsuario(empresa);
        u.ObtenerPermisos(denegadas);
        EXPECT_TRUE(u.GuardarRegistro()) << (u.Errores + u.Mensajes).join(QLatin1Char('\n')).toStdString();
        return u.IId.IValor;
    }
};

} // namespace

TEST_P(GestorUsuarios, UnUsuarioNuevoEntraConSuPasswordEnSuEmpresaYSeLeeIgual)
{
    const int norte = InsertarEmpresa(QStringLiteral("Norte"));
    const int sur = InsertarEmpresa(QStringLiteral("Sur"));
    // A cash desk row, so that IRef_TPV_Caja can be checked after a round trip.
    const int caja = Insertar(QStringLiteral("tpv_cajas"), {{QStringLiteral("descripcion"), QStringLiteral("Caja 1")}});

    TQorGUsuarios u(nullptr, &Parametros);
    u.SUsuario.SValor = QStringLiteral("maría");
    u.SCalc_Password.SValor = QStringLiteral("Clave Ñ 1");
    u.IRef_TPV_Caja.IValor = caja;
    // Sur is linked first, so it becomes the default. The second InsertarEmpresaUsuario(sur) adds
    // nothing, which leaves two links.
    u.InsertarEmpresaUsuario(sur);
    u.InsertarEmpresaUsuario(norte);
    u.InsertarEmpresaUsuario(sur);   // already linked: refused
    ASSERT_TRUE(u.GuardarRegistro()) << u.Errores.join(QLatin1Char('\n')).toStdString();
    const int id = u.IId.IValor;
    ASSERT_GT(id, 0);

    // Stored under the key of config.ini, as the login enciphers what is typed.
    EXPECT_EQ(Valores(QStringLiteral("SELECT password FROM usuarios"), QStringLiteral("password")),
              QStringList{CifrarTexto(QStringLiteral("Clave Ñ 1"), kClave)});
    // Links are stored in the order they were added, and only the first one has predeterminada =
    // 1.
    EXPECT_EQ(Valores(QStringLiteral("SELECT ref_empresa FROM usuarios_empresas ORDER BY id"), QStringLiteral("ref_empresa")),
              (QStringList{QString::number(sur), QString::number(norte)}));
    EXPECT_EQ(Valores(QStringLiteral("SELECT predeterminada FROM usuarios_empresas ORDER BY id"),
                      QStringLiteral("predeterminada")),
              (QStringList{"1", "0"}));
    // One save of a new user writes exactly one "Inserta" log entry.
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE accion = 'Inserta'")), 1);

    // The login enciphers what is typed and compares it with the stored cipher, so the password is
    // case-sensitive. The user enters in the default company, Sur.
    EXPECT_TRUE(Entrar(QStringLiteral("maría"), QStringLiteral("Clave Ñ 1")));
    EXPECT_EQ(EmpresaAlEntrar, sur);
    EXPECT_FALSE(Entrar(QStringLiteral("maría"), QStringLiteral("clave ñ 1")));

    TQorGUsuarios leido(nullptr, &Parametros);
    leido.CargarRegistro(id);
    EXPECT_EQ(leido.IId.IValor, id);
    // The loaded record holds the deciphered password, not the stored cipher.
    EXPECT_EQ(leido.SCalc_Password.SValor, QStringLiteral("Clave Ñ 1"));
    EXPECT_EQ(leido.IRef_TPV_Caja.IValor, caja);
    // Both active companies are linked, so none is left to offer. The first linked row reads as
    // Sur through calc_empresa.
    EXPECT_EQ(leido.EmpresasUsuario->RecordCount(), 2);
    leido.EmpresasUsuario->First();
    EXPECT_EQ(leido.EmpresasUsuario->FieldByName(QStringLiteral("calc_empresa")).AsString(), QStringLiteral("Sur"));
    EXPECT_TRUE(leido.EmpresasDisponibles->IsEmpty());

    // Clearing the password stores none; the user then enters with a blank one.
    leido.SCalc_Password.SValor.clear();
    // An empty password is stored as an empty value, and the login then accepts a blank entry.
    ASSERT_TRUE(leido.GuardarRegistro());
    EXPECT_EQ(Valores(QStringLiteral("SELECT password FROM usuarios"), QStringLiteral("password")), QStringList{QString()});
    EXPECT_TRUE(Entrar(QStringLiteral("maría"), QString()));
}

TEST_P(GestorUsuarios, LasEmpresasDisponiblesSonLasActivasSinVincularYUnaBorradaSeVePerdida)
{
    const int a = InsertarEmpresa(QStringLiteral("A"));
    const int b = InsertarEmpresa(QStringLiteral("B"));
    // This company is inserted with the extra argument 1 and is expected in neither list.
    InsertarEmpresa(QStringLiteral("Cerrada"), 1);
    const int id = Guardar(QStringLiteral("luis"), QString(), {a, b});
    // Deleting B after linking it leaves a link to a missing company. calc_empresa shows that link
    // as "-REGISTRO PERDIDO-".
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM empresas WHERE id = :id"), {{QStringLiteral("id"), b}});
    const int c = InsertarEmpresa(QStringLiteral("C"));

    TQorGUsuarios u(nullptr, &Parametros);
    u.CargarRegistro(id);
    QStringList vinculadas, disponibles;
    for (u.EmpresasUsuario->First(); !u.EmpresasUsuario->Eof(); u.EmpresasUsuario->Next())
        vinculadas << u.EmpresasUsuario->FieldByName(QStringLiteral("calc_empresa")).AsString();
    for (u.EmpresasDisponibles->First(); !u.EmpresasDisponibles->Eof(); u.EmpresasDisponibles->Next())
        disponibles << u.EmpresasDisponibles->FieldByName(QStringLiteral("nombre")).AsString();
    EXPECT_EQ(vinculadas, (QStringList{"A", "-REGISTRO PERDIDO-"}));
    EXPECT_EQ(disponibles, QStringList{"C"});

    // Unlinking one offers it again; linking C takes it off the offer.
    u.EmpresasUsuario->First();
    // EliminarEmpresaUsuario removes the current row of EmpresasUsuario. First() has just placed
    // it on A.
    u.EliminarEmpresaUsuario();
    u.InsertarEmpresaUsuario(c);
    disponibles.clear();
    for (u.EmpresasDisponibles->First(); !u.EmpresasDisponibles->Eof(); u.EmpresasDisponibles->Next())
        disponibles << u.EmpresasDisponibles->FieldByName(QStringLiteral("nombre")).AsString();
    // Unlinking A puts it back on offer, and linking C takes C off it.
    EXPECT_EQ(disponibles, QStringList{"A"});
    ASSERT_TRUE(u.GuardarRegistro());
    // The save writes the in-memory links: A's row is gone, and the lost B stays ahead of C by id.
    EXPECT_EQ(Valores(QStringLiteral("SELECT ref_empresa FROM usuarios_empresas ORDER BY id"), QStringLiteral("ref_empresa")),
              (QStringList{QString::number(b), QString::number(c)}));
}

TEST_P(GestorUsuarios, LosPermisosDenegadosSonUnaFilaPorPantallaQueElLanzadorLeeSinMirarMayusculas)
{
    const int empresa = InsertarEmpresa(QStringLiteral("E"));
    const int id = Guardar(QStringLiteral("ana"), QString(), {empresa});
    // A user saved with no denied screens gets no permission rows. TienePermiso, reading for
    // Parametros.idUsuario, then allows the screen.
    EXPECT_EQ(Contar(QStringLiteral("usuarios_permisos")), 0);
    Parametros.idUsuario = id;
    EXPECT_TRUE(Parametros.TienePermiso(QStringLiteral("FHClientes")));

    TQorGUsuarios u(nullptr, &Parametros);
    u.CargarRegistro(id);
    // ObtenerPermisos takes the complete list of denied screens, replacing the previous choice.
    u.ObtenerPermisos({QStringLiteral("FHClientes")});
    ASSERT_TRUE(u.GuardarRegistro());
    EXPECT_EQ(Valores(QStringLiteral("SELECT permiso FROM usuarios_permisos"), QStringLiteral("permiso")),
              QStringList{"FHClientes"});
    // The denial row is written with ref_empresa -1, not the id of a company.
    EXPECT_EQ(Valores(QStringLiteral("SELECT ref_empresa FROM usuarios_permisos"), QStringLiteral("ref_empresa")),
              QStringList{"-1"});
    EXPECT_FALSE(Parametros.TienePermiso(QStringLiteral("FHClientes")));
    // TienePermiso ignores case, so the lower-case name is denied as well; a different screen
    // stays allowed.
    EXPECT_FALSE(Parametros.TienePermiso(QStringLiteral("fhclientes")));
    EXPECT_TRUE(Parametros.TienePermiso(QStringLiteral("FGClientes")));

    // Allowed again: the row goes. Saved twice with the same choice: still one row.
    u.ObtenerPermisos({});
    // An empty list removes the earlier denial row.
    ASSERT_TRUE(u.GuardarRegistro());
    EXPECT_EQ(Contar(QStringLiteral("usuarios_permisos")), 0);
    u.ObtenerPermisos({QStringLiteral("FGUsuarios")});
    ASSERT_TRUE(u.GuardarRegistro());
    u.ObtenerPermisos({QStringLiteral("FGUsuarios")});
    ASSERT_TRUE(u.GuardarRegistro());
    // Saving the same choice twice leaves one row, not two.
    EXPECT_EQ(Contar(QStringLiteral("usuarios_permisos")), 1);

    // A row written in lower case by other means denies the screen, though
    // the record, comparing exactly, does not count it as that screen's.
    Insertar(QStringLiteral("usuarios_permisos"), {{QStringLiteral("ref_usuario"), id},
                                                   {QStringLiteral("ref_empresa"), -1},
                                                   {QStringLiteral("permiso"), QStringLiteral("fhempresas")}});
    // The row inserted in lower case by other means denies the screen through the case-insensitive
    // TienePermiso.
    EXPECT_FALSE(Parametros.TienePermiso(QStringLiteral("FHEmpresas")));
    u.CargarRegistro(id);
    // PermisoDenegado compares names exactly, so the lower-case row does not count as FHEmpresas,
    // while the row the record wrote does count.
    EXPECT_FALSE(u.PermisoDenegado(QStringLiteral("FHEmpresas")));
    EXPECT_TRUE(u.PermisoDenegado(QStringLiteral("FGUsuarios")));
}

TEST_P(GestorUsuarios, UnNombreRepetidoOUnPasswordQueCifradoNoCabeSeRechazanSinEscribirNada)
{
    const int empresa = InsertarEmpresa(QStringLiteral("E"));
    const int ana = Guardar(QStringLiteral("ana"), QStringLiteral("x"), {empresa});
    // Each case is saved with a company and a denied screen. A refusal must therefore also leave
    // usuarios_empresas and usuarios_permisos as they were.
    const struct {
        const char *Caso;
        QString Nombre;
        QString Password;
        QString Mensaje;
    } casos[] = {
        {"mismo nombre", QStringLiteral("ana"), QString(), QStringLiteral("Ya existe un usuario con ese nombre: ana")},
        {"otras mayúsculas y blancos", QStringLiteral(" ANA "), QString(), QStringLiteral("Ya existe un usuario con ese nombre: ANA")},
        {"38 caracteres", QStringLiteral("pepe"), QString(38, QLatin1Char('a')),
         QStringLiteral("El password es demasiado largo: cifrado no cabe en 50 caracteres; utilice uno más corto")},
    };
    for (const auto &caso : casos) {
        TQorGUsuarios u(nullptr, &Parametros);
        u.SUsuario.SValor = caso.Nombre;
        u.SCalc_Password.SValor = caso.Password;
        u.InsertarEmpresaUsuario(empresa);
        u.ObtenerPermisos({QStringLiteral("FHClientes")});
        EXPECT_FALSE(u.GuardarRegistro()) << caso.Caso;
        // The refusal comes in Mensajes as exactly one message, which must equal the expected one.
        EXPECT_EQ(u.Mensajes, QStringList{caso.Mensaje}) << caso.Caso;
        EXPECT_LE(u.IId.IValor, 0) << caso.Caso;
    }
    // Only ana's rows remain: one user, one company link, and no permissions, since she was saved
    // without denials.
    EXPECT_EQ(Contar(QStringLiteral("usuarios")), 1);
    EXPECT_EQ(Contar(QStringLiteral("usuarios_empresas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("usuarios_permisos")), 0);

    // The user keeps its own name; 37 characters still fit and log in.
    TQorGUsuarios u(nullptr, &Parametros);
    // Re-saving ana under her own name is not a duplicate of herself.
    u.CargarRegistro(ana);
    u.SCalc_Password.SValor = QString(37, QLatin1Char('b'));
    ASSERT_TRUE(u.GuardarRegistro()) << u.Mensajes.join(QLatin1Char('\n')).toStdString();
    // The 37-character password is stored and also works at login.
    EXPECT_TRUE(Entrar(QStringLiteral("ana"), QString(37, QLatin1Char('b'))));
}

TEST_P(GestorUsuarios, UnFalloAlGuardarLosPermisosNoDejaNiElUsuarioNiSusEmpresas)
{
    const int empresa = InsertarEmpresa(QStringLiteral("E"));
    // Dropping usuarios_permisos makes the save fail when it writes the permissions.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE usuarios_permisos"));
    TQorGUsuarios u(nullptr, &Parametros);
    u.SUsuario.SValor = QStringLiteral("eva");
    u.InsertarEmpresaUsuario(empresa);
    u.ObtenerPermisos({QStringLiteral("FHClientes")});
    EXPECT_FALSE(u.GuardarRegistro());
    EXPECT_FALSE(u.Errores.join(QString()).trimmed().isEmpty());
    EXPECT_LE(u.IId.IValor, 0);
    // Neither the user row nor its company link is left behind, so the failed save keeps none of
    // what it wrote.
    EXPECT_EQ(Contar(QStringLiteral("usuarios")), 0);
    EXPECT_EQ(Contar(QStringLiteral("usuarios_empresas")), 0);
}

TEST_P(GestorUsuarios, LaEmpresaPredefinidaEsUnaSolaYUnaUnicaFilaCargadaNoSeReescribe)
{
    const int a = InsertarEmpresa(QStringLiteral("A"));
    const int b = InsertarEmpresa(QStringLiteral("B"));
    const int id = Guardar(QStringLiteral("luis"), QString(), {a, b});
    TQorGUsuarios u(nullptr, &Parametros);
    u.CargarRegistro(id);
    // Last() places the cursor on B. Marking B as the default clears the flag on A, so exactly one
    // row holds it.
    u.EmpresasUsuario->Last();
    u.MarcarEmpresaComoPredeterminada();
    ASSERT_TRUE(u.GuardarRegistro());
    EXPECT_EQ(Valores(QStringLiteral("SELECT predeterminada FROM usuarios_empresas ORDER BY id"),
                      QStringLiteral("predeterminada")),
              (QStringList{"0", "1"}));
    EXPECT_TRUE(Entrar(QStringLiteral("luis"), QString()));
    // The login enters in the new default, B.
    EXPECT_EQ(EmpresaAlEntrar, b);

    // One linked row left without the flag by other means keeps 0 when the save does not touch it.
    const int otro = InsertarUsuario(QStringLiteral("otro"));
    // A single link with predeterminada 0 is written directly, bypassing the record.
    Insertar(QStringLiteral("usuarios_empresas"), {{QStringLiteral("ref_usuario"), otro},
                                                   {QStringLiteral("ref_empresa"), a},
                                                   {QStringLiteral("predeterminada"), 0}});
    TQorGUsuarios o(nullptr, &Parametros);
    o.CargarRegistro(otro);
    // Saving the loaded record unchanged does not force the default flag onto its only link, so
    // the flag stays 0.
    ASSERT_TRUE(o.GuardarRegistro());
    EXPECT_EQ(Valores(QStringLiteral("SELECT predeterminada FROM usuarios_empresas WHERE ref_usuario = ") +
                          QString::number(otro),
                      QStringLiteral("predeterminada")),
              QStringList{"0"});
}

// Instantiates the parameterised suite; each TEST_P above runs once for each parameter the macro
// supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(GestorUsuarios);
