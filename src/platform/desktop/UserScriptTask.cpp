/*
 * Checks a user's script before it may run, and runs it as a self-owning QProcess. `create`
 * resolves links and requires the real file to lie inside the canonical scripts folder and to be
 * an executable regular file. Both the script and the folder must be owned by the effective user
 * and writable by no group or other user. `execute` starts the resolved path with all standard
 * streams on the null device and posts exactly one result to the main queue, deleting the process
 * itself.
 */
#include "platform/desktop/UserScriptTask.h"

#include "platform/core/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owned by us and writable by nobody else.
bool ownedAndPrivateToWriting(const QString& path, QString* why)
{
    // stat follows links; callers pass canonical paths.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *why = QStringLiteral("cannot be read: %1").arg(path);
        return false;
    }
    // Owner compared with the effective user id.
    if (st.st_uid != ::geteuid()) {
        *why = QStringLiteral("is not owned by the user: %1").arg(path);
        return false;
    }
    // E.g. mode 0775 fails for group write, 0755 passes.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = QStringLiteral("can be written by other users: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<UserScriptTask> UserScriptTask::create(const QString& scriptsFolder, const QString& scriptPath,
                                                       QString* error)
{
    QString why;
    // Sets `error` when asked for and returns the null task.
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return std::unique_ptr<UserScriptTask>();
    };
    // Both paths are resolved before comparing, and empty means missing. The folder prefix
    // includes a trailing "/", so "/home/u/scripts-old/x" is not inside "/home/u/scripts".
    const QString folder = QFileInfo(scriptsFolder).canonicalFilePath();
    if (folder.isEmpty())
        return fail(QStringLiteral("The scripts folder does not exist."));
    const QFileInfo info(scriptPath);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return fail(QStringLiteral("The script does not exist: %1").arg(scriptPath));
    // The script itself (after links) must lie inside the scripts folder.
    if (!real.startsWith(folder + QLatin1Char('/')))
        return fail(QStringLiteral("The script is not in the scripts folder: %1").arg(scriptPath));
    const QFileInfo target(real);
    if (!target.isFile())
        return fail(QStringLiteral("The script is not a file: %1").arg(scriptPath));
    // access checks with the real user's ids.
    if (::access(QFile::encodeName(real).constData(), X_OK) != 0)
        return fail(QStringLiteral("The script is not executable: %1").arg(scriptPath));
    // Script checked before folder; `why` holds the first failure found.
    if (!ownedAndPrivateToWriting(real, &why) || !ownedAndPrivateToWriting(folder, &why))
        return fail(QStringLiteral("The script is not run because it %1").arg(why));
    // The task keeps the resolved path, and that path is what runs.
    return std::unique_ptr<UserScriptTask>(new UserScriptTask(real));
}

void UserScriptTask::execute(const QStringList& arguments, Completion completion)
{
    // Unparented; it stays alive until `finish` schedules its deletion.
    auto* process = new QProcess();
    process->setProgram(m_path);
    process->setArguments(arguments);
    process->setWorkingDirectory(QDir::homePath());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // Disconnecting first lets at most one result be reported per run; the completion is posted,
    // not called directly.
    auto finish = [process, completion](UserScriptResult result) {
        process->disconnect();
        process->deleteLater();
        if (completion)
            Dispatch::mainAsync([completion, result] { completion(result); });
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError e) {
        // Other errors, such as a crash, are followed by `finished`, which reports them.
        if (e != QProcess::FailedToStart)
            return; // a crash also ends with `finished`
        finish(UserScriptResult{ false, -1, QStringLiteral("The script could not be started: %1").arg(process->errorString()) });
    });
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        UserScriptResult result;
        // A crash leaves `ok` false and the exit code at -1.
        if (status == QProcess::CrashExit) {
            result.error = QStringLiteral("The script crashed.");
        } else {
            result.exitCode = code;
            result.ok = code == 0;
            if (!result.ok)
                result.error = QStringLiteral("The script ended with status %1.").arg(code);
        }
        finish(result);
    });
    process->start();
}

} // namespace platform
