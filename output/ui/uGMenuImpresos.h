#pragma once
// "Opciones de impresión": the dialog the printing engine shows for
// wvAI_MostrarMenu. Four expanding panels, exactly one open at a time
// (preview first): preview, print (printer and copies), save to a file
// (format and folder) and e-mail (format, and for several documents whether
// they go in one message). A button sets the engine's action and the
// chosen fields and closes with OK; "Cancelar impresión" closes without.
// The focus is always inside the open panel, and Enter runs its action.
// Registered as ServiciosImpresos().MostrarMenu by RegistrarMenuImpresos().

#include "uFormularioBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TQorComboBox;
class TQorImpresos;

class TFMenuImpresos : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFMenuImpresos(TQorParametros *parametro);

    TQorImpresos *GestorImpresos = nullptr;   // the engine; not owned

    // The four panels: a header button that opens its panel.
    QToolButton *tbPrevisualizar = nullptr, *tbImprimir = nullptr, *tbGuardar = nullptr, *tbCorreo = nullptr;
    QWidget *pnlPrevisualizar = nullptr, *pnlImprimir = nullptr, *pnlGuardar = nullptr, *pnlCorreo = nullptr;
    TQorComboBox *impresora = nullptr, *formato_fichero = nullptr, *formato_fichero_EMail = nullptr;
    QLineEdit *numero_copias = nullptr;
    QCheckBox *cbAgruparrEnUnSoloCorreo = nullptr;
    QPushButton *btnMostrarEnPantalla = nullptr, *btnImprimirListado = nullptr, *btnGuardarEnFichero = nullptr,
                *btnEnviarCorreo = nullptr, *btnCancelarImpresion = nullptr;

    // Asks for the destination folder ("Ruta de destino"); empty when none
    // was chosen. Tests put their own answer here.
    std::function<QString()> ElegirCarpeta;

    // Opens one panel, closes the other three and puts the focus on the
    // open one's first control (a header click does the same).
    void AbrirPanel(QWidget *panel);
    QWidget *PanelAbierto() const;
    // The action button of the open panel, the one Enter runs.
    QPushButton *BotonDelPanelAbierto() const;

    void MostrarEnPantallaClick();
    void ImprimirListadoClick();
    void GuardarEnFicheroClick();
    void EnviarCorreoClick();

    // The printers of the machine (CUPS queues) with the configured default selected.
    void CargarImpresoras(const QStringList &nombres, const QString &predeterminadaSistema);
    // The formats of both combos (ids 1 to 5, id n is format n - 1).
    static void CargarFormatos(TQorComboBox *combo);

protected:
    void InicializaForm() override;
    void showEvent(QShowEvent *evento) override;

private:
    bool ComprobarMotor();
    void EnfocarPanel(QWidget *panel);
    QWidget *CrearPanel(QWidget *padre, const char *nombre, const QString &titulo, QToolButton *&cabecera);
};

// Makes the engine show this dialog for wvAI_MostrarMenu (RegistrarPantallasSalida).
void RegistrarMenuImpresos();
