// Two stations with one record on screen: a save writes only what its page
// changed, and is refused, with nothing written, when another station stored
// another value in what it changed too after the page loaded it.

#include "RegistroDePrueba.h"

#include "FilasDePrueba.h"

#include <memory>

namespace {

const QString kRechazo = QStringLiteral("No se ha guardado nada: otro puesto ha cambiado %1 después de que usted "
                                        "abriera esta ficha. Salga sin guardar y vuelva a abrirla para ver ese "
                                        "cambio; después repita el suyo.");

class CambiosDeOtroPuesto : public PruebaRegistros {
protected:
    void SetUp() override
    {
        PruebaRegistros::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conexionB_.reset(NuevaConexion());
        conexionB_->Open();
        ParametrosB.Conexion = conexionB_.get();
        ParametrosB.idUsuario = 4;

        TQorGPrueba r(&Parametros);
        r.SNombre.SValor = QStringLiteral("Mesa");
        r.FImporte.FValor = 10;
        r.IRef_Cliente.IValor = 7;
        r.SNotas.SValor = QStringLiteral("notas");
        r.NuevaLinea(QStringLiteral("L1"));
        r.NuevaLinea(QStringLiteral("L2"));
        ASSERT_TRUE(r.GuardarRegistro()) << r.Errores.join(QLatin1Char('\n')).toStdString();
        Id = r.IId.IValor;
    }
    void TearDown() override
    {
        conexionB_.reset();
        PruebaRegistros::TearDown();
    }

    // The record as a station's page loads it.
    std::unique_ptr<TQorGPrueba> Abrir(TQorParametros &parametros)
    {
        auto r = std::make_unique<TQorGPrueba>(&parametros);
        r->CargarRegistro(Id);
        EXPECT_EQ(r->IId.IValor, Id);
        return r;
    }
    QString Columna(const QString &columna)
    {
        const QStringList filas = FilasDeConsulta(QStringLiteral("SELECT %1 FROM prueba_registros WHERE id = :id").arg(columna),
                                                  {{QStringLiteral("id"), Id}});
        return filas.value(0);
    }
    double Importe()
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT importe FROM prueba_registros WHERE id = :id"), {{QStringLiteral("id"), Id}});
        return q.FieldByName(QStringLiteral("importe")).AsFloat();
    }
    double Cantidad(const QString &codigo)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT cantidad FROM prueba_lineas WHERE codigo = :codigo"),
                      {{QStringLiteral("codigo"), codigo}});
        return q.FieldByName(QStringLiteral("cantidad")).AsFloat();
    }
    QStringList Lineas(const QString &columnas)
    {
        return FilasDeConsulta(QStringLiteral("SELECT %1 FROM prueba_lineas ORDER BY codigo").arg(columnas));
    }
    static void CambiarLinea(TQorGPrueba &r, const QString &codigo, const QString &columna, const QVariant &valor)
    {
        ASSERT_TRUE(r.Lineas->Locate(QStringLiteral("codigo"), codigo));
        r.Lineas->Edit();
        r.Lineas->FieldByName(columna).SetValue(valor);
        r.Lineas->FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("A"));
        r.Lineas->Post();
    }
    int LogsModifica() { return ContarFilas(QStringLiteral("logs WHERE accion = 'Modifica'")); }

    TQorParametros ParametrosB;
    int Id = 0;

private:
    std::unique_ptr<TQorConnection> conexionB_;
};

// Each page changes its own field: both saves go through and both changes stay.
TEST_P(CambiosDeOtroPuesto, CamposDistintosSeGuardanLosDos)
{
    auto a = Abrir(Parametros);
    auto b = Abrir(ParametrosB);
    a->SNombre.SValor = QStringLiteral("Mesa roble");
    b->FImporte.FValor = 12.5;
    b->SNotas.SValor = QStringLiteral("otras notas");
    ASSERT_TRUE(b->GuardarRegistro()) << b->Errores.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Columna(QStringLiteral("nombre")), QStringLiteral("Mesa roble"));
    EXPECT_EQ(Importe(), 12.5);
    EXPECT_EQ(Columna(QStringLiteral("notas")), QStringLiteral("otras notas"));
    EXPECT_EQ(LogsModifica(), 2);

    // A later save of the same page still writes only its own changes.
    a->BActivo.BValor = true;
    ASSERT_TRUE(a->GuardarRegistro());
    EXPECT_EQ(Importe(), 12.5);
    EXPECT_EQ(Columna(QStringLiteral("activo")), QStringLiteral("1"));
}

// Both pages change one field: the later save is refused naming it, writes
// nothing (no row, no log row), and the page keeps what was typed.
TEST_P(CambiosDeOtroPuesto, UnCampoQueOtroPuestoCambioTambienRechazaElGuardado)
{
    auto a = Abrir(Parametros);
    auto b = Abrir(ParametrosB);
    b->SNombre.SValor = QStringLiteral("Mesa pino");
    ASSERT_TRUE(b->GuardarRegistro());
    const int logs = LogsModifica();

    a->SNombre.SValor = QStringLiteral("Mesa roble");
    a->FImporte.FValor = 20;
    CambiarLinea(*a, QStringLiteral("L1"), QStringLiteral("descripcion"), QStringLiteral("cambiada"));
    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_EQ(a->Mensajes, QStringList{kRechazo.arg(QStringLiteral("«nombre»"))});
    EXPECT_TRUE(a->Errores.isEmpty()) << a->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Columna(QStringLiteral("nombre")), QStringLiteral("Mesa pino"));
    EXPECT_EQ(Importe(), 10);
    EXPECT_EQ(Lineas(QStringLiteral("descripcion")), (QStringList{QStringLiteral("línea L1"), QStringLiteral("línea L2")}));
    EXPECT_EQ(LogsModifica(), logs);
    EXPECT_EQ(a->SNombre.SValor, QStringLiteral("Mesa roble"));
    EXPECT_EQ(a->FImporte.FValor, 20);

    // Typing what the other station stored is no clash; nor is a save of a
    // page that changed nothing (it is logged as before).
    a->SNombre.SValor = QStringLiteral("Mesa pino");
    EXPECT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Importe(), 20);
    auto c = Abrir(Parametros);
    auto d = Abrir(ParametrosB);
    d->FImporte.FValor = 30;
    ASSERT_TRUE(d->GuardarRegistro());
    EXPECT_TRUE(c->GuardarRegistro()) << c->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Importe(), 30);
    EXPECT_EQ(LogsModifica(), logs + 3);
}

// Several fields named at once, in the record's order.
TEST_P(CambiosDeOtroPuesto, ElRechazoNombraCadaCampo)
{
    auto a = Abrir(Parametros);
    auto b = Abrir(ParametrosB);
    b->SNombre.SValor = QStringLiteral("B");
    b->FImporte.FValor = 1;
    b->IRef_Cliente.IValor = 9;
    ASSERT_TRUE(b->GuardarRegistro());
    a->SNombre.SValor = QStringLiteral("A");
    a->FImporte.FValor = 2;
    a->IRef_Cliente.IValor = 9; // the same as the other station's: no clash
    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_EQ(a->Mensajes, QStringList{kRechazo.arg(QStringLiteral("«nombre» y «importe»"))});
}

// Fields the save fills in itself never refuse it: a copy follows its field
// (it goes in only with the value of its field that is stored), a figure
// worked out in the save is written when the save changed it.
TEST_P(CambiosDeOtroPuesto, LosCamposDerivadosNoRechazanNiPisanLoDeOtroPuesto)
{
    const auto derivar = [](TQorGPrueba &r) {
        r.CampoDerivado(r.SNotas, &r.IRef_Cliente);   // "cliente <ref>"
        r.CampoDerivado(r.FImporte, nullptr);
    };
    auto a = Abrir(Parametros);
    auto b = Abrir(ParametrosB);
    derivar(*a);
    derivar(*b);
    b->IRef_Cliente.IValor = 8;
    b->SNotas.SValor = QStringLiteral("cliente 8");
    b->FImporte.FValor = 15;
    ASSERT_TRUE(b->GuardarRegistro());

    // This page did not change the customer: its copy of the old one's
    // name does not go in beside the other station's customer.
    a->SNotas.SValor = QStringLiteral("cliente 7 renombrado");
    a->FImporte.FValor = 15;   // what the save worked out is what is stored
    a->SNombre.SValor = QStringLiteral("Mesa roble");
    ASSERT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Columna(QStringLiteral("ref_cliente")), QStringLiteral("8"));
    EXPECT_EQ(Columna(QStringLiteral("notas")), QStringLiteral("cliente 8"));
    EXPECT_EQ(Columna(QStringLiteral("nombre")), QStringLiteral("Mesa roble"));

    // Changing the customer here takes its copy with it; a figure the save
    // made another than the one loaded is written over the stored one.
    auto c = Abrir(Parametros);
    derivar(*c);
    b->FImporte.FValor = 16;
    ASSERT_TRUE(b->GuardarRegistro());
    c->IRef_Cliente.IValor = 5;
    c->SNotas.SValor = QStringLiteral("cliente 5");
    c->FImporte.FValor = 17;
    ASSERT_TRUE(c->GuardarRegistro()) << c->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Columna(QStringLiteral("notas")), QStringLiteral("cliente 5"));
    EXPECT_EQ(Importe(), 17);
}

// Detail rows: the same rule by row and column.
TEST_P(CambiosDeOtroPuesto, FilasDeDetallePorFilaYColumna)
{
    auto a = Abrir(Parametros);
    auto b = Abrir(ParametrosB);
    CambiarLinea(*b, QStringLiteral("L1"), QStringLiteral("cantidad"), 4.0);
    CambiarLinea(*b, QStringLiteral("L2"), QStringLiteral("descripcion"), QStringLiteral("de B"));
    ASSERT_TRUE(b->GuardarRegistro());

    // Another column of L1 goes through, keeping the other station's.
    CambiarLinea(*a, QStringLiteral("L1"), QStringLiteral("descripcion"), QStringLiteral("de A"));
    ASSERT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("codigo, descripcion")), (QStringList{QStringLiteral("L1|de A"), QStringLiteral("L2|de B")}));
    EXPECT_EQ(Cantidad(QStringLiteral("L1")), 4);
    EXPECT_EQ(Cantidad(QStringLiteral("L2")), 2.5);
    EXPECT_EQ(ValoresColumna(a->Lineas, QStringLiteral("calc_accion")), (QStringList{QStringLiteral("C"), QStringLiteral("C")}));

    // The column the other station changed too refuses the save: nothing of
    // it is written, the row stays to be saved.
    const int idL2 = FilasDeConsulta(QStringLiteral("SELECT id FROM prueba_lineas WHERE codigo = 'L2'")).value(0).toInt();
    a->SNombre.SValor = QStringLiteral("Mesa roble");
    CambiarLinea(*a, QStringLiteral("L2"), QStringLiteral("descripcion"), QStringLiteral("también de A"));
    EXPECT_FALSE(a->GuardarRegistro());
    EXPECT_EQ(a->Mensajes, QStringList{kRechazo.arg(QStringLiteral("«descripcion» en la fila %1 de prueba_lineas").arg(idL2))});
    EXPECT_EQ(Columna(QStringLiteral("nombre")), QStringLiteral("Mesa"));
    EXPECT_EQ(Lineas(QStringLiteral("descripcion")), (QStringList{QStringLiteral("de A"), QStringLiteral("de B")}));
    ASSERT_TRUE(a->Lineas->Locate(QStringLiteral("codigo"), QStringLiteral("L2")));
    EXPECT_EQ(a->Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(a->Lineas->FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("también de A"));
}

// Rows another station deleted or changed, against rows this page marked
// changed or deleted.
TEST_P(CambiosDeOtroPuesto, FilasQueOtroPuestoBorroOCambio)
{
    auto b = Abrir(ParametrosB);
    {
        // A row marked changed with nothing changed, deleted by the other
        // station: nothing to write, nothing lost.
        auto a = Abrir(Parametros);
        CambiarLinea(*b, QStringLiteral("L2"), QStringLiteral("descripcion"), QStringLiteral("de B"));
        ASSERT_TRUE(b->GuardarRegistro());
        EjecutarSentencia(QStringLiteral("DELETE FROM prueba_lineas WHERE codigo = 'L1'"));
        CambiarLinea(*a, QStringLiteral("L1"), QStringLiteral("descripcion"), QStringLiteral("línea L1"));
        EXPECT_TRUE(a->GuardarRegistro()) << a->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Lineas(QStringLiteral("codigo")), QStringList{QStringLiteral("L2")});

        // A row deleted here that the other station changed since: refused.
        ASSERT_TRUE(a->Lineas->Locate(QStringLiteral("codigo"), QStringLiteral("L2")));
        a->MarcarRegistroTablaEnMemoriaComoEliminado(a->Lineas, 0);
        EXPECT_FALSE(a->GuardarRegistro());
        const int idL2 = FilasDeConsulta(QStringLiteral("SELECT id FROM prueba_lineas")).value(0).toInt();
        EXPECT_EQ(a->Mensajes, QStringList{kRechazo.arg(
                                   QStringLiteral("«descripcion» en la fila %1 de prueba_lineas, que usted ha quitado,").arg(idL2))});
        EXPECT_EQ(Lineas(QStringLiteral("descripcion")), QStringList{QStringLiteral("de B")});
    }
    // A row both deleted: gone, no matter.
    auto a = Abrir(Parametros);
    ASSERT_TRUE(a->Lineas->Locate(QStringLiteral("codigo"), QStringLiteral("L2")));
    a->MarcarRegistroTablaEnMemoriaComoEliminado(a->Lineas, 0);
    EjecutarSentencia(QStringLiteral("DELETE FROM prueba_lineas"));
    EXPECT_TRUE(a->GuardarRegistro()) << a->Mensajes.join(QLatin1Char('\n')).toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(CambiosDeOtroPuesto);

} // namespace
