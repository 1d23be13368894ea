#pragma once
// What the tests of the catalogue dialogs (FGCatalogos, FGCatalogosTPV) do
// in a dialog's boxes with the keys, as its user does.

#include "QorDialogoCatalogo.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Types `texto` into the dialog's box of that name, over what it held.
inline void Teclear(TFGCatalogo &d, const QString &nombre, const QString &texto)
{
    auto *edit = qobject_cast<QLineEdit *>(d.Control(nombre));
    ASSERT_NE(edit, nullptr) << nombre.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
}
