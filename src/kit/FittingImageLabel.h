#pragma once
// A picture shown at its own size where there is room for it, and scaled down (keeping its
// proportions) where there is not, centred in the label. The label asks for no room of its own,
// so a layout never grows its parent for the picture. It draws itself translucent (its
// `alphaValue`, see platform::setAlphaValue) without painting offscreen first, though it may
// cover a whole grid. A picture given as a maker is drawn when the label is first shown: one
// that stays hidden (the picture of an empty grid, for a grid with apps) costs nothing.
#include <QLabel>

#include <functional>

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

    // The picture, made now if the label is shown, else when it is next shown.
    void setPictureMaker(std::function<QPixmap()> maker);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void makePicture();

    double m_alpha = 1.0;
    std::function<QPixmap()> m_pictureMaker;
};
