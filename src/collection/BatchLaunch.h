#pragma once
// Launch All of a collection window: every app of a category launched in turn, in the
// background, a fixed pause apart, until the sequence ends or the person stops it with the stop
// key (held while the sequence runs) or App › Stop Launching Apps; a stopped sequence tells how
// far it came in an alert. It owns the flags of the sequence (running, asked to stop) and
// launches each app through its controller, which forwards its Launch All operations here.
//
// Main thread only.
#include <QObject>

class ViewController;

class BatchLaunch : public QObject {
    Q_OBJECT
public:
    explicit BatchLaunch(ViewController& controller);

    ViewController& controller() const { return m_controller; }
    // A sequence runs; a second one is refused meanwhile.
    bool inProgress() const { return m_inProgress; }
    void setInProgress(bool on) { m_inProgress = on; }
    // The running sequence is to stop before its next app.
    bool abortRequested() const { return m_abortRequested; }
    void setAbortRequested(bool on) { m_abortRequested = on; }

    // Starts the sequence for the category the menu item names: a tag of 600 + index names one
    // of the controller's categories, a lower tag the current one. Anything but a menu item, an
    // unknown or empty category, or a sequence already running: nothing happens.
    void launchAllAppsInCategory(QObject* sender);

private:
    ViewController& m_controller;
    bool m_inProgress = false;
    bool m_abortRequested = false;
};
