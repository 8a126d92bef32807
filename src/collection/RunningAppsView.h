#pragma once
// The running-applications view of a collection window (the special category "RunningApps"
// shows them in place of its apps): whether the window shows it, the list shown (made off the
// main thread), the observers of launches and ends of applications while it shows, and what a
// person does with a listed application (bring it to the front, quit, force quit, relaunch).
// Not a widget: the controller's grid draws the list. It works on the controller's grid and
// refresh flag; the controller forwards its running-applications operations here.
//
// Main thread only.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AppCollectionView;
class ViewController;

namespace platform {
class RunningApplication;
} // namespace platform

class RunningAppsView : public QObject {
    Q_OBJECT
public:
    using RunningApps = QList<std::shared_ptr<platform::RunningApplication>>;

    explicit RunningAppsView(ViewController& controller);

    // The window shows the running applications; following launches and ends while it does.
    bool isShown() const { return m_shown; }
    void setShown(bool on);
    // The running applications shown, in display order.
    const std::optional<RunningApps>& apps() const { return m_apps; }
    void setApps(const std::optional<RunningApps>& apps) { m_apps = apps; }

    // The applications worth listing out of `all`: one of the fixed background utilities, an
    // application whose entry lies right in one of `folders`, or a regular one; regular first.
    static RunningApps keptRunningApps(const RunningApps& all, const QStringList& folders);

    // --- operations (see the controller's names of the same meaning)
    void updateRunningAppsWithRefresh(bool refresh);
    bool activateRunningApp();
    void quitApplication(QObject* sender);
    void reloadApplication(QObject* sender);

private:
    static std::optional<int> chosenIndex(AppCollectionView& grid, QObject* sender);
    // Lists the running applications off the main thread and hands the kept ones to `done`.
    void rebuildRunningApps(std::function<void(RunningApps)> done);
    // Follows launches and ends of applications while the running applications are shown.
    void observeRunningApps(bool on);

    ViewController& m_controller;
    bool m_shown = false;
    std::optional<RunningApps> m_apps;
    QList<QMetaObject::Connection> m_observers;
};
