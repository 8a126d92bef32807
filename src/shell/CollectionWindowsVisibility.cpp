/*
 * Hides and shows the collection windows one step every 0.1 s through platform::Dispatch. hide()
 * keeps the windows it orders out in m_ordered, and show() brings back those still open. m_showing
 * holds the windows a running show has not reached yet, so a hide in the middle takes them too.
 * m_pending holds the queued step ids, so each call can cancel the other's.
 */
#include "shell/CollectionWindowsVisibility.h"

#include "model/WindowPlacement.h"
#include "platform/core/Dispatch.h"
#include "platform/window/Window.h"

using platform::Window;

CollectionWindowsVisibility::CollectionWindowsVisibility(std::function<QList<Window*>()> collectionWindows,
                                                         std::function<bool()> refuseHiding, QObject* parent)
    : QObject(parent), m_collectionWindows(std::move(collectionWindows)), m_refuseHiding(std::move(refuseHiding))
{
}

// Windows deleted or closed since the hide are left out.
QList<Window*> CollectionWindowsVisibility::orderedWindows() const
{
    QList<Window*> out;
    for (const auto& w : m_ordered)
        if (w && !w->isClosed())
            out.append(w);
    return out;
}

void CollectionWindowsVisibility::cancelPendingSteps()
{
    for (uint64_t id : std::as_const(m_pending))
        platform::Dispatch::cancel(id);
    m_pending.clear();
}

void CollectionWindowsVisibility::hide()
{
    // A hide during a pending show still runs, because show clears m_hidden at once.
    if (m_hidden || (m_refuseHiding && m_refuseHiding()))
        return;
    // The windows a show had still to bring back count as shown: they go away with the rest, in
    // the order that show remembered.
    QList<Window*> windows;
    // Windows a show still owes are skipped here and added below, so none is listed twice.
    for (Window* w : m_collectionWindows())
        if (w->isVisible() && !m_showing.contains(w))
            windows.append(w);
    for (const auto& w : std::as_const(m_showing))
        if (w && !w->isClosed())
            windows.append(w);
    // With nothing to hide, m_hidden stays false and a later show does nothing.
    if (windows.isEmpty())
        return;
    cancelPendingSteps();
    m_showing.clear();
    m_ordered.clear();
    for (Window* w : windows)
        m_ordered.append(w);
    const int n = int(windows.size());
    // Step i acts on window n-1-i after 0.1·i s: with three windows the last listed goes at 0 s
    // and the first at 0.2 s.
    for (int i = 0; i < n; ++i) {
        QPointer<Window> w = windows.at(n - 1 - i);
        m_pending << platform::Dispatch::mainAfter(0.1 * i, this, [w] {
            if (w)
                w->orderOut();
        });
    }
    m_hidden = true;
}

void CollectionWindowsVisibility::showStep(Window* window, bool makeKey, bool cascade)
{
    if (makeKey)
        window->makeKeyAndOrderFront();
    else
        window->orderFront();
    if (cascade) {
        const std::optional<platform::Screen> screen = window->screen();
        const std::optional<platform::Rect> visible =
            screen ? std::optional<platform::Rect>(screen->visibleFrame()) : std::nullopt;
        window->setFrameTopLeftPoint(placement::cascadedTopLeft(window->frame(), visible));
    }
}

void CollectionWindowsVisibility::show()
{
    if (!m_hidden)
        return;
    cancelPendingSteps();
    const QList<Window*> windows = orderedWindows();
    m_ordered.clear();
    m_showing.clear();
    m_hidden = false;
    const int n = int(windows.size());
    // A single window comes back at once, made key, without a cascade step.
    if (n == 1) {
        showStep(windows.first(), true, false);
        return;
    }
    for (Window* w : windows)
        m_showing.append(w);
    for (int i = 0; i < n; ++i) {
        QPointer<Window> w = windows.at(n - 1 - i);
        const bool last = i == n - 1;
        // Each step drops its window from m_showing before showing it; the last step empties the
        // list even when its window is gone.
        m_pending << platform::Dispatch::mainAfter(0.1 * i, this, [this, w, last] {
            if (w) {
                m_showing.removeAll(w);
                showStep(w, last, true);
            }
            if (last)
                m_showing.clear();
        });
    }
}
