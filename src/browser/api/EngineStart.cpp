/*
 * Decides from the user id, the environment and the arguments whether the web engine would refuse
 * to start, and returns the refusal text only for root with the sandbox still on. The overload
 * without arguments collects those three inputs from this process and passes them to the other.
 */
#include "browser/api/EngineStart.h"

#include <QCoreApplication>
#include <unistd.h>

namespace browser {

std::optional<QString> engineStartRefusal(
    bool runningAsRoot, const QProcessEnvironment& environment, const QStringList& arguments)
{
    // The variable only has to be present; its value is not read.
    if (!runningAsRoot || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return std::nullopt;
    QStringList engineArguments;
    // When set, these flags are the engine's arguments and the command line is not read.
    if (environment.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))) {
        engineArguments = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            // Case-insensitive, and only the first occurrence counts; everything after it, in
            // order, is the engine's arguments.
            if (arguments.at(i).compare(QLatin1String("--webEngineArgs"), Qt::CaseInsensitive) == 0) {
                engineArguments = arguments.mid(i + 1);
                break;
            }
        }
    }
    if (engineArguments.contains(QStringLiteral("--no-sandbox")))
        return std::nullopt;
    return QStringLiteral("Mavu runs as root, and its web engine does not start as root while its sandbox is on. "
                          "Start Mavu as your own user. Where running as root is meant (in a container, for "
                          "instance), start it with the sandbox off: QTWEBENGINE_DISABLE_SANDBOX=1 mavu");
}

std::optional<QString> engineStartRefusal()
{
    // Without a QCoreApplication the program's arguments are taken as empty.
    return engineStartRefusal(::getuid() == 0, QProcessEnvironment::systemEnvironment(),
        QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
}

} // namespace browser
