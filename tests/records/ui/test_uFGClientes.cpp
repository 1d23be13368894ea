// The customer page's own: a new customer with its own controls, a change
// that keeps what the page does not show, the switches that show the
// validation and tariff combos. What it shares with the supplier page is in
// test_uFGTercero.cpp.
#include "PantallasClientesDePrueba.h"
#include "QorComboBox.h"
#include "QorGClientes.h"
#include "uFGClientes.h"
#include "uMuestraFrame.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

class PaginaCliente : public PruebaPantallasClientes {
protected:
    TFGClientes *Abrir(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGClientes"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGClientes>();
    }

    QStringList Textos(TQorComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }

    // A customer row with the columns the page has no control for.
    int ClienteCompleto(int validado, int tarifa)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Ferretería Gil"));
        q.Campos.AddString(QStringLiteral("tel3"), QStringLiteral("976 333 333"));
        q.Campos.AddString(QStringLiteral("tipo"), QStringLiteral("E"));
        q.Campos.AddString(QStringLiteral("residencia"), QStringLiteral("X"));
        q.Campos.AddInteger(QStringLiteral("validado"), validado);
        q.Campos.AddInteger(QStringLiteral("ref_tarifa"), tarifa);
        return q.EjecutaInsert(QStringLiteral("clientes"));
    }
};

} // namespace

TEST_P(PaginaCliente, UnClienteNuevoSeGuardaConSusPropiosDatosYElNombreCortadoALaColumna)
{
    QPointer<TFGClientes> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // Switches off: the validation combo is hidden but filled, the tariff combo hidden and empty.
    EXPECT_TRUE(pagina->validado->isHidden());
    EXPECT_EQ(Textos(pagina->validado), (QStringList{"PENDIENTE", "SI"}));
    EXPECT_EQ(pagina->validado->GetId(), 0);
    EXPECT_TRUE(pagina->ref_tarifa->isHidden());
    EXPECT_TRUE(pagina->lbRef_Tarifa->isHidden());
    EXPECT_TRUE(pagina->ref_tarifa->EstaVacio());

    const QString nombreLargo = QStringLiteral("Distribuciones ") + QString(85, QLatin1Char('Z'));   // the column's 100
    pagina->nombre->setText(nombreLargo);
    pagina->nif->setText(QStringLiteral("B99999999"));
    pagina->cp->setText(QStringLiteral("50001"));
    pagina->iban->setText(QStringLiteral("ES9121000418450200051332"));
    pagina->tbAceptar->click();
    Procesar();

    EXPECT_FALSE(pagina);   // closed and freed
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Devuelto.Descripcion, nombreLargo);
    EXPECT_EQ(Columna(id, QStringLiteral("nombre")), nombreLargo.left(100));
    EXPECT_EQ(Columna(id, QStringLiteral("nif")), QStringLiteral("B99999999"));
    EXPECT_EQ(Columna(id, QStringLiteral("cp")), QStringLiteral("50001"));
    EXPECT_EQ(Columna(id, QStringLiteral("iban")), QStringLiteral("ES9121000418450200051332"));
    EXPECT_EQ(Columna(id, QStringLiteral("validado")), QStringLiteral("0"));
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tarifa")), QStringLiteral("-1"));
    EXPECT_EQ(Columna(id, QStringLiteral("tel3")), QString());
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(PaginaCliente, UnCambioConservaLoQueLaPaginaNoMuestraYLaTarifaSinTarifas)
{
    struct Caso {
        int ValidadoGuardado;
        int ValidadoDespues;
    };
    // A customer never validated is shown as "PENDIENTE" and saved as such.
    for (const Caso caso : {Caso{1, 1}, Caso{0, 0}, Caso{-1, 0}}) {
        const int id = ClienteCompleto(caso.ValidadoGuardado, 7);
        QPointer<TFGClientes> pagina = Abrir(id);
        ASSERT_TRUE(pagina);
        EXPECT_EQ(pagina->nombre->text(), QStringLiteral("Ferretería Gil"));
        pagina->tel1->setText(QStringLiteral("976 111 111"));
        pagina->tbAceptar->click();
        Procesar();
        EXPECT_FALSE(pagina);
        EXPECT_EQ(Devuelto.IdRegistro, id);
        EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QStringLiteral("976 111 111"));
        EXPECT_EQ(Columna(id, QStringLiteral("tel3")), QStringLiteral("976 333 333"));
        EXPECT_EQ(Columna(id, QStringLiteral("tipo")), QStringLiteral("E"));
        EXPECT_EQ(Columna(id, QStringLiteral("residencia")), QStringLiteral("X"));
        EXPECT_EQ(Columna(id, QStringLiteral("ref_tarifa")), QStringLiteral("7"));
        EXPECT_EQ(Columna(id, QStringLiteral("validado")), QString::number(caso.ValidadoDespues));
    }
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 3);
}

// Another station holds what the save needs (MariaDB: the customer's row;
// SQLite: the file): after the wait the page says so as a notice on its
// strip, never in a dialog, and stays open with nothing stored; once the
// other station is done the same "Aceptar" stores it.
TEST_P(PaginaCliente, ConOtroPuestoGuardandoSeAvisaEnLaPaginaYLuegoSeGuarda)
{
    const int id = InsertarCliente(QStringLiteral("Ferretería Gil"));
    QPointer<TFGClientes> pagina = Abrir(id);
    ASSERT_TRUE(pagina);
    // The real wait is ten seconds (the dialect's tests time it): a second here.
    Conexion()->AsignarEsperaEscritor(1000);
    pagina->tel1->setText(QStringLiteral("976 111 111"));
    auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE clientes SET nombre = nombre WHERE id = %1").arg(id)
                                                : QStringLiteral("INSERT INTO tarifas (descripcion) VALUES ('a medias')"));
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Notificacion(pagina), TQorDialecto::TextoBaseOcupada());
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();   // neither "ERROR" nor "INFORMACIÓN"
    EXPECT_EQ(Devuelto.IdRegistro, -1);
    otra->Rollback();
    EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QString());

    pagina->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(pagina);
    EXPECT_EQ(Devuelto.IdRegistro, id);
    EXPECT_EQ(Columna(id, QStringLiteral("tel1")), QStringLiteral("976 111 111"));
}

TEST_P(PaginaCliente, ConLosInterruptoresSeVenElEstadoDeValidacionYLaTarifa)
{
    ActivarInterruptor(QStringLiteral("validar_clientes"));
    ActivarInterruptor(QStringLiteral("tarifas_en_articulos"));
    const int general = InsertarFila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("GENERAL"));
    const int mayorista = InsertarFila(QStringLiteral("tarifas"), QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
    const int id = ClienteCompleto(0, general);
    QPointer<TFGClientes> pagina = Abrir(id);
    ASSERT_TRUE(pagina);
    EXPECT_FALSE(pagina->validado->isHidden());
    EXPECT_FALSE(pagina->lbValidado->isHidden());
    EXPECT_FALSE(pagina->ref_tarifa->isHidden());
    EXPECT_EQ(Textos(pagina->ref_tarifa), (QStringList{"-SIN ASIGNAR-", "GENERAL", "MAYORISTA"}));
    EXPECT_EQ(pagina->ref_tarifa->GetId(), general);
    EXPECT_EQ(pagina->validado->GetId(), 0);

    pagina->ref_tarifa->PosicionaEnRegistro(mayorista);
    pagina->validado->PosicionaEnRegistro(1);
    pagina->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(pagina);
    EXPECT_EQ(Columna(id, QStringLiteral("ref_tarifa")), QString::number(mayorista));
    EXPECT_EQ(Columna(id, QStringLiteral("validado")), QStringLiteral("1"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaCliente);
