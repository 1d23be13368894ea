# Precompiled headers: the Qt, standard and GoogleTest headers nearly every
# file includes are parsed once per kind of target instead of once per file.
# Each kind has one provider target; the others of that kind reuse its
# precompiled header (REUSE_FROM), so their flags must match the provider's:
# the libraries are all position-independent, the test programs are not
# (see tests/CMakeLists.txt). Off with -DCORVENA_PCH=OFF.

option(CORVENA_PCH "Use precompiled headers" ON)

set(CORVENA_PCH_NUCLEO
    <QString> <QStringList> <QByteArray> <QVariant> <QVariantMap> <QList> <QVector> <QHash> <QMap> <QSet>
    <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QRegularExpression> <QTimer>
    <QThread> <QMutex> <QCoreApplication> <QTemporaryDir> <QElapsedTimer> <QProcess> <QSettings>
    <algorithm> <atomic> <cmath> <functional> <memory> <optional> <string> <utility> <vector>)
set(CORVENA_PCH_WIDGETS ${CORVENA_PCH_NUCLEO}
    <QImage> <QPixmap> <QPainter>
    <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QToolButton> <QCheckBox>
    <QComboBox> <QDateEdit> <QTableView> <QHeaderView> <QTabWidget> <QMessageBox> <QAction> <QMenu>
    <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QGroupBox> <QPlainTextEdit>)

# corvena_precompilar(<target> nucleo|widgets [DE <provider>] [MAS <headers>...]):
# the target gets the headers of its kind (and MAS), precompiled for it, or
# reuses the provider's precompiled header.
function(corvena_precompilar objetivo clase)
    if(NOT CORVENA_PCH)
        return()
    endif()
    cmake_parse_arguments(P "" "DE" "MAS" ${ARGN})
    if(P_DE)
        target_precompile_headers(${objetivo} REUSE_FROM ${P_DE})
    else()
        string(TOUPPER ${clase} CLASE)
        target_precompile_headers(${objetivo} PRIVATE ${CORVENA_PCH_${CLASE}} ${P_MAS})
    endif()
endfunction()

# The product's libraries: headless ones reuse core_helpers' header, widget
# ones (name ending in _ui, screens, shell) core_ui's. Executables with a
# file or two are left alone: a header of their own would cost more than it
# saves.
function(corvena_precompilar_bibliotecas)
    if(NOT CORVENA_PCH)
        return()
    endif()
    set(carpetas ${ARGN})
    set(objetivos)
    while(carpetas)
        list(POP_FRONT carpetas carpeta)
        get_property(definidos DIRECTORY ${carpeta} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(subcarpetas DIRECTORY ${carpeta} PROPERTY SUBDIRECTORIES)
        list(APPEND objetivos ${definidos})
        list(APPEND carpetas ${subcarpetas})
    endwhile()
    corvena_precompilar(core_helpers nucleo)
    if(TARGET core_ui)
        corvena_precompilar(core_ui widgets)
    endif()
    foreach(objetivo ${objetivos})
        get_target_property(tipo ${objetivo} TYPE)
        if(NOT tipo MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$" OR objetivo STREQUAL "core_helpers"
           OR objetivo STREQUAL "core_ui")
            continue()
        endif()
        if(objetivo MATCHES "_ui$" OR objetivo STREQUAL "screens" OR objetivo STREQUAL "shell")
            corvena_precompilar(${objetivo} widgets DE core_ui)
        else()
            corvena_precompilar(${objetivo} nucleo DE core_helpers)
        endif()
    endforeach()
endfunction()
