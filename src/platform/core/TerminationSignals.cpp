#include "platform/core/TerminationSignals.h"

#include "platform/core/Application.h"
#include "platform/core/Termination.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};
bool received = false;
volatile std::sig_atomic_t caught = 0;

void noteSignal(int)
{
    // Only async-signal-safe calls here: a flag, one byte into the pipe, errno left as it was.
    caught = 1;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void installTerminationSignalHandlers()
{
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, Application::shared());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        received = true;
        terminateFor(TerminationReason::Signal);
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

bool terminationSignalReceived()
{
    return received;
}

bool terminationSignalCaught()
{
    // The handler sets this before the main loop can act on the signal: it covers one acted on too.
    return caught != 0;
}

} // namespace platform
