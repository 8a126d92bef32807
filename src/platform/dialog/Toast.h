#pragma once
// One toast message of the shared message centre (`Toasts`). The centre owns it; callers keep
// it in a QPointer. Everything happens on the main thread.
//
// Life: sent → shown after the current event-loop pass → gone when its duration has run out
// (unless pinned) or when dismissed. A toast that is sent but not yet drawn already counts as on
// screen, so "find, then send, then set the identifier" never doubles a toast within one pass.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform {

class Toasts;
class ToastBubble;

// The picture of a toast: an image, or one of the centre's standard icons by number:
// 0 information and progress, 1 refusal and failure, 2 completed action and notice.
// A number without a picture of its own shows the picture of 0.
struct ToastIcon {
    static constexpr int Information = 0;
    static constexpr int Failure = 1;
    static constexpr int Completed = 2;

    ToastIcon() = default; // the centre's default: standard icon 0
    ToastIcon(int standardNumber) : standard(standardNumber) {}
    ToastIcon(const QImage& picture) : image(picture) {}

    bool isImage() const { return !image.isNull(); }
    int standard = Information; // meaningful when there is no image
    QImage image;
};

class Toast : public QObject {
    Q_OBJECT
public:
    ~Toast() override;

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    // Changes the text, also while the toast is shown.
    void setText(const QString& text);
    ToastIcon icon() const { return m_icon; }
    int style() const { return m_style; }

    // Seconds the toast stays on screen; unset means the centre's default duration.
    std::optional<double> duration() const { return m_duration; }
    // Setting it on a shown toast restarts its countdown: it stays `seconds` from this moment.
    void setDuration(double seconds);
    // The duration that applies: the one set, else the centre's default.
    double displayDuration() const;

    // A unique identifier for `Toasts::find`; 0 means none.
    int identifier() const { return m_identifier; }
    void setIdentifier(int identifier) { m_identifier = identifier; }

    bool isPinned() const { return m_pinned; }
    // Keeps the toast until it is dismissed.
    void pin();
    // Removes the toast at once.
    void dismiss();

    // Sent and neither dismissed nor expired.
    bool isOnScreen() const { return m_state != State::Gone; }
    // Drawn (or, without a content view, past the pass in which it was sent).
    bool isShown() const { return m_state == State::Shown; }
    // The view the toast appears over; none for a toast sent while no content view was set.
    QWidget* view() const;
    ToastBubble* bubble() const; // the widget that draws it, while drawn

private:
    friend class Toasts;
    enum class State { Pending, Shown, Gone };
    Toast(Toasts* centre, const QString& text, const QString& title, const ToastIcon& icon, int style, QWidget* view);
    void show();
    void startCountdown();
    void stopCountdown();
    void forget(); // gone without touching its widget (the view is going away)

    Toasts* m_centre;
    QString m_text;
    QString m_title;
    ToastIcon m_icon;
    int m_style;
    std::optional<double> m_duration;
    int m_identifier = 0;
    bool m_pinned = false;
    State m_state = State::Pending;
    bool m_hadView;
    QPointer<QWidget> m_view;
    QPointer<ToastBubble> m_bubble;
    uint64_t m_countdown = 0;
};

} // namespace platform
