#pragma once
// What `mavu` is asked on its command line, read before the program connects to the display
// (so `mavu --help` works on a console without one):
//
//   -h, --help         prints what the command takes, and ends (status 0);
//   --version          prints the name and version, and ends (status 0);
//   --toggle           asks the running Mavu to show or hide its collection windows;
//   --                 every argument after it is a file, even one that begins with "-";
//   --webEngineArgs    every argument after it belongs to the web engine (Qt WebEngine reads it);
//   Qt's own options (-platform, -style, -display, ...), with their values, are left to Qt.
//
// Any other argument that begins with "-" is refused with a message and the status 2, as
// command-line programs do. The remaining arguments are files (made absolute file URLs; a name
// is taken as bytes and need not be UTF-8) and links (taken as written).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct CommandLine {
    enum class Request { Run, Help, Version, Refuse };
    Request request = Request::Run;
    bool toggle = false;
    // Files as fully encoded absolute file URLs and links as written, in the given order.
    QStringList launchURLs;
    // The option refused.
    QString refusedOption;
};

// `arguments`: the process arguments after the program's name.
CommandLine parseCommandLine(const QList<QByteArray>& arguments, const QString& currentFolder);

// The text of --help and the line of --version ("Mavu 0.1.0 (1)").
QString commandLineHelp();
QString versionLine();

// Prints what a help, version or refused command line prints (on the standard output, or the
// standard error for a refusal) and answers the exit status; -1 when the program is to run.
int answerCommandLine(const CommandLine& command);

} // namespace shell
