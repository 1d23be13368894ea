#include "QorControlesArticulo.h"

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
