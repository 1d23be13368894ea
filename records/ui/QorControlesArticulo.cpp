#include "QorControlesArticulo.h"

#include "QorCajaTotal.h"
#include "QorControlesNombrados.h"
#include "QorFiltroTeclas.h"
#include "QorMemTable.h"

#include <QLineEdit>
#include <QPushButton>

QLineEdit *CampoImporte(QWidget *padre, const char *nombre)
{
    auto *edit = ControlNombrado<QLineEdit>(padre, nombre);
    edit->setText(kImporteCero);
    AsignarFiltroTeclas(edit, TQorFiltroTecla::Decimal);
    // Never narrower than the largest amount a price column holds (texto(20)),
    // so no figure ever scrolls its leading digits out of sight.
    edit->setMinimumWidth(AnchoParaMostrar(*edit, QStringLiteral("9.999.999.999.999,99")));
    return edit;
}

QPushButton *BotonNombrado(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *boton = ControlNombrado<QPushButton>(padre, nombre);
    boton->setText(texto);
    return boton;
}

QString TextoColumna(TQorMemTable *tabla, const char *columna)
{
    return tabla->FieldByName(QLatin1String(columna)).AsString();
}
