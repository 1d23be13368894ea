#pragma once
// Every modal dialog of the message service runs through EjecutarDialogoModal.
// Tests install a responder that looks at the dialog and answers it (clicks a
// button) instead of entering the modal loop.

#include <functional>

class QDialog;

using TQorRespondedorDialogos = std::function<void(QDialog &dialogo)>;

// An empty responder restores the normal modal loop.
void AsignarRespondedorDialogos(TQorRespondedorDialogos respondedor);

// Shows the dialog modally (or hands it to the responder) and returns its
// result; 0 when it was closed without an answer.
int EjecutarDialogoModal(QDialog &dialogo);
