#pragma once
// The user record: one row of table usuarios with the companies the user may
// work for (usuarios_empresas, one of them the default) and the screens it
// may NOT open (usuarios_permisos, one row per denied screen name, which the
// launchers' TienePermiso reads). The password is kept in the column under
// the text cipher with the key of config.ini, as the login compares it.
//
//   TQorGUsuarios usuario(nullptr, contexto);       // a new user
//   usuario.SUsuario.SValor = "ana";  usuario.SCalc_Password.SValor = "clave";
//   usuario.InsertarEmpresaUsuario(idEmpresa);      // the first one is the default
//   usuario.ObtenerPermisos({"FGUsuarios"});        // the screens it may not open
//   if (!usuario.GuardarRegistro()) ... usuario.Mensajes / usuario.Errores ...
// With a screen, the controls named like the columns give and show the values.

#include "QorBaseRegistros.h"

#include <memory>

class TQorGUsuarios : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGUsuarios(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TQorGUsuarios() override;

    TQorCampo IInactivo;        // 0 active, 1 inactive
    TQorCampo SUsuario;         // the login name
    TQorCampo SPassword;        // the stored (enciphered) password, or empty
    TQorCampo SCalc_Password;   // the password in clear while editing; never written
    TQorCampo IRef_TPV_Caja;    // tpv_cajas row, -1 none

    int IIdEmpresaPermisos = -1;   // ref_empresa of the permission rows

    TQorMemTable *EmpresasUsuario = nullptr;      // linked companies (usuarios_empresas)
    TQorMemTable *PermisosUsuario = nullptr;      // denied screens (usuarios_permisos)
    TQorMemTable *EmpresasDisponibles = nullptr;  // active companies not linked yet

    void DefinirCampos() override;
    void InicializarValores() override;
    // Loads the user, its password deciphered into SCalc_Password, its
    // companies and denied screens. None with that id: an Errores line and
    // the fields emptied (IId 0).
    void CargarRegistro(int idRegistro) override;
    // The active companies not linked to the user; the current linked row stays.
    void CargarEmpresasDisponibles();
    // Links the company (an id above 0 not linked yet); the first linked is the default.
    void InsertarEmpresaUsuario(int idEmpresa);
    // Unlinks the current linked row.
    void EliminarEmpresaUsuario();
    // Makes the current linked row the user's only default company.
    void MarcarEmpresaComoPredeterminada();
    // Whether a permission row names exactly this screen.
    bool PermisoDenegado(const QString &nombrePantalla);
    // The denied screens become exactly `denegadas`: every old row is marked
    // "E" and one row per name is added.
    void ObtenerPermisos(const QStringList &denegadas);
    // Reads the controls, then writes the user, its companies and its denied
    // screens as one transaction. Refused (reason in Mensajes, nothing
    // written): a login name another user has, a password whose enciphered
    // form does not fit the column. Failures go to Errores; both give false.
    bool GuardarRegistro() override;

    static constexpr int kTamanyoPassword = 50;

private:
    void DefinirTablas();
    void CompletarEmpresaUsuario(TQorMemTable &tabla);
    std::unique_ptr<TQorMemTable> empresasUsuario_, permisosUsuario_, empresasDisponibles_;
};
