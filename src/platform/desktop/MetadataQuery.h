#pragma once
// The query for applications installed from a software store: the desktop entries that Flatpak
// exports under each XDG data folder ("flatpak/exports/share/applications") and those Snap
// exports ("/var/lib/snapd/desktop/applications"). The folders are read on a background thread;
// the answer comes back on the main thread to this query object alone, and only for its latest
// start (stopping or starting again drops an answer still on its way).
#include <QObject>
#include <QStringList>

namespace platform {

class MetadataQuery : public QObject {
    Q_OBJECT
public:
    explicit MetadataQuery(QObject* parent = nullptr);

    // The export folders of Flatpak (user data folder first, then the system data folders) and
    // of Snap, each once.
    static QStringList storeApplicationFolders();

    // The folders searched; `storeApplicationFolders()` unless set.
    void setSearchScopes(const QStringList& folders) { m_searchScopes = folders; }

    // Starts gathering; false (nothing changes) when already started.
    bool start();
    // Stops the query; an answer still on its way is dropped. The results stay readable.
    void stop();
    bool isStarted() const { return m_started; }

    // Paths of the desktop entries found, folder by folder in scope order, by name within a
    // folder; folders that are missing or unreadable add nothing.
    QStringList results() const { return m_results; }

    // Lists the desktop entries of `folders` (the work of one gathering; any thread).
    static QStringList desktopEntriesIn(const QStringList& folders);

Q_SIGNALS:
    // The results of the latest start are in.
    void didFinishGathering();

private:
    QStringList m_searchScopes;
    QStringList m_results;
    quint64 m_generation = 0;
    bool m_started = false;
};

} // namespace platform
