/*
 * Keeps one process-wide review hook and routes quits, signals and session log-outs through it
 * before posting WillTerminateNotification and leaving the event loop. terminateFor lets the
 * review answer later and counts finished terminations to drop stale answers; reviewLogOut runs
 * the review and reads its answer at once.
 */
#include "platform/core/Termination.h"

#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"

#include <QGuiApplication>
#include <QPointer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <memory>

namespace platform {

namespace {

struct State {
    QPointer<QObject> owner;
    TerminationReview review;
    bool reviewing = false;
    int terminations = 0; // will-terminate notifications posted
    bool sessionHooked = false;
};

State& state()
{
    static State s;
    return s;
}

// A review whose owner was destroyed counts as none, because the QPointer has gone null.
bool hasReview()
{
    return state().review && state().owner;
}

void finishTermination()
{
    ++state().terminations;
    state().reviewing = false;
    NotificationCenter::defaultCenter().post(Application::WillTerminateNotification, Application::shared());
    QCoreApplication::exit(0);
}

} // namespace

void setTerminationReview(QObject* owner, TerminationReview review)
{
    state().owner = owner;
    state().review = std::move(review);
#if QT_CONFIG(sessionmanager)
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (gui && !state().sessionHooked) {
        state().sessionHooked = true;
        // Connected only once, however often the review is replaced; the lambda reaches the
        // current review through state().
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [](QSessionManager& manager) {
            if (!reviewLogOut(manager.allowsInteraction()))
                manager.cancel();
            manager.release();
        });
    }
#endif
}

void terminateFor(TerminationReason reason)
{
    if (!hasReview()) {
        finishTermination();
        return;
    }
    // A quit asked while a question is open waits for its answer; a signal does not.
    if (state().reviewing && reason != TerminationReason::Signal)
        return;
    state().reviewing = true;
    // Round 0 answered after a signal has already raised terminations to 1 is dropped by the check
    // in the reply.
    const int round = state().terminations;
    state().review(reason, [reason, round](bool mayEnd) {
        // Ended meanwhile (a signal while the person was being asked): nothing more to do.
        if (state().terminations != round)
            return;
        state().reviewing = false;
        // A signal ends the program even when the review answered false.
        if (mayEnd || reason == TerminationReason::Signal)
            finishTermination();
    });
}

bool reviewLogOut(bool canAskThePerson)
{
    if (!hasReview())
        return true;
    auto answer = std::make_shared<bool>(true);
    state().review(canAskThePerson ? TerminationReason::LogOut : TerminationReason::Signal,
                   [answer](bool mayEnd) { *answer = mayEnd; });
    // With no way to ask, the log-out goes ahead whatever the review answered.
    return *answer || !canAskThePerson;
}

} // namespace platform
