#pragma once
// The shared toast message centre: short messages that appear over the content of a window and
// vanish by themselves. One per process, main thread only.
//
// Settings are written by whichever window wants the toasts (usually when it becomes key) and
// are global: a toast appears over the content view set when it was sent and stays there.
// - contentView: the view toasts appear over (held weakly).
// - topOffset: points between the top of the content view and the first toast.
// - delay: the default time, in seconds, a toast stays on screen. Toasts never wait before they
//   appear; they show right after the event-loop pass in which they were sent. With a delay of 0
//   or less a toast stays `FallbackDuration` seconds.
// - style: the default look of toasts (a style number); each number keeps its look everywhere:
//   0 plain, 1 to 4 a blue, green, purple or orange accent stripe, higher numbers repeat 1 to 4.
// - appearance and vibrancy: dark or light toasts, more or less translucent.
//
// Several toasts stack from the top offset downwards, oldest first. Durations run on
// `platform::Clock`, so tests drive them with virtual time.
//
// Without a content view a toast is still sent, kept and timed (tests and windowless moments
// read it from `messages()`), but nothing is drawn. When a content view is destroyed, the toasts
// shown over it go with it. `send` answers none only when called off the main thread.
//
// Tests: a toast that is still counting down when a test switches the virtual clock off never
// expires; call `dismissAll()` in the test's cleanup so no toast leaks into the next test.
#include "platform/dialog/Toast.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

class ToastOverlay;

class Toasts : public QObject {
    Q_OBJECT
public:
    enum class Appearance { Dark, Light };
    static constexpr double FallbackDuration = 3.0;

    static Toasts& shared();

    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view);
    double topOffset() const { return m_topOffset; }
    void setTopOffset(double points);
    double delay() const { return m_delay; }
    void setDelay(double seconds);
    int style() const { return m_style; }
    void setStyle(int style);
    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool isVibrant() const { return m_vibrant; }
    void setVibrant(bool vibrant);

    // The duration of a toast whose own duration is unset.
    double defaultDuration() const;

    // Sends a toast over the current content view. Title, icon and style may be left out: no
    // title, standard icon 0 and the centre's style.
    QPointer<Toast> send(const QString& text, const QString& title = QString(),
                         const ToastIcon& icon = ToastIcon(), std::optional<int> style = std::nullopt);

    // The toast on screen with this unique identifier (the oldest when several), else none.
    QPointer<Toast> find(int identifier) const;

    // Every toast on screen, oldest first.
    QList<Toast*> messages() const;

    // Removes every toast at once (closing down, test isolation).
    void dismissAll();

private:
    friend class Toast;
    friend class ToastOverlay;
    Toasts();
    ToastOverlay* overlayFor(QWidget* view);
    void scheduleShowing();
    void showPending();
    void removeToast(Toast* toast);
    void overlayDestroyed(ToastOverlay* overlay);
    void refreshOverlays();

    QPointer<QWidget> m_contentView;
    double m_topOffset = 0;
    double m_delay = 0;
    int m_style = 0;
    Appearance m_appearance = Appearance::Dark;
    bool m_vibrant = false;
    QList<Toast*> m_toasts;
    QList<ToastOverlay*> m_overlays;
    bool m_showScheduled = false;
};

} // namespace platform
