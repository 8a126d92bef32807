/*
 * Turns the process arguments into a CommandLine in one pass and answers the requests that end the
 * program before it runs. Options set the request or the toggle, and Qt's options are stepped over
 * with their values. The first unknown option ends parsing with a refusal, and other arguments
 * become launch URLs. answerCommandLine prints help, version or the refusal and gives the exit
 * status, or -1 to go on.
 */
#include "shell/CommandLine.h"

#include "kit/PlatformExtensions.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileNames.h"
#include "shell/ExternalRequests.h"

#include <QUrl>
#include <cstdio>

namespace shell {

namespace {

// Qt's own command-line options, which the application object takes out of the arguments. Qt
// reads each with one dash or two.
const QList<QByteArray> QtOptionsWithValue = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "style",
    "stylesheet",
    "name",
    "title",
    "visual",
};
// Qt options that take no value and are skipped alone.
const QList<QByteArray> QtFlags = { "reverse", "widgetcount", "nograb", "dograb", "sync" };
// Options written with their value after '=', matched by prefix, as in '-style=name'.
const QList<QByteArray> QtOptionsWithJoinedValue = { "style=", "stylesheet=", "qmljsdebugger=" };

// Drops two dashes when there are two, else one: '--style' and '-style' both give 'style'.
QByteArray withoutDashes(const QByteArray& option)
{
    return option.startsWith("--") ? option.mid(2) : option.mid(1);
}

bool startsWithAny(const QByteArray& text, const QList<QByteArray>& prefixes)
{
    for (const QByteArray& prefix : prefixes)
        if (text.startsWith(prefix))
            return true;
    return false;
}

} // namespace

CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QString& currentFolder)
{
    CommandLine command;
    bool onlyFiles = false;
    // An index rather than a range loop, because an option with a value moves i past that value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments.at(i);
        // A lone '-' is no option and goes on as a file; after '--' nothing is an option.
        if (!onlyFiles && argument.startsWith('-') && argument.size() > 1) {
            // --webEngineArgs, in any case, ends the loop so its arguments never become launch
            // URLs; a Qt option with a value that is the last argument also ends it.
            if (argument == "--")
                onlyFiles = true;
            else if (argument == "-h" || argument == "--help")
                command.request = CommandLine::Request::Help;
            else if (argument == "--version")
                command.request = CommandLine::Request::Version;
            else if (argument == "--toggle")
                command.toggle = true;
            else if (argument.compare("--webEngineArgs", Qt::CaseInsensitive) == 0)
                break;
            else if (QtOptionsWithValue.contains(withoutDashes(argument)))
                ++i;
            else if (!QtFlags.contains(withoutDashes(argument))
                && !startsWithAny(withoutDashes(argument), QtOptionsWithJoinedValue)) {
                // Returns at once: arguments after the refused option are not read, though
                // launchURLs and toggle gathered before it stay set.
                command.request = CommandLine::Request::Refuse;
                command.refusedOption = platform::decodeFileName(argument);
                return command;
            }
            // Help and version win over what else the line asks; a refusal wins over them.
            continue;
        }
        // Each other argument is first tried as a file relative to currentFolder; it counts as a
        // link only when that gives no local file, and never after '--'.
        const QString text = platform::decodeFileName(argument);
        const QUrl url = platform::fileURLForArgument(text, currentFolder);
        // An argument that is neither a local file nor a link is dropped without a message.
        if (url.isLocalFile())
            command.launchURLs << url.toString(QUrl::FullyEncoded);
        else if (!onlyFiles && isLinkArgument(text))
            command.launchURLs << text;
    }
    return command;
}

QString versionLine()
{
    const platform::Bundle& bundle = platform::Bundle::main();
    // The --version line, built from the main bundle's short and build versions.
    return QStringLiteral("Mavu %1 (%2)").arg(kit::shortVersion(bundle), kit::buildVersion(bundle));
}

QString commandLineHelp()
{
    return QStringLiteral("Usage: mavu [OPTION]... [FILE | LINK]...\n"
                          "Keeps your applications and web apps in collections and launches them.\n"
                          "\n"
                          "  FILE             a collection (.mavulibrary, .mavuxmllibrary) opens in its window;\n"
                          "                   a Markdown, HTML or text file opens in Mavu's browser\n"
                          "  LINK             an http or https address opens in Mavu's browser; a mavu:// link\n"
                          "                   adds a web app, gives the current category an icon, or opens a\n"
                          "                   video (Help > Mavu Help, \"Links and Services\", lists the forms)\n"
                          "\n"
                          "Mavu runs once per session: when it is running already, the files and links go to it,\n"
                          "its windows come to the front, and this command ends.\n"
                          "\n"
                          "Options:\n"
                          "      --toggle     shows or hides the collection windows of the running Mavu; bind\n"
                          "                   it to a key where Mavu's own hot key (Ctrl+Alt+Space) is taken\n"
                          "                   or not available\n"
                          "  -h, --help       shows this help and ends\n"
                          "      --version    shows the version and ends\n"
                          "      --           takes every argument after it as a file\n"
                          "      --webEngineArgs ARGUMENT...\n"
                          "                   hands every argument after it to the web engine\n"
                          "\n"
                          "Qt's own options (-platform, -style, -display and the others) are accepted too.\n");
}

int answerCommandLine(const CommandLine& command)
{
    // Run gives -1 so the caller keeps starting the program; help and version give 0, and a
    // refusal gives 2.
    switch (command.request) {
    case CommandLine::Request::Run:
        return -1;
    case CommandLine::Request::Help:
        // fputs adds no newline; the help text ends with its own.
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fprintf(stdout, "%s\n", versionLine().toLocal8Bit().constData());
        return 0;
    case CommandLine::Request::Refuse:
        std::fprintf(stderr, "mavu: unrecognized option '%s'\nTry 'mavu --help' for more information.\n",
            command.refusedOption.toLocal8Bit().constData());
        return 2;
    }
    return -1;
}

} // namespace shell
