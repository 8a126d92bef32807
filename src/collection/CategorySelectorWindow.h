#pragma once
// The category selector popup's window: small, borderless, translucent, floating in the middle
// of the screen. It grows from a thin strip to the height its list needs each time it becomes
// key, and closes when it loses key status (a click anywhere else). After closing it refuses to
// open again for one second, so the click on the category name that closed it does not open it
// again at once.
//
// Closing (any ordering out, also Esc and a choice) shrinks it back to a 100-point strip centred
// on the screen; `canOpen` comes back one second later.
#include "platform/window/Geometry.h"
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

class CategorySelectorWindow : public platform::Window {
    Q_OBJECT
public:
    static constexpr double CornerRadius = 18;
    static constexpr double StripHeight = 100;
    static constexpr double Width = 400;

    explicit CategorySelectorWindow(QWidget* parent = nullptr);

    // The window has grown to its list's height since it was last shown.
    bool resized() const { return m_resized; }
    void setResized(bool on) { m_resized = on; }
    double radius() const { return CornerRadius; }
    // False from losing key status until one second after closing.
    bool canOpen() const { return m_canOpen; }
    void setCanOpen(bool on) { m_canOpen = on; }
    bool canBecomeKeyWindow() const override { return true; }

    // The frame the list needs: as many 35-point rows as categories (at most 500 points) and
    // 40 points more, about the current frame's vertical middle.
    platform::Rect finalFrameSize() const;
    // Grows the window to `finalFrameSize` in a quarter of a second, once per showing.
    void adpaptWindowToContent();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The list's texts take the window's text colour (its style sheet keeps the palette out).
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void becomeKeyWindow();
    void resignKeyWindow();

    bool m_resized = false;
    bool m_canOpen = true;
};

// The popup's window controller: the scene gives it its window and content view controller.
class CategorySelectorWindowController : public platform::WindowController {
    Q_OBJECT
public:
    static inline const QString SceneIdentifier = QStringLiteral("CategorySelectorWindowController");
    explicit CategorySelectorWindowController(QObject* parent = nullptr);
    CategorySelectorWindow* selectorWindow();

protected:
    void loadWindow() override;
};
