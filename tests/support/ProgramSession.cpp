/*
 * Starts programs with the test's environment plus overrides. ProgramRun keeps one program
 * running, collects its standard error while the test waits, and ends the program on destruction.
 * runToEnd waits for a program to finish and hands back its output.
 */
#include "ProgramSession.h"

#include <QElapsedTimer>

namespace testsupport {

namespace {

QProcessEnvironment environmentWith(const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : extra.keys()) {
        // An empty value removes the name instead of setting it to empty, so DISPLAY="" unsets
        // DISPLAY.
        if (extra.value(name).isEmpty())
            env.remove(name);
        else
            env.insert(name, extra.value(name));
    }
    return env;
}

} // namespace

ProgramRun::ProgramRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    m_process.setProcessEnvironment(environmentWith(extra));
    m_process.start(program, arguments);
    m_process.waitForStarted();
}

ProgramRun::~ProgramRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Ten seconds are allowed for a clean exit before kill.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool ProgramRun::waitForError(const QByteArray& text, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_error.contains(text)) {
        // One last read after the end or the deadline, so text written just before either is still
        // seen.
        if (m_process.state() == QProcess::NotRunning || timer.elapsed() > ms) {
            m_error += m_process.readAllStandardError();
            return m_error.contains(text);
        }
        // Each wait lasts at most 50 ms, so the loop checks for the program's end and the deadline
        // often.
        m_process.waitForReadyRead(50);
        m_error += m_process.readAllStandardError();
    }
    return true;
}

QByteArray ProgramRun::standardError()
{
    m_error += m_process.readAllStandardError();
    return m_error;
}

int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra, QByteArray* out,
    QByteArray* err, int ms)
{
    QProcess process;
    process.setProcessEnvironment(environmentWith(extra));
    process.start(program, arguments);
    // A program that did not finish in time, or did not start, is killed and reported as -1.
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace testsupport
