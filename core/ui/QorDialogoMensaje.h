#pragma once
// The program's message dialog: a caption, a centred rich text and a row of
// buttons, each closing the dialog with its own answer (a QMessageBox
// standard button value). The main data module makes the three the message
// service uses: error, information and question.
//
// Keys: each showing opens with the focus on the first button (the default
// answer), whatever the last showing left; Enter answers the focused
// button, Escape the dialog's exit ("No" of a question, "Aceptar" of the
// others).

#include <QDialog>
#include <QList>

class QLabel;
class QHBoxLayout;
class QPushButton;
class TQorTeclasDialogo;

class TQorDialogoMensaje : public QDialog {
    Q_OBJECT
public:
    explicit TQorDialogoMensaje(QWidget *parent = nullptr);

    void SetTextoHTML(const QString &html);
    QString TextoHTML() const;
    // Adds a button that closes the dialog with the answer given.
    QPushButton *AgregarBoton(const QString &texto, int respuesta);
    const QList<QPushButton *> &Botones() const { return botones_; }
    int RespuestaDe(const QPushButton *boton) const;
    // The button Escape answers with; none: Escape does nothing.
    void AsignarBotonEscape(QPushButton *boton);

    // Modal run; the answer of the button pressed, 0 when closed otherwise.
    int Execute();

    // Error: "Aceptar" answers Ok, "Enviar incidencia" answers Yes.
    static TQorDialogoMensaje *CrearErrorBase(QWidget *parent = nullptr);
    // Information ("INFORMACIÓN"): "Aceptar" answers Ok.
    static TQorDialogoMensaje *CrearMensajeBase(QWidget *parent = nullptr);
    // Question: "Sí" answers Ok, "No" answers Cancel.
    static TQorDialogoMensaje *CrearMensajeDLGBase(QWidget *parent = nullptr);

private:
    QLabel *texto_;
    QHBoxLayout *filaBotones_;
    QList<QPushButton *> botones_;
    TQorTeclasDialogo *teclas_;
};
