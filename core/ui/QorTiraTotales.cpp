#include "QorTiraTotales.h"

#include "uFrmBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TQorTiraTotales::TQorTiraTotales(QWidget *padre) : QWidget(padre)
{
    capa_ = new QHBoxLayout(this);
    capa_->setContentsMargins(0, 0, 0, 0);
    capa_->addStretch(1);
}

QLineEdit *TQorTiraTotales::Total(const QString &nombre, const QString &titulo, int ancho, bool moneda, QLabel **etiqueta)
{
    auto *lb = new QLabel(titulo, this);
    lb->setObjectName(QStringLiteral("lb") + (nombre.startsWith(QLatin1String("ed")) ? nombre.mid(2) : nombre));
    auto *edit = new QLineEdit(this);
    edit->setObjectName(nombre);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(ancho);
    capa_->addWidget(lb);
    capa_->addWidget(edit);
    if (moneda) {
        auto *simbolo = new QLabel(QStringLiteral("€"), this);
        simbolo->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
        capa_->addWidget(simbolo);
        capa_->addSpacing(12);
    }
    if (etiqueta)
        *etiqueta = lb;
    return edit;
}
