#pragma once
// An e-mail template: a subject and a rich-text body per company (-1: every
// company) and kind (1 quote, 2 delivery note, 3 invoice), with the account
// proposed when it is used. Table emails_plantillas; the body lives in
// <documentos>/emails_plantillas/<id>/plantilla_mail_<id>.rte.

#include "QorBaseRegistros.h"

#include <functional>

class QTextDocument;

// The kinds of template and their names.
constexpr int kPlantillaPresupuesto = 1;
constexpr int kPlantillaAlbaran = 2;
constexpr int kPlantillaFactura = 3;
// "PRESUPUESTO", "ALBARÁN", "FACTURA"; empty for another kind.
QString DescripcionTipoPlantilla(int tipo);

// The outcome of the editor's checks before a save: the text for the
// notification strip and the control that takes the focus (both empty: go on).
struct TQorComprobacionPlantilla {
    QString Mensaje;
    QString Control;
    bool Correcta() const { return Mensaje.isEmpty() && Control.isEmpty(); }
};

class TQorGPlantillasEMails : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGPlantillasEMails(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);

    QTextDocument *RichEditor = nullptr; // the body; lent

    TQorCampo IRef_Empresa, ITipo_Plantilla, IRef_Cuenta_Correo, SSubCarpeta, SDescripcion, SAsunto, SFichero_Texto;

    void DefinirCampos() override;
    void InicializarValores() override;
    void AsignarRichEditor(QTextDocument *documento) { RichEditor = documento; }
    void CargarRegistro(int GidRegistro) override;
    bool GuardarRegistro() override;
    // The id of the company's template of that kind, -1 when there is none
    // (and for a kind of 0 or less).
    int ExistePlantillaDelMismoTipo(int GRef_Empresa, int GidTipo_Plantilla);
    // The editor's checks, in order, on the fields (after the controls are
    // read): kind, description, account, a blank subject (asks the question
    // through `preguntar`; no: stop on asunto), a second template of the
    // company and kind for a new one.
    TQorComprobacionPlantilla ComprobarDatos(const std::function<bool(const QString &)> &preguntar);
    void Liberar() override { TPSBaseRegistros::Liberar(); }

    // The template's folder for an id.
    QString CarpetaPlantilla(int id) const;
};
