#pragma once
// "Plantillas de correos electrónicos" ("FGPlantillasEMails"): the page on
// which one e-mail template is created or changed, with its rich-text body
// and the merge fields. Opened with the template's id (TQorApertura)
// (its company and kind can then no longer change) or without one
// for a new template. The checks and the save are TQorGPlantillasEMails'.

#include "uFrmBase.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolBar;
class QToolButton;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGPlantillasEMails;

class TFGPlantillasEMails : public TFrFrmBase {
    Q_OBJECT
public:
    explicit TFGPlantillasEMails(TQorParametros *parametro);

    TQorGPlantillasEMails *GPlantilla = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;

    TQorComboBox *ref_empresa = nullptr, *tipo_plantilla = nullptr, *ref_cuenta_correo = nullptr,
                 *cbTextosParametrizados = nullptr;
    QLineEdit *descripcion = nullptr, *asunto = nullptr;
    QTextEdit *advREEmail = nullptr;
    QToolBar *tbEdicion = nullptr, *tbFormato = nullptr;
    QPushButton *btnInsertarTextoParametrizado = nullptr;
    QToolButton *tbAceptar = nullptr;
    QMenu *pmCuentasCorreo = nullptr;
    QAction *acGestionCuentasCorreo = nullptr;

    void tbAceptarClick();
    void tbSalirClick();
    void InsertarTextoParametrizadoClick();
    void GestionCuentasCorreoClick();

    // The text a merge field of that name shows in the body.
    static QString TextoCampoCombinacion(const QString &nombre);
    // Puts that merge field, marked as such, at the editor's cursor, then a
    // blank in the plain format, and gives the editor the focus.
    static void InsertarCampoCombinacion(QTextEdit *editor, const QString &nombre);

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    void CrearControles();
    void CargarCuentas(int idActual);
};
