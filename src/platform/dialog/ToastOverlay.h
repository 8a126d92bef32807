#pragma once
// The widgets that draw toasts: one overlay per content view (a child of that view, kept above
// its siblings and recentred when the view is resized) holding one rounded, translucent bubble
// per toast. Neither takes focus or mouse clicks; clicks go to the content below.
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace platform {

class Toast;

// A standard toast icon (0 information, 1 failure, 2 completed; other numbers draw as 0).
QPixmap standardToastIcon(int number, int size, qreal devicePixelRatio = 1.0);

class ToastBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int IconSize = 32;
    ToastBubble(const Toast& toast, QWidget* parent);

    void setText(const QString& text);
    void applyLook(bool dark, bool vibrant);
    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    int m_style;
    QColor m_background;
};

class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int Margin = 8;   // below the top offset and beside the view's edges
    static constexpr int MaxWidth = 420;

    explicit ToastOverlay(QWidget* view);
    ~ToastOverlay() override;

    ToastBubble* addBubble(const Toast& toast);
    void removeBubble(ToastBubble* bubble);
    // Places the stack at the centre's top offset, centred, and keeps it above its siblings.
    void relayout();
    void restyle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_stack;
};

} // namespace platform
