// On a machine whose locale is C (C.UTF-8, as this one and CI), what Qt shows
// by itself is Spanish: the calendar of a date box names the month in Spanish,
// a chart axis writes its numbers with a decimal comma. The program's own
// conversions of stored amounts keep their fixed formats: an amount written to
// the database and read back is the same text and the same number.
#include "PantallasDocumentos.h"
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uFIRentabilidad.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QChartView>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FormatoRegionalPantallas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_gastos", "tipo_gastos", "empresas", "usuarios", "usuarios_empresas",
                      "usuarios_permisos"});
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)"));
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.idEmpresa = 2;
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasDocumentos();
        // Small amounts: the axis needs decimals to tell its ticks apart.
        Factura({2016, 3, 4}, 1.5);
        Factura({2016, 4, 4}, 2.25);
    }

    void Factura(const QDate &fecha, double base)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddInteger(QStringLiteral("anyo"), fecha.year());
        q.Campos.AddInteger(QStringLiteral("mes"), fecha.month());
        q.Campos.AddFloat(QStringLiteral("importe_bruto_dec"), base);
        q.EjecutaInsert(QStringLiteral("facturas"));
    }

    TFIRentabilidad *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FIRentabilidad")));
        for (auto *f : Pestanyas.findChildren<TFIRentabilidad *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    // The texts the chart draws (axis and point labels).
    static QStringList TextosDibujados(QChartView *vista)
    {
        QStringList textos;
        for (QGraphicsItem *item : vista->scene()->items())
            if (auto *texto = dynamic_cast<QGraphicsTextItem *>(item); texto && texto->isVisible())
                textos << texto->toPlainText();
        return textos;
    }

    TQorParametros Parametros;
    QTabWidget Pestanyas;
};

TEST_P(FormatoRegionalPantallas, ElCalendarioDiceElMesEnCastellanoYLosEjesUsanComaDecimal)
{
    QPointer<TFIRentabilidad> p = Abrir();
    ASSERT_TRUE(p);
    p->desdefecha->setDate(QDate(2016, 3, 1));
    p->hastafecha->setDate(QDate(2016, 5, 31));

    // The calendar popup of a date box: December, Monday first.
    p->desdefecha->setDate(QDate(2016, 12, 13));
    QCalendarWidget *calendario = p->desdefecha->calendarWidget();
    ASSERT_TRUE(calendario);
    auto *mes = calendario->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(mes);
    EXPECT_EQ(mes->text(), QStringLiteral("diciembre"));
    EXPECT_EQ(calendario->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(p->desdefecha->text(), QStringLiteral("13/12/2016"));   // the fixed date format

    // The evolution chart's value axis (0 to 2,475): its ticks carry decimals.
    p->desdefecha->setDate(QDate(2016, 3, 1));
    QChartView *vista = p->chEvolucionRentabilidad;
    Pestanyas.resize(1280, 900);
    Pestanyas.show();
    QApplication::processEvents();
    vista->resize(640, 400);
    QApplication::processEvents();
    const QStringList textos = TextosDibujados(vista);
    static const QRegularExpression conComa(QStringLiteral("^\\d+,\\d+$"));
    static const QRegularExpression conPunto(QStringLiteral("^\\d+\\.\\d+$"));
    EXPECT_FALSE(textos.filter(conComa).isEmpty()) << textos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(textos.filter(conPunto).isEmpty()) << textos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(FormatoRegionalPantallas, UnImporteGuardadoSeLeeIgual)
{
    // What is shown follows the Spanish locale...
    EXPECT_EQ(QLocale().toString(12345.5, 'f', 2), QStringLiteral("12.345,50"));
    // ...and the stored amount its fixed format, both ways.
    const QString texto = FormatearNumero(2, TextoANumero(QStringLiteral("1234,5")));
    ASSERT_EQ(texto, QStringLiteral("1.234,50"));
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("id"), 40);
        q.Campos.AddString(QStringLiteral("importe_neto"), texto);
        q.Campos.AddFloat(QStringLiteral("importe_neto_dec"), TextoANumero(texto));
        q.EjecutaInsert(QStringLiteral("facturas"));
    }
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT importe_neto, importe_neto_dec FROM facturas WHERE id = 40")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("importe_neto")).AsString(), QStringLiteral("1.234,50"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("importe_neto_dec")).AsFloat(), 1234.5);
    EXPECT_DOUBLE_EQ(TextoANumero(q.FieldByName(QStringLiteral("importe_neto")).AsString()), 1234.5);
    EXPECT_EQ(FormatearNumero(2, q.FieldByName(QStringLiteral("importe_neto_dec")).AsFloat()), texto);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(FormatoRegionalPantallas);
