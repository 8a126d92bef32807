// The item's appear and launch animations.
#include "grid/AppCollectionViewItem.h"

#include "grid/AppCollectionView.h"
#include "platform/window/Animator.h"

#include <QPainter>

namespace {

// Durations are in seconds, as passed to Animator::run.
constexpr double appearDuration = 0.2;
constexpr double launchGrowDuration = 0.25;
constexpr double launchDuration = 0.4;
// The launch overlay is three times the icon's size, and the icon grows to fill it.
constexpr double launchScale = 3.0;

} // namespace

// The icon of a launch growing past the item's bounds: a picture above the window's content
// that lets every click through.
class AppLaunchOverlay : public QWidget {
public:
    AppLaunchOverlay(QWidget* parent, const QImage& icon)
        : QWidget(parent)
        , m_icon(icon)
    {
        // Clicks pass through to the window beneath while the icon grows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setState(double scale, double opacity)
    {
        m_scale = scale;
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Once the icon has fully faded, nothing is painted.
        if (m_opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_opacity);
        // The overlay is launchScale times the icon, so dividing by it gives the icon's own size
        // at scale 1. For a 192×192 overlay, scale 1 draws 64×64 at (64,64), and scale 3 fills the
        // whole overlay.
        const QSizeF side = QSizeF(width(), height()) / launchScale * m_scale;
        const QRectF target(QPointF(width() - side.width(), height() - side.height()) / 2, side);
        painter.drawImage(target, m_icon);
    }

private:
    QImage m_icon;
    double m_scale = 1;
    double m_opacity = 1;
};

void AppCollectionViewItem::viewDidAppear()
{
    const AppCollectionView* view = grid();
    if (!view || !view->canAnimate())
        return;
    // Stopping a running appear first keeps two callbacks from writing the same scale and opacity.
    platform::Animator::stop(m_appearAnimation, false);
    // The icon grows from 0.6 to its size while it fades in (to 0.4 for a missing app).
    m_animScale = 0.6;
    m_animOpacity = 0;
    m_appearAnimation = platform::Animator::run(
        this, appearDuration,
        [this](double progress) {
            // Scale and opacity move linearly: at progress 0.5 the scale is 0.8 and the opacity
            // 0.5.
            m_animScale = 0.6 + 0.4 * progress;
            m_animOpacity = progress;
            // Only the icon area is repainted on each step.
            update(m_iconRect);
        },
        [this] { m_appearAnimation = 0; }, QEasingCurve(QEasingCurve::Linear));
}

void AppCollectionViewItem::launchAnimation()
{
    // This cancels a running appear and removes any earlier overlay, so only one launch overlay
    // exists at a time.
    stopAnimations();
    // An embedded item puts the overlay on its top-level window, so it can grow past the item; an
    // item with no parent hosts the overlay itself.
    QWidget* host = parentWidget() ? window() : this;
    const QImage icon = m_icon.isNull() ? defaultIcon() : m_icon;
    const QRect iconInHost(mapTo(host, m_iconRect.topLeft()), m_iconRect.size());
    const QSize grown = iconInHost.size() * launchScale;
    auto* overlay = new AppLaunchOverlay(host, icon);
    // The overlay is centred on the icon. A 64×64 icon at host (100,100) has its centre at
    // (132,132), so the 192×192 overlay starts at (36,36).
    overlay->setGeometry(QRect(iconInHost.center() - QPoint(grown.width() / 2, grown.height() / 2), grown));
    overlay->show();
    overlay->raise();
    m_launchOverlay = overlay;
    update(m_iconRect);

    // Grows three times and fades out in 0.25 s (easing in), then stays gone until 0.4 s.
    const QEasingCurve easeIn(QEasingCurve::InQuad);
    m_launchAnimation = platform::Animator::run(
        this, launchDuration,
        [overlay = QPointer<AppLaunchOverlay>(overlay), easeIn](double progress) {
            if (!overlay)
                return;
            // The grow phase ends at progress 0.625, which is 0.25 s of 0.4 s; after that it is
            // clamped at 1. For example, progress 0.3125 gives 0.5, which InQuad turns into 0.25:
            // scale 1.5, opacity 0.75.
            const double grow = easeIn.valueForProgress(qMin(1.0, progress * launchDuration / launchGrowDuration));
            overlay->setState(1 + (launchScale - 1) * grow, 1 - grow);
        },
        [this] {
            // On completion the overlay is deleted later, not at once, because this callback runs
            // inside the event loop.
            m_launchAnimation = 0;
            if (m_launchOverlay)
                m_launchOverlay->deleteLater();
            m_launchOverlay = nullptr;
            update(m_iconRect);
        },
        QEasingCurve(QEasingCurve::Linear));
}

void AppCollectionViewItem::stopAnimations()
{
    platform::Animator::stop(m_appearAnimation, false);
    m_appearAnimation = 0;
    platform::Animator::stop(m_launchAnimation, false);
    m_launchAnimation = 0;
    if (m_launchOverlay)
        m_launchOverlay->deleteLater();
    m_launchOverlay = nullptr;
    // Resetting scale and opacity to 1 makes the icon draw at full size after an interrupted
    // appear.
    m_animScale = 1;
    m_animOpacity = 1;
}
