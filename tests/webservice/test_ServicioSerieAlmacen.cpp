// A ticket whose series and line warehouse come blank, as a till that has
// none to give writes them: the blank reaches the service as none, never as
// a "series" or a warehouse of its own. The series is the default one and
// the line is stored without warehouse (-1), as the desktop stores it.
// (Through Apache, tests/webservice/test_ApacheDocumentos.cpp.)
#include "ServicioPrueba.h"

#include "QorQuery.h"
#include "QorTiposServicio.h"

#include <QDate>

namespace {

class SerieAlmacenEnBlanco : public PruebaServicio {
protected:
    void SetUp() override
    {
        PruebaServicio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        InsertarTipoImpuesto(3, "21,00", true);
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) "
                                         "VALUES (7, 'Bar', 2, 2)"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo, predeterminada) "
                                         "VALUES (1, 'Tickets', 'T', 0), (4, 'GENERAL', 'G', 1)"));
        EjecutarSentencia(QStringLiteral("INSERT INTO clientes (id, nombre) VALUES (1, 'Contado')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Barra'), (2, 'Cocina')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, codigo, descripcion, control_stock) "
                                         "VALUES (1, 'CAF', 'Café', 1)"));
        EjecutarSentencia(QStringLiteral("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')"));
    }
};

TEST_P(SerieAlmacenEnBlanco, SeGuardaEnLaSeriePredeterminadaYSinAlmacenAvisando)
{
    const QString ticket = QStringLiteral(
        "<GMaestroDetale><Tipo_Registro>3</Tipo_Registro><Ref_Empresa>7</Ref_Empresa><Ref_Serie></Ref_Serie>"
        "<Ref_Cliente>1</Ref_Cliente><Lineas><item><Ref_Articulo>1</Ref_Articulo><Ref_Almacen> </Ref_Almacen>"
        "<Descripcion>Café</Descripcion><Cantidad>2</Cantidad><Importe_Base_Unidad>1,50</Importe_Base_Unidad>"
        "<Porcentaje_Impuesto>21,00</Porcentaje_Impuesto></item></Lineas></GMaestroDetale>");
    const TQorRespuestaServicio respuesta =
        Llamar(QStringLiteral("SetMaestroDetalle"), CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("secreta")), ticket);
    ASSERT_EQ(respuesta.Estado, 200) << TextoFalta(respuesta.Cuerpo).toStdString();
    const auto r = LeerRetorno<TQorResultadoMaestroDetalle>(respuesta.Cuerpo);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    EXPECT_EQ(r.Mensaje, QStringLiteral("Estas líneas no tienen almacén y no han movido stock:\nLínea 1: Café"));
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT ref_serie, codigo FROM albaranes")),
              QStringList{QStringLiteral("4|G") + QString::number(QDate::currentDate().year()).right(2) +
                          QStringLiteral("000001")});
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT ref_almacen FROM albaranes_lineas")), QStringList{QStringLiteral("-1")});
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_stock")), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(SerieAlmacenEnBlanco);

} // namespace
