#pragma once
// The flat push button of the main window and the dialogs: white, bold
// caption, an icon on the left, a one-pixel black frame while the mouse is
// over it and its own colours while it is held down.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

class QFrame;
class QLabel;

class TQorButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorLetra READ ColorLetra WRITE SetColorLetra)
    Q_PROPERTY(QColor ColorClick READ ColorClick WRITE SetColorClick)
    Q_PROPERTY(QColor ColorLetraClick READ ColorLetraClick WRITE SetColorLetraClick)
    Q_PROPERTY(QPixmap Icono READ Icono WRITE SetIcono)
public:
    explicit TQorButton(QWidget *owner = nullptr);
    explicit TQorButton(const QString &caption, QWidget *owner = nullptr);
    ~TQorButton() override;

    // Background and caption colours as they are shown now.
    QColor Color() const { return color_; }
    void SetColor(const QColor &color);
    QColor ColorLetra() const { return colorLetra_; }
    void SetColorLetra(const QColor &color);

    // Background and caption colours while the button is held down.
    QColor ColorClick() const { return colorClick_; }
    void SetColorClick(const QColor &color) { colorClick_ = color; }
    QColor ColorLetraClick() const { return colorLetraClick_; }
    void SetColorLetraClick(const QColor &color) { colorLetraClick_ = color; }

    QPixmap Icono() const;
    void SetIcono(const QPixmap &icono);

    // The frame lines (top, right, bottom, left) and the icon, for screens
    // and tests that look at the button's parts.
    QFrame *Shp1 = nullptr;
    QFrame *Shp2 = nullptr;
    QFrame *Shp3 = nullptr;
    QFrame *Shp4 = nullptr;
    QLabel *TIcono = nullptr;

    QSize sizeHint() const override { return {115, 34}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void ColocarMarco();
    void MostrarMarco(bool mostrar);

    QColor color_ = Qt::white;
    QColor colorLetra_;
    QColor colorClick_ = QColor(215, 215, 215);
    QColor colorLetraClick_;
    // The colours a press replaced; put back on release.
    QColor TColorOriginal;
    QColor TColorLetraOriginal;
    bool pulsado_ = false;
};
