#pragma once
// The print preview window of prepared reports (Qt's print preview dialog):
// pages as the report laid them out, with printing to any printer of the
// system from the window itself. Its zoom box is the program's own, which
// writes and reads the zoom in Spanish ("51,9 %"): Qt's writes it with the
// C locale ("51.9%").

#include "QorInformePreparado.h"

#include <QObject>

class QPrinter;

class TQorVistaPreviaInforme : public QObject {
    Q_OBJECT
public:
    explicit TQorVistaPreviaInforme(const TQorInformePreparado &informe, QObject *parent = nullptr);

    // Shows the report modally under the given title.
    void Mostrar(const QString &titulo);

public slots:
    // Draws every page on the printer (the preview asks for it; so does a print).
    void PintarEnImpresora(QPrinter *impresora);

private:
    const TQorInformePreparado &informe_;
};

// Makes the printing engine show its previews in this window.
void RegistrarVistaPreviaInformes();
