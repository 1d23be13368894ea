/*
 * Checks CrearPagina on a QTabWidget: it appends an untitled tab, makes it current and names it
 * after the tab count once added (Pagina_2_ with one tab before), plus five digits and an optional
 * suffix, so two calls never share a name; a null control gives null.
 */
#include "QorPaginas.h"

#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(CrearPagina, AnyadeUnaPaginaActivaSinTituloYConNombreUnico)
{
    QTabWidget control;
    new QWidget(&control); // not a page: does not count
    control.addTab(new QWidget, QStringLiteral("Inicio"));

    QWidget *pagina = CrearPagina(&control);
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(control.count(), 2);
    EXPECT_EQ(control.currentWidget(), pagina);
    EXPECT_TRUE(control.tabText(1).isEmpty());
    EXPECT_TRUE(control.isAncestorOf(pagina));
    const QRegularExpression forma(QStringLiteral("^Pagina_2_\\d{5}(_\\d+)?$"));
    EXPECT_TRUE(forma.match(pagina->objectName()).hasMatch()) << pagina->objectName().toStdString();

    QWidget *otra = CrearPagina(&control);
    EXPECT_TRUE(otra->objectName().startsWith(QStringLiteral("Pagina_3_")));
    EXPECT_NE(otra->objectName(), pagina->objectName());
    EXPECT_EQ(control.currentWidget(), otra);

    EXPECT_EQ(CrearPagina(nullptr), nullptr);
}
