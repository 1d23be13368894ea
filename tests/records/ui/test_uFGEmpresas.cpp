// The company pages: the edit page's checks, what its combos store, the
// logo chosen on it, the user page opened from it through the launcher, and
// the list's state filter and refused deletion.
#include "ImagenesDePrueba.h"
#include "PantallasUsuariosDePrueba.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorGEmpresa.h"
#include "QorGUsuarios.h"
#include "QorGMaestroDetalle.h"
#include "QorHEmpresa.h"
#include "QorImpresoDocumento.h"
#include "QorImpresos.h"
#include "QorServiciosImpresos.h"
#include "QorTiraNotificacion.h"
#include "uFGEmpresas.h"
#include "uFGUsuarios.h"
#include "uFrHEmpresas.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Fixture for the company pages: on top of the user-page fixture it creates the tables these tests
// touch, points the documents path at the test folder and answers only dialogs that ask a
// question.
class PaginasEmpresas : public PruebaPantallasUsuarios {
protected:
    void SetUp() override
    {
        PruebaPantallasUsuarios::SetUp();
        // Stops when the base setup skipped or failed fatally, because every later step needs its
        // connection and tables.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the tables listed here are created, so a page that reads a table not in this list
        // would fail against this schema.
        CrearEsquema({QStringLiteral("impuestos"), QStringLiteral("tipo_impuestos"), QStringLiteral("facturas"),
                      QStringLiteral("albaranes"), QStringLiteral("presupuestos"), QStringLiteral("partes"),
                      QStringLiteral("facturas_periodicas"), QStringLiteral("albaranes_gastos"),
                      QStringLiteral("facturas_gastos"), QStringLiteral("gastos_periodicos"),
                      QStringLiteral("movimientos_almacenes"), QStringLiteral("cajas_diarias")});
        // Keeps anything the page writes under the documents path inside the test's own folder.
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        // The company page asks "... <br> ¿Desea continuar ?": a question anywhere in the text.
        ResponderDialogos([](const QString &texto) { return texto.contains(QStringLiteral("¿")); });
    }

    // Opens the "FGEmpresas" frame on record id (-1 opens a new company) and returns the visible
    // page, or null if none is shown; whatever the page returns on closing is noted in Devuelto,
    // which the tests read for the saved id.
    TFGEmpresas *AbrirEmpresa(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGEmpresas"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGEmpresas>();
    }
    // Reads one column of one company row as text by formatting the column and id into the SQL;
    // with no row it returns "<sin fila>", so a missing row fails the comparison with a readable
    // value instead of reading an empty list.
    QString Columna(int id, const QString &columna)
    {
        const QStringList v = Valores(QStringLiteral("SELECT %1 AS v FROM empresas WHERE id = %2").arg(columna).arg(id),
                                      QStringLiteral("v"));
        return v.isEmpty() ? QStringLiteral("<sin fila>") : v.first();
    }
};

} // namespace

// Two refusals come first, each leaving the table empty; the save succeeds only once a user is
// linked, and then the combos store their letters ("J", "C") and their plain decimal counts.
TEST_P(PaginasEmpresas, SinNombreOSinUsuariosNoSeGuardaYLosCombosGuardanSuLetraYSusDecimales)
{
    InsertarUsuario(QStringLiteral("ana"));
    QPointer<TFGEmpresas> p = AbrirEmpresa();
    ASSERT_TRUE(p);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Empresas"));
    // A new company shows neither the second nor the third sales tab, and both decimal combos
    // start at 2.
    EXPECT_FALSE(p->avpcVentas->isTabVisible(1));
    EXPECT_FALSE(p->avpcVentas->isTabVisible(2));
    EXPECT_EQ(p->decimales_cantidad->GetId(), 2);
    EXPECT_EQ(p->decimales_precio->GetId(), 2);

    p->tbAceptar->click();
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe indicar un nombre"));
    p->nombre->setText(QStringLiteral("Nueva"));
    p->avdpcBase->setCurrentIndex(1);
    p->tbAceptar->click();
    EXPECT_EQ(Notificacion(p), QStringLiteral("Debe haber vinculado un usuario a la empresa"));
    // The refused save sends the page back to its first tab, although tab 1 was selected before
    // Aceptar.
    EXPECT_EQ(p->avdpcBase->currentIndex(), 0);
    EXPECT_EQ(Contar(QStringLiteral("empresas")), 0);

    // InsertarClick adds a user link; after the save usuarios_empresas holds exactly one row.
    p->InsertarClick();
    p->tipo->PosicionaEnRegistro(1);        // "Juridica"
    p->residencia->PosicionaEnRegistro(1);  // "Comunitario"
    p->decimales_cantidad->PosicionaEnRegistro(0);
    p->decimales_precio->PosicionaEnRegistro(4);
    p->formato_codigo_facturas->setText(QStringLiteral("F[AAAA][NNNN]"));
    p->pie_facturas->setPlainText(QStringLiteral("Gracias por su compra"));
    p->tbAceptar->click();
    // Processing pending events lets the page close and be freed, which is what turns the QPointer
    // null.
    Procesar();
    ASSERT_FALSE(p);
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Columna(id, QStringLiteral("tipo")), QStringLiteral("J"));
    EXPECT_EQ(Columna(id, QStringLiteral("residencia")), QStringLiteral("C"));
    EXPECT_EQ(Columna(id, QStringLiteral("decimales_cantidad")), QStringLiteral("0"));
    EXPECT_EQ(Columna(id, QStringLiteral("decimales_precio")), QStringLiteral("4"));
    EXPECT_EQ(Columna(id, QStringLiteral("formato_codigo_facturas")), QStringLiteral("F[AAAA][NNNN]"));
    EXPECT_EQ(Columna(id, QStringLiteral("pie_facturas")), QStringLiteral("Gracias por su compra"));
    EXPECT_EQ(Contar(QStringLiteral("usuarios_empresas")), 1);

    // A stored "j" shows as "Juridica"; anything else as "Fisica", saved back as "F".
    for (const auto &[guardado, texto, despues] :
         {std::tuple{"j", "Juridica", "J"}, std::tuple{"X", "Fisica", "F"}}) {
        // The UPDATE has no WHERE, which is enough here because this test stores only one company.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE empresas SET tipo = :t"),
                                               {{QStringLiteral("t"), QString::fromLatin1(guardado)}});
        p = AbrirEmpresa(id);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->tipo->currentText(), QString::fromLatin1(texto));
        // Each reopening also reads back the 4 decimals saved above. For the second tuple, "X"
        // shows as "Fisica" and Aceptar writes "F" over it.
        EXPECT_EQ(p->decimales_precio->GetId(), 4);
        p->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(p);
        EXPECT_EQ(Columna(id, QStringLiteral("tipo")), QString::fromLatin1(despues));
    }
    // No dialog was raised anywhere in the test, so the question answerer was never needed.
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// A chosen logo sets tiene_logo to "1" and is copied to the company's own logo path on save;
// removing it asks first, clears the picture and stores "0", while the file at that path stays.
TEST_P(PaginasEmpresas, ElLogoElegidoSeGuardaConLaEmpresaYSeMuestraAlVolver)
{
    const int ana = InsertarUsuario(QStringLiteral("ana"));
    QPointer<TFGEmpresas> p = AbrirEmpresa();
    ASSERT_TRUE(p);
    p->nombre->setText(QStringLiteral("Con logo"));
    p->InsertarClick();
    // An 8 x 8 green JPG written to the test folder serves as the chosen picture.
    QImage imagen(8, 8, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    const QString origen = Carpeta() + QStringLiteral("/verde.jpg");
    ASSERT_TRUE(imagen.save(origen, "JPG"));
    p->AsignarLogo(origen);
    EXPECT_EQ(p->tiene_logo->text(), QStringLiteral("1"));
    p->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(p);
    const int id = Devuelto.IdRegistro;
    EXPECT_TRUE(QFile::exists(TQorGEmpresa::RutaLogo(&Parametros, id)));
    EXPECT_EQ(Columna(id, QStringLiteral("tiene_logo")), QStringLiteral("1"));

    p = AbrirEmpresa(id);
    ASSERT_TRUE(p);
    ASSERT_FALSE(p->imgLogotipo->pixmap().isNull());
    p->EliminarLogoClick();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar el logotipo?")});
    EXPECT_TRUE(p->imgLogotipo->pixmap().isNull());
    p->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Columna(id, QStringLiteral("tiene_logo")), QStringLiteral("0"));
    // Removing the logo only changes the column and the shown picture; the copied file is still
    // found at RutaLogo.
    EXPECT_TRUE(QFile::exists(TQorGEmpresa::RutaLogo(&Parametros, id)));
    Q_UNUSED(ana)
}

// A picture whose header declares 5600 x 5600 is refused when chosen, with
// a notice, before the page decodes it to show it: nothing changes.
TEST_P(PaginasEmpresas, UnLogoQueDeclaraDemasiadoSeRechazaAlElegirloSinMostrarlo)
{
    // A new page with no name; the refusal must come from the picture alone.
    QPointer<TFGEmpresas> p = AbrirEmpresa();
    ASSERT_TRUE(p);
    // ImagenesDePrueba writes a JPEG whose header declares 5600 x 5600, that is 31,360,000 pixels,
    // above the 30 megapixels named in the notice.
    QFile bomba(Carpeta() + QStringLiteral("/bomba.jpg"));
    ASSERT_TRUE(bomba.open(QIODevice::WriteOnly));
    bomba.write(ImagenesDePrueba::JpegQueDeclara(5600, 5600));
    bomba.close();
    p->AsignarLogo(bomba.fileName());
    // The path in the notice is in native separators, so the expected text converts the file name
    // the same way.
    EXPECT_EQ(Notificacion(p), QStringLiteral("La imagen del logotipo %1 no se puede usar. La imagen mide 5600 x 5600 "
                                              "píxeles y el máximo admitido es de 30 megapíxeles")
                                   .arg(QDir::toNativeSeparators(bomba.fileName())));
    EXPECT_EQ(p->tiene_logo->text(), QStringLiteral("0"));
    EXPECT_TRUE(p->imgLogotipo->pixmap().isNull());
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// The printed invoice's "Logotipo" image is the logo saved on the company page, read from the
// company's copy, with the 40 x 20 size of the picture that was chosen.
TEST_P(PaginasEmpresas, ElLogoGuardadoEnLaPaginaEsElQueLlevaLaFactura)
{
    // Adds the invoice tables the print reads, and copies the real invoice template into the
    // listings path.
    CrearEsquema({QStringLiteral("facturas_lineas"), QStringLiteral("facturas_recibos"), QStringLiteral("bloqueos"),
                  QStringLiteral("facturas_provisiones"), QStringLiteral("facturas_mesas")});
    Parametros.Rutas.Listados = Carpeta() + QStringLiteral("/listados/");
    QDir().mkpath(Parametros.Rutas.Listados);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/factura_venta.xml"),
                            Parametros.Rutas.Listados + QStringLiteral("factura_venta.xml")));
    InsertarUsuario(QStringLiteral("ana"));
    QPointer<TFGEmpresas> p = AbrirEmpresa();
    ASSERT_TRUE(p);
    p->nombre->setText(QStringLiteral("Con logo"));
    p->InsertarClick();
    QImage imagen(40, 20, QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    const QString origen = Carpeta() + QStringLiteral("/marca.jpg");
    ASSERT_TRUE(imagen.save(origen, "JPG"));
    p->AsignarLogo(origen);
    p->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(p);
    const int empresa = Devuelto.IdRegistro;
    ASSERT_TRUE(QFile::remove(origen));   // the print reads the company's own copy

    // The print services are reset before registering and again on leaving through the scope
    // guard, so no later test sees what this one registered.
    ServiciosImpresos() = TQorServiciosImpresos();
    RegistrarServiciosImpresos();
    const auto limpiar = qScopeGuard([] { ServiciosImpresos() = TQorServiciosImpresos(); });
    TQorImpresos motor(nullptr, &Parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    TQorGMaestroDetalle factura(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    // The invoice is tied to the new company only through its company reference.
    factura.AsignarValor(&TQorDatosMaestroDetalle::IRef_Empresa, empresa);
    motor.AsociarObjeto(&factura);
    // On failure the print engine's errors are shown, one per line.
    ASSERT_TRUE(PrepararImpresoDocumento(motor, -1)) << motor.Errores.join(QLatin1Char('\n')).toStdString();
    TQorImagenInforme *logo = motor.DMImpresos->frxImpreso.BuscarImagen(QStringLiteral("Logotipo"));
    ASSERT_NE(logo, nullptr);
    ASSERT_FALSE(logo->Imagen.isNull());
    EXPECT_EQ(logo->Imagen.size(), imagen.size());
}

// Opening a user from an unsaved company first asks to save, then opens the user page over it
// through the launcher; RecargarUsuarios stays set until the user page closes, and then the
// company's links are read again.
TEST_P(PaginasEmpresas, ElUsuarioSeAbreDesdeLaEmpresaPorElLanzadorYAlVolverSeRecarganLosVinculos)
{
    const int ana = InsertarUsuario(QStringLiteral("ana"));
    QPointer<TFGEmpresas> p = AbrirEmpresa();
    ASSERT_TRUE(p);
    p->nombre->setText(QStringLiteral("Sur"));
    p->InsertarClick();
    p->AbrirUsuario(ana);
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Debe de guardar los cambios realizados <br> ¿Desea continuar ?")});
    // The company was saved first; the user page is over it, on that user.
    const QStringList empresas = Valores(QStringLiteral("SELECT id FROM empresas"), QStringLiteral("id"));
    ASSERT_EQ(empresas.size(), 1);
    QPointer<TFGUsuarios> usuario = FrameVisible<TFGUsuarios>();
    ASSERT_TRUE(usuario);
    EXPECT_EQ(usuario->usuario->text(), QStringLiteral("ana"));
    // The flag marks that the company page must reread its links when the user page is closed.
    EXPECT_TRUE(p->RecargarUsuarios);
    // The user page unlinks the company; back on the company page the links are read again.
    usuario->EliminarTodasClick();
    const int otra = InsertarEmpresa(QStringLiteral("Otra"));
    usuario->GUsuario->InsertarEmpresaUsuario(otra);
    usuario->tbAceptar->click();
    Procesar();
    EXPECT_FALSE(usuario);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->RecargarUsuarios);
    EXPECT_TRUE(p->GEmpresa->UsuariosVinculados->IsEmpty());
    EXPECT_EQ(p->GEmpresa->UsuariosDisponibles->RecordCount(), 1);

    // A user who may not open the user page is refused by the launcher.
    Insertar(QStringLiteral("usuarios_permisos"), {{QStringLiteral("ref_usuario"), Parametros.idUsuario},
                                                   {QStringLiteral("ref_empresa"), -1},
                                                   {QStringLiteral("permiso"), QStringLiteral("FGUsuarios")}});
    Mensajes.clear();
    p->AbrirUsuario(-1);
    // value(1) is the second message; the first comes before the refusal, and value() yields an
    // empty string if fewer arrived.
    EXPECT_EQ(Mensajes.value(1), QStringLiteral("No dispone de permisos para acceder al modulo seleccionado"));
    EXPECT_FALSE(FrameVisible<TFGUsuarios>());
    // A refused opening leaves the reload flag unset.
    EXPECT_FALSE(p->RecargarUsuarios);
}

// Two companies, the second stored with 1 (shown only when inactive ones are listed), and one
// invoice on "Activa", which must block its deletion.
TEST_P(PaginasEmpresas, LaListaFiltraPorEstadoYNoBorraUnaEmpresaConFacturas)
{
    const int activa = InsertarEmpresa(QStringLiteral("Activa"));
    InsertarEmpresa(QStringLiteral("Baja"), 1);
    Insertar(QStringLiteral("facturas"), {{QStringLiteral("ref_empresa"), activa}, {QStringLiteral("numero"), 1}});
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHEmpresas")));
    QPointer<TFrHEmpresas> lista = FrameVisible<TFrHEmpresas>();
    ASSERT_TRUE(lista);
    // Reads the names in the list's records, from first to last.
    const auto nombres = [&] {
        QStringList n;
        TQorMemTable *t = lista->GHistorico->Registros;
        for (t->First(); !t->Eof(); t->Next())
            n << t->FieldByName(QStringLiteral("nombre")).AsString();
        return n;
    };
    // The list opens filtered by "SI", which shows only "Activa".
    EXPECT_EQ(lista->inactivo->currentText(), QStringLiteral("SI"));
    EXPECT_EQ(nombres(), QStringList{"Activa"});
    const struct {
        int Id;
        QStringList Nombres;
    } casos[] = {{-1, {"Activa", "Baja"}}, {1, {"Baja"}}, {0, {"Activa"}}};
    for (const auto &caso : casos) {
        lista->inactivo->PosicionaEnRegistro(caso.Id);
        // Calls the timer's handler directly, so the query runs again without waiting for the
        // timer.
        lista->tmrConsultaTimer();
        EXPECT_EQ(nombres(), caso.Nombres) << caso.Id;
    }
    // After the last case only "Activa" is listed, so it is the record deleted. The question is
    // answered yes, then the refusal names "facturas (1)" and both rows remain.
    lista->EliminarClick();
    EXPECT_EQ(Mensajes, (QStringList{QStringLiteral("¿Desea eliminar el registro seleccionado?"),
                                     QStringLiteral("No se puede eliminar la empresa \"Activa\" porque la utilizan: facturas (1)")}));
    EXPECT_EQ(Contar(QStringLiteral("empresas")), 2);
}

// Every test of this fixture runs once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PaginasEmpresas);
