/*
 * Returns the version text that the build defines as CORVENA_VERSION.
 */
#include "QorVersion.h"

QString VersionCorvena() { return QStringLiteral(CORVENA_VERSION); }
