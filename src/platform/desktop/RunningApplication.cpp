/*
 * Backs the RunningApplication snapshot with live queries: termination and activation ask the
 * process table and window system afresh, and the icon comes from the theme, else from the bundle
 * file.
 */
#include "platform/desktop/RunningApplication.h"

#include "platform/desktop/WindowSystem.h"
#include "platform/desktop/Workspace.h"
#include "platform/graphics/IconTheme.h"

namespace platform {

bool RunningApplication::isTerminated() const
{
    return !ProcessTable::isRunning(identity);
}

bool RunningApplication::activate() const
{
    // A process that has ended is not activated, even though its window ids are still in the
    // snapshot.
    if (windows.isEmpty() || isTerminated())
        return false;
    return WindowSystem::shared().activateWindow(windows.first());
}

Image RunningApplication::icon() const
{
    if (!iconName.isEmpty()) {
        const Image image = IconTheme::icon(iconName);
        if (!image.isNull())
            return image;
    }
    return Workspace::iconForFile(bundlePath());
}

} // namespace platform
