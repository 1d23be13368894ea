#include "QorPaginas.h"

#include <QDateTime>
#include <QStackedWidget>
#include <QTabWidget>

QWidget *CrearPagina(QTabWidget *control)
{
    auto *pagina = new QWidget;
    // Unique per page control: its page count and the moment it was made.
    const double momento = QDateTime::currentDateTime().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    QString marca = QString::number(momento, 'f', 10);
    marca.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char(','), QLatin1Char('_'));
    pagina->setObjectName(QStringLiteral("Pagina_%1_%2").arg(control->count() + 1).arg(marca));
    const int indice = control->addTab(pagina, QString());
    control->setTabVisible(indice, true);
    control->setCurrentIndex(indice);
    return pagina;
}

QTabWidget *ControlDePagina(QWidget *pagina)
{
    if (!pagina)
        return nullptr;
    auto *pila = qobject_cast<QStackedWidget *>(pagina->parentWidget());
    auto *control = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
    return control && control->indexOf(pagina) >= 0 ? control : nullptr;
}

bool EsPaginaDeControl(QWidget *pagina) { return ControlDePagina(pagina) != nullptr; }
