#pragma once
// A picture shown at its own size where there is room for it, and scaled down (keeping its
// proportions) where there is not, centred in the label. The label asks for no room of its own,
// so a layout never grows its parent for the picture.
#include <QLabel>

class FittingImageLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
    // The rectangle the picture is drawn into, for the label's current size.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
