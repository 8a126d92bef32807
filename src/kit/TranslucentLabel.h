#pragma once
// A text label with an alpha value (`alphaValue`, see platform::setAlphaValue) carried by its
// text colours, so it paints without an offscreen pass (platform::TextAlpha).
#include "platform/window/TextAlpha.h"

#include <QLabel>

class TranslucentLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
public:
    using QLabel::QLabel;
    double alphaValue() const { return m_alpha.value(); }
    void setAlphaValue(double alpha) { m_alpha.setValue(alpha); }

protected:
    void changeEvent(QEvent* event) override;

private:
    platform::TextAlpha m_alpha{*this};
};
