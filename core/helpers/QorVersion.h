#pragma once
// The program's version, one text for every caption and for the update check.
// It is the project's version in the top CMakeLists.txt.

#include <QString>

QString VersionCorvena();
