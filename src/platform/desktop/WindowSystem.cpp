/*
 * Chooses the window-system backend once: the X11 backend when it connects, else a null backend
 * that lists nothing and refuses every request.
 */
#include "platform/desktop/WindowSystem.h"

#include "platform/desktop/x11/X11WindowSystem.h"

#include <memory>

namespace platform {

namespace {

// Lets callers use the shared backend without checks: no windows, unavailable, and every request
// reports failure.
class NullWindowSystem final : public WindowSystem {
public:
    bool isAvailable() const override { return false; }
    QList<WindowInfo> topLevelWindows() override { return {}; }
    bool activateWindow(quint64) override { return false; }
    bool setSkipsTaskbarAndPager(quint64, bool) override { return false; }
    bool setKeptAbove(quint64, bool) override { return false; }
    bool setReservedEdge(quint64, const std::optional<ReservedEdge>&) override { return false; }
};

} // namespace

WindowSystem& WindowSystem::shared()
{
    // Initialized once, safely across threads, on first call; the chosen backend never changes
    // afterwards.
    static const std::unique_ptr<WindowSystem> instance = []() -> std::unique_ptr<WindowSystem> {
        if (auto x11 = X11WindowSystem::connect())
            return x11;
        return std::make_unique<NullWindowSystem>();
    }();
    return *instance;
}

} // namespace platform
