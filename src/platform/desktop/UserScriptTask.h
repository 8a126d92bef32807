#pragma once
// Runs one of the user's own scripts: an executable file in a scripts folder that the user
// maintains, started directly with an argument vector (never through a shell; the kernel reads
// its "#!" line). The script's output is discarded; its exit reaches the completion handler on
// the main queue.
//
// A script is refused (no task) when it is not a regular executable file inside the scripts
// folder, when it or the folder is not owned by the user running the program, or when anyone
// but that owner can write it or the folder: such a file could have been planted by another
// user, and running it would run their code as ours.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

struct UserScriptResult {
    bool ok = false;    // the script ran and exited with status 0
    int exitCode = -1;  // its exit status when it exited normally
    QString error;      // why it failed: could not start, crashed, or non-zero status
};

class UserScriptTask {
public:
    using Completion = std::function<void(const UserScriptResult&)>;

    // The task for `scriptPath`, which must lie inside `scriptsFolder`; null with `error` set
    // when the script may not run (see above).
    static std::unique_ptr<UserScriptTask> create(const QString& scriptsFolder, const QString& scriptPath,
                                                  QString* error = nullptr);

    QString scriptPath() const { return m_path; }

    // Starts the script with `arguments`. The run keeps itself alive, so the task object may be
    // dropped at once; `completion` (may be empty) runs on the main queue when the script ends
    // or fails to start. Call on the main thread.
    void execute(const QStringList& arguments, Completion completion = {});

private:
    explicit UserScriptTask(QString path)
        : m_path(std::move(path))
    {
    }
    QString m_path;
};

} // namespace platform
