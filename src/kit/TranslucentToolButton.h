#pragma once
// A tool button drawn at an alpha value (`alphaValue`, see platform::setAlphaValue) by its own
// painter, so it paints without an offscreen pass.
#include <QToolButton>

class TranslucentToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
public:
    using QToolButton::QToolButton;
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_alpha = 1.0;
};
