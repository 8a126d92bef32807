#pragma once
// A picture shown at its own size where there is room for it, and scaled down (keeping its
// proportions) where there is not, centred in the label. The label asks for no room of its own,
// so a layout never grows its parent for the picture. It draws itself translucent (its
// `alphaValue`, see platform::setAlphaValue) without painting offscreen first, though it may
// cover a whole grid.
#include <QLabel>

class FittingImageLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
    // The rectangle the picture is drawn into, for the label's current size.
    QRect pictureRect() const;

    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_alpha = 1.0;
};
