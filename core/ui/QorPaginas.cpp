#include "QorPaginas.h"

#include <QDateTime>
#include <QTabWidget>
#include <QWidget>

namespace {

// The date and time as a day count from 30/12/1899 with the time as its
// fraction, written under the program's fixed formats (decimal comma).
QString FechaHoraComoNumero(const QDateTime &momento)
{
    const double dias = QDate(1899, 12, 30).daysTo(momento.date()) + momento.time().msecsSinceStartOfDay() / 86400000.0;
    return QString::number(dias, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QWidget *CrearPagina(QTabWidget *controlPaginas)
{
    if (!controlPaginas)
        return nullptr;
    auto *pagina = new QWidget(controlPaginas);
    QString nombre = QStringLiteral("Pagina_%1_%2")
                         .arg(controlPaginas->count() + 1)
                         .arg(FechaHoraComoNumero(QDateTime::currentDateTime()));
    nombre.replace(QLatin1Char(','), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    pagina->setObjectName(nombre);
    const int indice = controlPaginas->addTab(pagina, QString());
    controlPaginas->setTabVisible(indice, true);
    controlPaginas->setCurrentIndex(indice);
    return pagina;
}
