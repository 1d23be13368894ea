#pragma once
// The import controls of the settings page's protected tab: "Importar
// Clientes" (customers from a comma-separated file) and "Importar Datos
// ESTPV" (customers, suppliers and articles from that program's Access
// database), the three choices of what to bring from ESTPV (switch rows of
// `parametros`: property Tag 100, named as the switches, ticked at start),
// a label and a progress bar. The settings page puts this panel on its tab
// and saves the three choices with its other switches.
//
// The work is the headless TQorImportacionClientesCSV / TQorImportacionESTPV;
// the panel asks for the file, moves the bar after every row while the
// screen keeps answering (events are processed between rows; both buttons
// are off meanwhile) and shows the outcome.

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TQorGestorMensajes;
class TQorParametros;

class TQorPanelImportaciones : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTagParametro = 100;

    TQorPanelImportaciones(TQorParametros *parametros, QWidget *padre = nullptr);

    QPushButton *Button1 = nullptr; // "Importar Clientes"
    QPushButton *Button2 = nullptr; // "Importar Datos ESTPV"
    QGroupBox *gbEsTPV = nullptr;
    QCheckBox *EsTPVClientes = nullptr, *EsTPVProveedores = nullptr, *EsTPVArticulos = nullptr;
    QLabel *lbEsTPV = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    void ImportarClientesClick();
    void ImportarESTPVClick();

private:
    // The file the user picks in OpenDialog1 (no filter); empty when cancelled.
    QString ElegirFichero();

    TQorParametros *parametros_;
    TQorGestorMensajes *mensajes_;
};
