#pragma once
// The company record: one row of table empresas (identity, the code format
// and default footer per document kind, the decimals of quantities and
// prices) with the users linked to it (usuarios_empresas seen from the
// company) and its logo, the file <Documentos>logos/Logo_<id>.jpg that the
// document prints read. One save writes the row, the links and the logo, all
// or nothing.

#include "QorBaseRegistros.h"

#include <memory>

class TQorGEmpresa : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGEmpresa(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TQorGEmpresa() override;

    TQorCampo IInactivo, SNombre, SNombreFiscal, SDireccion, SPoblacion, SProvincia, SCP, SEMail, SWeb, SDni,
        STelefono, SObservaciones, STipo, SResidencia, SPie_Servicios, SPie_Partes, SPie_Presupuestos, SPie_Albaranes,
        SPie_Facturas, SRegistro_Mercantil, SFormato_Codigo_Servicios, SFormato_Codigo_Partes,
        SFormato_Codigo_Presupuestos, SFormato_Codigo_Albaranes, SFormato_Codigo_Facturas, IDecimales_Cantidad,
        IDecimales_Precio, SIBAN_Pais, SIBAN_DC, SEntidad, SOficina, SDC, ITiene_Logo;

    QString RutaNuevoLogo;   // a picture chosen to become the logo; empty when none

    TQorMemTable *UsuariosVinculados = nullptr;   // usuarios_empresas rows of the company
    TQorMemTable *UsuariosDisponibles = nullptr;  // users not linked yet (inactive ones too)

    // The logo file of a company.
    static QString RutaLogo(const TQorParametros *parametros, int idEmpresa);
    // Why a file cannot become the logo (no picture, or larger than the
    // program admits: told before it is decoded); empty when it can.
    static QString RechazoLogo(const QString &ruta);

    void DefinirCampos() override;
    void InicializarValores() override;
    // Loads the company and its linked users. None with that id: an Errores
    // line and the fields emptied (IId 0).
    void CargarRegistro(int idRegistro) override;
    void CargarUsuarios();
    void RecargarUsuariosDisponibles();
    // Links the user (an id above 0 not linked yet), not as its default.
    void InsertarUsuarioEmpresa(int idUsuario);
    void EliminarUsuarioEmpresa();
    // Makes this company the default of that user (the current linked row's for 0 or less).
    void EmpresaPredeterminadaParaUsuario(int idUsuario);
    // Reads the controls and writes the row, the links (a user made default
    // here loses its default elsewhere) and the chosen logo, as one
    // transaction. A chosen logo file that is gone, or that RechazoLogo
    // refuses, is refused (Mensajes).
    bool GuardarRegistro() override;

private:
    void CompletarUsuarioVinculado(TQorMemTable &tabla);
    std::unique_ptr<TQorMemTable> vinculados_, disponibles_;
};
