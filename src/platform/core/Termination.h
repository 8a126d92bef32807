#pragma once
// Ending the program. Quit (Application::terminate), logging out and termination signals first
// ask the termination review (the document controller's: documents whose changes are not on
// disk), which may ask the person; a "Cancel" keeps the program running. With nobody to ask (a
// signal, a log-out that allows no questions) the review must not ask, and the program ends
// whatever it answers; a signal that comes while the person is being asked ends it at once.
// Ending posts Application::WillTerminateNotification and ends the event loop.
//
// Main thread only; needs the application object.
#include <functional>

class QObject;

namespace platform {

enum class TerminationReason {
    Quit,   // the Quit command: the person may cancel
    LogOut, // the session ends: the person may cancel when the session manager lets us ask
    Signal, // SIGTERM and friends, or a log-out that allows no questions: nobody to ask
};

// Answers through `reply` (maybe later) whether the program may end.
using TerminationReview = std::function<void(TerminationReason reason, std::function<void(bool)> reply)>;
// One review, used while `owner` lives; it also answers the session manager's log-out requests.
void setTerminationReview(QObject* owner, TerminationReview review);

void terminateFor(TerminationReason reason);
// The session is ending: answers false when the person cancelled (the log-out is then
// cancelled). The session manager itself ends the program afterwards.
bool reviewLogOut(bool canAskThePerson);

} // namespace platform
