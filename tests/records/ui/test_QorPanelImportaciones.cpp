// The import panel of the settings page: the file asked first (cancel does
// nothing), the bar and label moved, the outcome told in Spanish, the three
// ESTPV choices as ticked switches.
#include "PruebaBaseDatos.h"
#include "QorEjecucionModal.h"
#include "QorParametros.h"
#include "QorPanelImportaciones.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Fixture with the import tables in a database, parameters pointing at that connection and at the
// test folder, and a responder that answers every modal dialog instead of a user.
class PanelImportaciones : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"clientes", "logs", "parametros", "tipo_pagos", "tarifas", "usuarios_permisos", "articulos",
                      "tipo_impuestos", "proveedores"});
        parametros_.Conexion = Conexion();
        parametros_.idUsuario = 3;
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        // A file dialog is logged by object name, then cancelled while elegido_ is empty or given
        // that file and accepted. Any other dialog must be a message box: its text is logged and
        // it is closed with Ok. The ASSERT_NE leaves only this lambda.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *fichero = qobject_cast<QFileDialog *>(&d)) {
                dialogos_ << fichero->objectName();
                if (elegido_.isEmpty()) {
                    d.done(QDialog::Rejected);
                } else {
                    fichero->selectFile(elegido_);
                    d.done(QDialog::Accepted);
                }
                return;
            }
            auto *caja = qobject_cast<QMessageBox *>(&d);
            ASSERT_NE(caja, nullptr);
            mensajes_ << caja->text();
            d.done(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is cleared before the base teardown.
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    TQorParametros parametros_;
    QString elegido_;      // the file the open dialog answers (empty: cancelled)
    QStringList dialogos_; // the file dialogs shown
    QStringList mensajes_; // the message boxes shown
};

TEST_P(PanelImportaciones, ClientesDeUnFicheroConLaBarraAlFinal)
{
    TQorPanelImportaciones panel(&parametros_);
    EXPECT_EQ(panel.lbEsTPV->text(), QStringLiteral("Progreso"));
    // All three ESTPV switches start ticked, each with a Tag of 100.
    for (QCheckBox *c : {panel.EsTPVClientes, panel.EsTPVProveedores, panel.EsTPVArticulos}) {
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_EQ(c->property("Tag").toInt(), 100);
    }

    // Cancelling the file dialog does nothing.
    panel.Button1->click();
    // elegido_ is still empty, so the dialog is cancelled: one dialog is shown and no message
    // follows.
    EXPECT_EQ(dialogos_, QStringList{"OpenDialog1"});
    EXPECT_TRUE(mensajes_.isEmpty());

    elegido_ = Carpeta() + QStringLiteral("/clientes.csv");
    QFile f(elegido_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two data rows under a four-column header, one with a quoted comma and a non-ASCII letter,
    // both with extra empty fields. The test expects two clients, and a bar whose maximum and
    // value are both 2.
    f.write(QStringLiteral("Codigo,Nombre,NIF,Direccion\n1,\"Ñu, S.A.\",A1,,,,,,,,,,,,\n2,Otro,,,,,,,,,,,,,\n").toUtf8());
    f.close();
    panel.Button1->click();
    EXPECT_EQ(mensajes_, QStringList{"Lectura Exitosa.."});
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 2);
    EXPECT_EQ(panel.ProgressBar1->maximum(), 2);
    EXPECT_EQ(panel.ProgressBar1->value(), 2);
    EXPECT_TRUE(panel.Button1->isEnabled());
}

TEST_P(PanelImportaciones, ESTPVInformaDeLoQueNoPuedeLeer)
{
    TQorPanelImportaciones panel(&parametros_);
    // A text file rather than an Access database makes the ESTPV import report a single error
    // beginning "El fichero".
    elegido_ = QStringLiteral(CORVENA_DATOS_PRUEBA "/README.md");
    panel.Button2->click();
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.first().startsWith(QStringLiteral("Ocurrio un Error: El fichero"))) << mensajes_.first().toStdString();

    // A real Access file without the ESTPV tables: each table ticked is reported.
    mensajes_.clear();
    // With only Clientes ticked, the single error names Clientes and not Articulos, the label
    // stops at "Importando Clientes", and no client row is added.
    panel.EsTPVProveedores->setChecked(false);
    panel.EsTPVArticulos->setChecked(false);
    elegido_ = QStringLiteral(CORVENA_DATOS_PRUEBA "/fruit.mdb");
    panel.Button2->click();
    ASSERT_EQ(mensajes_.size(), 1);
    EXPECT_TRUE(mensajes_.first().startsWith(QStringLiteral("Ocurrio un Error: Clientes: "))) << mensajes_.first().toStdString();
    EXPECT_FALSE(mensajes_.first().contains(QStringLiteral("Articulos")));
    EXPECT_EQ(panel.lbEsTPV->text(), QStringLiteral("Importando Clientes"));
    EXPECT_EQ(ContarFilas(QStringLiteral("clientes")), 0);
}

// Instantiates this fixture's parameterized tests.
INSTANCIAR_CON_AMBOS_DRIVERS(PanelImportaciones);

} // namespace
