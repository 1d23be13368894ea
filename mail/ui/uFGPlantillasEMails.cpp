/*
 * Builds and runs the page on which one e-mail template is edited. CrearControles lays out the
 * data rows, the rich-text body with its edit and format bars, the merge-field picker and the
 * account menu. InicializaFrame then fills the combos and gives the body's document to a
 * TQorGPlantillasEMails, loading the template when the page was opened with an id. Saving reads
 * the controls back into that object and runs its checks, which may put questions to the user;
 * only then does it save and close. DestruyeFrame detaches the document before it releases the
 * template object and the combo loader.
 */
#include "uFGPlantillasEMails.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGPlantillasEMails.h"
#include "QorGestorMensajes.h"
#include "QorGuardaPegado.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Wraps the name in double angle brackets: a field named Cliente shows as <<Cliente>>.
QString TFGPlantillasEMails::TextoCampoCombinacion(const QString &nombre)
{
    return QStringLiteral("<<") + nombre + QStringLiteral(">>");
}

void TFGPlantillasEMails::InsertarCampoCombinacion(QTextEdit *editor, const QString &nombre)
{
    QTextCursor cursor = editor->textCursor();
    // The format at the cursor is kept so that both the field and the blank after it start from
    // the surrounding font and colour.
    const QTextCharFormat normal = cursor.charFormat();
    QTextCharFormat campo = normal;
    // Besides the visible brackets, the field is marked as an anchor whose href is "campo:" plus
    // the name, with a background to set it apart on screen.
    campo.setAnchor(true);
    campo.setAnchorHref(QStringLiteral("campo:") + nombre);
    campo.setBackground(QColor(255, 242, 180));
    cursor.insertText(TextoCampoCombinacion(nombre), campo);
    // The trailing blank drops anchor, href and background, so text typed after the field takes
    // the plain format instead of the field's.
    QTextCharFormat despues = normal;
    despues.setAnchor(false);
    despues.setAnchorHref(QString());
    despues.clearBackground();
    cursor.insertText(QStringLiteral(" "), despues);
    // The cursor is a copy, so it must be set back for the caret to sit after the blank.
    editor->setTextCursor(cursor);
    editor->setFocus();
}

TFGPlantillasEMails::TFGPlantillasEMails(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FGPlantillasEMails"));
    CrearControles();
}

void TFGPlantillasEMails::CrearControles()
{
    // The second handler, tbSalirClick, discards the changes through CancelarCambios.
    tbAceptar = AnyadirBotonGuardar(QStringLiteral("Guardar"), [this] { tbAceptarClick(); }, [this] { tbSalirClick(); });
    auto *capa = ColumnaCentral(QStringLiteral("Plantillas de correos electrónicos"));

    auto *datos = new QWidget(pnCentral);
    datos->setObjectName(QStringLiteral("pnDatos"));
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);
    // The object names given here are what tbAceptarClick looks up with findChild to focus the
    // control that a failed check names, so renaming one loses that focus.
    ref_empresa = ControlNombrado<TQorComboBox>(datos, "ref_empresa");
    tipo_plantilla = ControlNombrado<TQorComboBox>(datos, "tipo_plantilla");
    descripcion = ControlNombrado<QLineEdit>(datos, "descripcion");
    ref_cuenta_correo = ControlNombrado<TQorComboBox>(datos, "ref_cuenta_correo");
    asunto = ControlNombrado<QLineEdit>(datos, "asunto");
    // Puts each label in column 0 and its control in column 1 of row f.
    const auto fila = [&](int f, const QString &texto, QWidget *control) {
        rejilla->addWidget(new QLabel(texto, datos), f, 0);
        rejilla->addWidget(control, f, 1);
    };
    fila(0, QStringLiteral("Empresa"), ref_empresa);
    fila(1, QStringLiteral("Tipo"), tipo_plantilla);
    fila(2, QStringLiteral("Descripción"), descripcion);
    fila(3, QStringLiteral("Cuenta"), ref_cuenta_correo);
    fila(4, QStringLiteral("Asunto"), asunto);

    // The body with its edit and format bars and the merge fields.
    advREEmail = new QTextEdit(pnCentral);
    advREEmail->setObjectName(QStringLiteral("advREEmail"));
    advREEmail->setAcceptRichText(true);
    tbEdicion = new QToolBar(pnCentral);
    tbEdicion->setObjectName(QStringLiteral("tbEdicion"));
    tbEdicion->addAction(QStringLiteral("Deshacer"), advREEmail, &QTextEdit::undo);
    tbEdicion->addAction(QStringLiteral("Rehacer"), advREEmail, &QTextEdit::redo);
    tbEdicion->addAction(QStringLiteral("Cortar"), advREEmail, &QTextEdit::cut);
    tbEdicion->addAction(QStringLiteral("Copiar"), advREEmail, &QTextEdit::copy);
    // The program's paste guard sees keys and the mouse, not this button: it
    // asks the same question before pasting (QorGuardaPegado.h).
    tbEdicion->addAction(QStringLiteral("Pegar"), advREEmail, [this] {
        // An unusable clipboard leaves the body untouched, with no message.
        if (PegadoUtilizable(QGuiApplication::clipboard()->mimeData()))
            advREEmail->paste();
    });
    tbFormato = new QToolBar(pnCentral);
    tbFormato->setObjectName(QStringLiteral("tbFormato"));
    tbFormato->addAction(QStringLiteral("Negrita"), this, [this] {
        // Toggles on the weight at the cursor: any weight above Normal, DemiBold included, goes
        // back to Normal, and anything else becomes Bold.
        advREEmail->setFontWeight(advREEmail->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    });
    tbFormato->addAction(QStringLiteral("Cursiva"), this, [this] { advREEmail->setFontItalic(!advREEmail->fontItalic()); });
    tbFormato->addAction(QStringLiteral("Subrayado"), this,
                         [this] { advREEmail->setFontUnderline(!advREEmail->fontUnderline()); });
    auto *barras = new QHBoxLayout;
    barras->addWidget(tbEdicion);
    barras->addWidget(tbFormato);
    auto *lbTextos = new QLabel(QStringLiteral("Textos parametrizados"), pnCentral);
    cbTextosParametrizados = ControlNombrado<TQorComboBox>(pnCentral, "cbTextosParametrizados");
    btnInsertarTextoParametrizado = new QPushButton(QStringLiteral("Insertar texto parametrizado"), pnCentral);
    btnInsertarTextoParametrizado->setObjectName(QStringLiteral("btnInsertarTextoParametrizado"));
    barras->addStretch(1);
    auto *textos = new QHBoxLayout;
    textos->addWidget(lbTextos);
    textos->addWidget(cbTextosParametrizados);
    textos->addWidget(btnInsertarTextoParametrizado);
    textos->addStretch(1);
    capa->addLayout(barras);
    capa->addLayout(textos);
    capa->addWidget(advREEmail, 1);
    connect(btnInsertarTextoParametrizado, &QPushButton::clicked, this, &TFGPlantillasEMails::InsertarTextoParametrizadoClick);

    pmCuentasCorreo = new QMenu(this);
    acGestionCuentasCorreo = pmCuentasCorreo->addAction(QStringLiteral("Gestión Cuentas Correo"));
    acGestionCuentasCorreo->setObjectName(QStringLiteral("acGestionCuentasCorreo"));
    connect(acGestionCuentasCorreo, &QAction::triggered, this, &TFGPlantillasEMails::GestionCuentasCorreoClick);
    // The account combo's right-click menu opens account management; the point is mapped from the
    // combo's own coordinates.
    ref_cuenta_correo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ref_cuenta_correo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { pmCuentasCorreo->popup(ref_cuenta_correo->mapToGlobal(punto)); });
}

void TFGPlantillasEMails::CargarCuentas(int idActual)
{
    // BPrimerRegistro is a setting of the shared loader, and InicializaFrame turns it on for the
    // other combos, so it is switched off here on every call: accounts get no leading placeholder
    // row.
    CargaComboBox->BPrimerRegistro = false;
    // idActual is the id to position on, which lets GestionCuentasCorreoClick keep the user's
    // account across a reload.
    CargaComboBox->CargarComboBox(wvCBB_Cuentas_Correo, ref_cuenta_correo, idActual);
}

void TFGPlantillasEMails::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("G. Plantillas Correos");
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    // Empresa's first row is "-SIN ASIGNAR-" with id -1, and it is the row selected, since -1 is
    // also passed as the current id.
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
    // Kind and parametrised texts share a "-SELECCIONAR-" row with id 0;
    // InsertarTextoParametrizadoClick treats an id of 0 or below as no choice.
    CargaComboBox->STextoPrimero = QStringLiteral("-SELECCIONAR-");
    CargaComboBox->IidPrimero = 0;
    CargaComboBox->CargarComboBox(wvCBB_Tipo_Plantillas_EMail, tipo_plantilla, 0);
    CargaComboBox->CargarComboBox(wvCBB_Textos_Parametizables_EMail, cbTextosParametrizados, 0);
    // Accounts come last because CargarCuentas turns the leading row off on the shared loader.
    CargarCuentas(-1);
    // With no placeholder row the first account is selected by default; an empty list leaves no
    // selection.
    ref_cuenta_correo->setCurrentIndex(ref_cuenta_correo->count() > 0 ? 0 : -1);

    // Created once the combos hold their rows, then given the body's document.
    GPlantilla = new TQorGPlantillasEMails(this, Parametro, EnlaceControles());
    GPlantilla->AsignarRichEditor(advREEmail->document());
    // An id above 0 means an existing template: it is loaded, and its company and kind are locked.
    if (Apertura.IdRegistro > 0) {
        GPlantilla->CargarRegistro(Apertura.IdRegistro);
        // An id below 1 after loading means the load failed; the errors are shown one per line,
        // but the page stays open.
        if (GPlantilla->IId.IValor < 1)
            GMensajes->ShowMensaje(GPlantilla->Errores.join(QLatin1Char('\n')).trimmed());
        ref_empresa->setEnabled(false);
        tipo_plantilla->setEnabled(false);
    }
    FrameInicializado = true;
}

void TFGPlantillasEMails::OnActivateFrame() { ref_cuenta_correo->setFocus(); }

void TFGPlantillasEMails::DestruyeFrame()
{
    // The document is detached before Liberar, because the template object was given the body's
    // document, which the page owns.
    if (GPlantilla) {
        GPlantilla->AsignarRichEditor(nullptr);
        GPlantilla->Liberar();
        GPlantilla = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

void TFGPlantillasEMails::InsertarTextoParametrizadoClick()
{
    // An id of 0 or below is the "-SELECCIONAR-" row or no selection at all.
    if (cbTextosParametrizados->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar un texto"));
        return;
    }
    // The combo's visible text is used as the field name, so <<text>> appears at the cursor.
    InsertarCampoCombinacion(advREEmail, cbTextosParametrizados->GetTexto());
}

void TFGPlantillasEMails::tbAceptarClick()
{
    // The controls are read into the object first, so the checks see what is on screen.
    GPlantilla->ObtenerDatosDesdeFrame();
    // The callback lets the checks put yes/no questions to the user through the page's message
    // box.
    const TQorComprobacionPlantilla resultado =
        GPlantilla->ComprobarDatos([this](const QString &pregunta) { return GMensajes->ShowMensajeDLG(pregunta); });
    if (!resultado.Correcta()) {
        if (!resultado.Mensaje.isEmpty())
            MostrarNotificacion(resultado.Mensaje);
        // The result names the failing control by object name; a name that is not found only skips
        // the focus.
        if (QWidget *control = findChild<QWidget *>(resultado.Control))
            control->setFocus();
        return;
    }
    // The save is reached only after a passed check; a failed save keeps the page open and shows
    // the object's errors.
    if (!GPlantilla->GuardarRegistro()) {
        MostrarNotificacion(GPlantilla->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    CerrarFrame();
}

void TFGPlantillasEMails::tbSalirClick() { CancelarCambios(); }

void TFGPlantillasEMails::GestionCuentasCorreoClick()
{
    // The current account id is read before the management form opens, so it can be selected again
    // after the reload.
    const int actual = ref_cuenta_correo->GetId();
    // Accounts are reloaded only when MuestraForm returns true.
    if (MuestraForm(Parametro, QStringLiteral("FGCuentasCorreo")))
        CargarCuentas(actual);
}
