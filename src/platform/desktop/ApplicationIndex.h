#pragma once
// The installed desktop entries indexed for matching running processes to them: by the program
// their Exec and TryExec start (canonical absolute path), by StartupWMClass and by desktop-file
// ID. Read once and read again only when an applications folder changed (their modification
// times), so a poll that asks every second costs a few stat calls. Thread-safe.
#include <QHash>
#include <QString>
#include <memory>

namespace platform {

struct IndexedEntry {
    QString path;
    QString id;
    QString name;
    QString icon;
    QString startupWMClass;
    bool noDisplay = false;
    bool inApplicationsFolder = true; // lies directly or below one of the folders
};

class ApplicationIndex {
public:
    struct Snapshot {
        QHash<QString, std::shared_ptr<const IndexedEntry>> byPath;     // entry file
        QHash<QString, std::shared_ptr<const IndexedEntry>> byProgram;  // canonical program path
        QHash<QString, std::shared_ptr<const IndexedEntry>> byWMClass;  // lower case
        QHash<QString, std::shared_ptr<const IndexedEntry>> byIdStem;   // lower case, no ".desktop"
    };

    // The index of the current applications folders (rebuilt when they changed).
    static std::shared_ptr<const Snapshot> current();
    // One entry read on its own (for an entry named by a process's environment that may lie
    // outside the folders); none when it is no application.
    static std::shared_ptr<const IndexedEntry> readEntry(const QString& path);
    // The program an Exec value starts, as a canonical absolute path; empty when not found.
    static QString programOfExec(const QString& exec);
};

} // namespace platform
