#pragma once
// TFModificaCantidad: the small borderless dialog where a stock movement's
// line gets a new quantity. The edit page creates it with the line's
// quantity, shows it modally and frees it; the answer is the modal result
// (1 "Aceptar", 2 "Salir") and the text of nueva_cantidad.

#include <QDialog>

class QLineEdit;
class QToolButton;

class TFModificaCantidad : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAceptar = 1;
    static constexpr int kSalir = 2;

    explicit TFModificaCantidad(QWidget *padre);

    QLineEdit *nueva_cantidad = nullptr;
    QToolButton *tbAceptar = nullptr, *tbSalir = nullptr;

    // Escape is "Salir".
    void reject() override { done(kSalir); }

protected:
    void showEvent(QShowEvent *evento) override;
};
