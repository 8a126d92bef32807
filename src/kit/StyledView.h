#pragma once
// A plain view that draws its own background, border and image from a few properties, so bars,
// panels and badges can be styled without drawing code of their own. Geometry is y-up, origin
// at the bottom left, as the properties describe it. Setting a property does not repaint: the
// owner calls update() when needed.
#include <QPointF>
#include <QWidget>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

class StyledView : public QWidget {
    Q_OBJECT
public:
    explicit StyledView(QWidget* parent = nullptr);

    std::optional<platform::Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<platform::Color>& color) { m_backgroundColor = color; }
    // No border at all while 0.
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    // The full border's colour; also the fallback of the top and bottom lines.
    std::optional<platform::Color> borderColor() const { return m_borderColor; }
    void setBorderColor(const std::optional<platform::Color>& color) { m_borderColor = color; }
    // Above 0: the shape is a rounded rectangle.
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double radius) { m_borderRadius = radius; }
    // Each side of the shape moves in by twice its padding.
    double paddingX() const { return m_paddingX; }
    void setPaddingX(double padding) { m_paddingX = padding; }
    double paddingY() const { return m_paddingY; }
    void setPaddingY(double padding) { m_paddingY = padding; }
    // Above 0: the border is dashed, dash and gap both this long.
    double dash() const { return m_dash; }
    void setDash(double dash) { m_dash = dash; }
    // With radius 0: only a top and a bottom line instead of the full border.
    bool strokeOnlyHorizontalLines() const { return m_strokeOnlyHorizontalLines; }
    void setStrokeOnlyHorizontalLines(bool on) { m_strokeOnlyHorizontalLines = on; }
    // Drawn whole at `imagePosition` (its bottom left corner), not clipped to the shape.
    platform::Image image() const { return m_image; }
    void setImage(const platform::Image& image) { m_image = image; }
    platform::CompositingOperation imageCompositeOperation() const { return m_imageOperation; }
    void setImageCompositeOperation(platform::CompositingOperation op) { m_imageOperation = op; }
    QPointF imagePosition() const { return m_imagePosition; }
    void setImagePosition(const QPointF& position) { m_imagePosition = position; }
    std::optional<platform::Color> borderTopColor() const { return m_borderTopColor; }
    void setBorderTopColor(const std::optional<platform::Color>& color) { m_borderTopColor = color; }
    std::optional<platform::Color> borderBottomColor() const { return m_borderBottomColor; }
    void setBorderBottomColor(const std::optional<platform::Color>& color) { m_borderBottomColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<platform::Color> m_backgroundColor;
    double m_borderWidth = 0;
    std::optional<platform::Color> m_borderColor;
    double m_borderRadius = 0;
    double m_paddingX = 0;
    double m_paddingY = 0;
    double m_dash = 0;
    bool m_strokeOnlyHorizontalLines = true;
    platform::Image m_image;
    platform::CompositingOperation m_imageOperation = platform::CompositingOperation::Overlay;
    QPointF m_imagePosition;
    std::optional<platform::Color> m_borderTopColor;
    std::optional<platform::Color> m_borderBottomColor;
};
