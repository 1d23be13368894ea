#pragma once
// The e-mail template list: the templates of the companies the user may see
// and the shared ones (ref_empresa -1), filtered by company in the query and,
// in memory, by kind, subject, account and description. Filter texts are
// bound, never pasted. A preview shows the current row's subject and body.

#include "QorBaseHistoricos.h"
#include "QorListaPlantillasEMails.h"

class QTextDocument;

class TFiltrosConsultaPlantillasEmails : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;
    TQorCampoFiltros ref_empresa, tipo_plantilla, asunto, ref_cuenta_correo, descripcion;
};

class TCamposConsultaPlantillasEMails : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;
    TQorCampo id, ref_empresa, tipo_plantilla, ref_cuenta_correo, descripcion, subcarpeta, asunto, fichero_texto,
        calc_descripcion_tipo_plantilla;
};

class TQorHPlantillasEMails : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHPlantillasEMails(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaPlantillasEmails *Filtros = nullptr; // owned
    TCamposConsultaPlantillasEMails *Campos = nullptr;   // owned
    QTextDocument *RichEditor = nullptr;                 // the preview's body; lent

    void AsignarRichEditor(QTextDocument *documento) { RichEditor = documento; }
    // The current row into the preview: its body file into the lent
    // document (emptied when there is none); answers the row's subject.
    QString ActualizarVistaPrevia();

    void EjecutaConsulta(int GNumeroDePagina) override;
    void EjecutaFiltros(bool GCargarDatosDesdeFrame) override;
    // "ErrNoEmp" without a current row; else deletes its body file and row,
    // runs the query again and answers empty.
    QString EliminarRegistro() override;
    void VerTodos() override;
    void Liberar() override { TQorBaseHistoricos::Liberar(); }
};

// The list as the look-up loaders see it (registered by RegistrarServiciosCorreo).
class TQorListaPlantillasEMails : public IQorListaPlantillasEMails {
public:
    explicit TQorListaPlantillasEMails(TQorParametros *parametros) : lista_(nullptr, parametros, nullptr) {}
    void EjecutaConsulta(int GNumeroDePagina) override { lista_.EjecutaConsulta(GNumeroDePagina); }
    TQorMemTable *Registros() override { return lista_.Registros; }

private:
    TQorHPlantillasEMails lista_;
};
