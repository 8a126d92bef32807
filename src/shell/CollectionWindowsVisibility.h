#pragma once
// Putting all collection windows away together and bringing them back. Hiding orders them out
// one every 0.1 s, the back-most first, and remembers them front to back; showing brings the
// same windows back in the same rhythm, the front-most last and made key, each moved by one
// cascade step that keeps it on its screen.
//
// A show or hide drops the steps still pending from the one before it, so a show right after a
// hide leaves every window shown and a hide right after a show leaves every window hidden.
//
// Main thread only; every step runs through platform::Dispatch.
#include <QList>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

namespace platform {
class Window;
}

class CollectionWindowsVisibility : public QObject {
    Q_OBJECT
public:
    // `collectionWindows` lists the collection windows front to back (ordered-out ones after the
    // visible ones); `refuseHiding` says when hiding is refused (a version browser is open).
    CollectionWindowsVisibility(std::function<QList<platform::Window*>()> collectionWindows,
                                std::function<bool()> refuseHiding, QObject* parent = nullptr);

    bool isHidden() const { return m_hidden; }
    // The windows put away, front to back.
    QList<platform::Window*> orderedWindows() const;

    void hide();
    void show();

private:
    void cancelPendingSteps();
    static void showStep(platform::Window* window, bool makeKey, bool cascade);

    std::function<QList<platform::Window*>()> m_collectionWindows;
    std::function<bool()> m_refuseHiding;
    bool m_hidden = false;
    QList<QPointer<platform::Window>> m_ordered;
    // The steps queued by the last show or hide, and the windows a pending show brings back.
    QList<uint64_t> m_pending;
    QList<QPointer<platform::Window>> m_showing;
};
