/*
 * Keeps one process-wide responder: when none is set, dialogs run their own modal loop; when one
 * is set, it answers the dialog synchronously, with the result reset to 0 beforehand.
 */
#include "QorEjecucionModal.h"

#include <QDialog>

namespace {
TQorRespondedorDialogos &Respondedor()
{
    static TQorRespondedorDialogos respondedor;
    return respondedor;
}
} // namespace

void AsignarRespondedorDialogos(TQorRespondedorDialogos respondedor)
{
    Respondedor() = std::move(respondedor);
}

int EjecutarDialogoModal(QDialog &dialogo)
{
    if (!Respondedor())
        return dialogo.exec();
    dialogo.setResult(0);
    Respondedor()(dialogo);
    return dialogo.result();
}
