#pragma once
// An image view that shows a template image painted in its tint colour (grey without one), as
// the category icon beside a collection window's category title. The image is drawn fitted
// into the view, proportions kept, centred, and never enlarged.
#include <QWidget>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

class TemplateImageView : public QWidget {
    Q_OBJECT
public:
    explicit TemplateImageView(QWidget* parent = nullptr);

    std::optional<platform::Color> tintColor() const { return m_tintColor; }
    // Repaints the template in the new colour (grey for none) when one is set.
    void setTintColor(const std::optional<platform::Color>& color);
    // The template ("template" is a C++ keyword). Setting an image shows it tinted; setting a
    // null image only forgets it and the shown image stays.
    platform::Image templateImage() const { return m_template; }
    void setTemplateImage(const platform::Image& image);
    // Recomputes the shown image when a template is set.
    void updateImage();

    // The image shown.
    platform::Image image() const { return m_image; }
    void setImage(const platform::Image& image);

    // A template image painted in `color` at the size of its largest representation in pixels,
    // taken as points (a double-density image yields a copy twice as large in points), no longer
    // a template. A non-template image comes back unchanged.
    static platform::Image imageWithTintColor(const platform::Image& image, const platform::Color& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<platform::Color> m_tintColor;
    platform::Image m_template;
    platform::Image m_image;
};
