#pragma once
// A collection window docked at a screen edge keeps that edge free for itself, as desktop panels
// and docks do: maximised windows and the desktop's work area leave the strip out, where the
// window manager keeps strips free (EWMH struts, on X11). The strip still takes keys and clicks
// as any window. The reservation lives on the window from docking to undocking and follows the
// strip's frame (the side bar or the icon size make it taller); it remembers the screen's free
// area from before, where the strip goes on placing itself.
#include "model/WindowPlacement.h"

#include <QObject>
#include <optional>

namespace platform {
class Window;
}

class DockStripReservation : public QObject {
    Q_OBJECT
public:
    // Reserves the strip at `edge` (top or bottom); `visibleFrame` is the screen's free area the
    // strip docked in.
    static void reserve(platform::Window* window, DocumentDocked edge, const platform::Rect& visibleFrame);
    static void release(platform::Window* window);
    // The free area the docked window placed itself in, which its own strip is not taken out
    // of; none when the window is not docked.
    static std::optional<platform::Rect> visibleFrameWhileDocked(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DockStripReservation(platform::Window* window, DocumentDocked edge, const platform::Rect& visibleFrame);
    static DockStripReservation* of(const QWidget* window);
    void apply();

    platform::Window* m_window;
    DocumentDocked m_edge;
    platform::Rect m_visibleFrame;
};
