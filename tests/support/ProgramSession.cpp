#include "ProgramSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

namespace {

QProcessEnvironment environmentWith(const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : extra.keys()) {
        if (extra.value(name).isEmpty())
            env.remove(name);
        else
            env.insert(name, extra.value(name));
    }
    return env;
}

bool socketExists(int number)
{
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

} // namespace

XSession::XSession(QSize screen, bool windowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || (windowManager && openbox.isEmpty())) {
        m_problem = QStringLiteral("Xvfb and openbox are needed (scripts/install-deps installs them).");
        return;
    }
    int number = 300 + int(QCoreApplication::applicationPid() % 400);
    while (socketExists(number) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_server.start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    QElapsedTimer timer;
    timer.start();
    while (!socketExists(number) && timer.elapsed() < 10000 && m_server.state() != QProcess::NotRunning)
        m_server.waitForFinished(20);
    if (!socketExists(number)) {
        m_problem = QStringLiteral("Xvfb did not start.");
        return;
    }
    if (windowManager) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.start(openbox, {});
        if (!m_windowManager.waitForStarted()) {
            m_problem = QStringLiteral("openbox did not start.");
            return;
        }
        // openbox owns the window manager's selection once it manages the screen; a short
        // moment is enough, and a window mapped before is managed all the same.
        m_windowManager.waitForFinished(300);
    }
    m_running = true;
}

XSession::~XSession()
{
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
}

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
        if (m_process.state() == QProcess::NotRunning || timer.elapsed() > ms) {
            m_error += m_process.readAllStandardError();
            return m_error.contains(text);
        }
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
