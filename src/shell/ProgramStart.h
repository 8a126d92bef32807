#pragma once
// The program's start once the application object exists: one Mavu per session (a later launch
// hands its files, links or action to the running one and ends), the main menu, the application
// delegate with its document controller, what reaches Mavu from other programs, and the launch's
// own files. `main` runs it before the event loop; the screen check runs the same start in its
// own process.
#include <QStringList>
#include <QVariantMap>
#include <memory>

class AppDelegate;

namespace platform {
class SingleInstance;
}

namespace shell {

class ExternalRequests;

class ProgramStart {
public:
    enum class Outcome {
        Running,   // this process is the session's Mavu and has started
        Forwarded, // another Mavu took the launch; this process ends
        NoAnswer   // another Mavu holds the session but does not answer
    };

    ProgramStart();
    ~ProgramStart();

    // The application's name, domain and desktop entry (before or after the application object
    // is made).
    static void nameApplication();

    // `launchURLs`: the command line's files (absolute URLs) and links; `launchAction`: a named
    // action for a running Mavu ("toggle"), or empty.
    // `platformData` carries how the launcher asked for the focus, handed on to a running Mavu.
    Outcome start(const QStringList& launchURLs, const QString& launchAction, const QVariantMap& platformData = {});

    // Set once the start is Running.
    AppDelegate* delegate() const { return m_delegate.get(); }

private:
    // Destroyed in reverse order: what reaches Mavu from outside before the delegate, the
    // session's name last.
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<ExternalRequests> m_outside;
};

} // namespace shell
