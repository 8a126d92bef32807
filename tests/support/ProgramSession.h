#pragma once
// For tests that run the program itself, as a person starts it: the program started (offscreen,
// or on an X11TestServer's display) with the test's HOME and XDG folders, whose standard error
// the test can wait on.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// A program started with the test's environment plus `extra` (a value of "" removes the name).
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra);
    ~ProgramRun(); // ends the program (terminate, then kill)
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits (real time, at most `ms`) until the standard error holds `text`; false when the
    // program ended or the time ran out first.
    bool waitForError(const QByteArray& text, int ms = 60000);
    QByteArray standardError();
    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_error;
};

// Runs a program to its end (at most `ms`); answers its exit status (-1 when it did not end
// normally) and fills `out` and `err` when given.
int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
    QByteArray* out = nullptr, QByteArray* err = nullptr, int ms = 60000);

} // namespace testsupport
