#pragma once
// A desktop entry (a ".desktop" file of the Desktop Entry specification) read as data: what the
// program shows and decides from, never run from here. Read with GLib's key-file parser, the one
// GIO itself uses, with the localized Name for the user's locale. GIO's GDesktopAppInfo is not
// the reader because it refuses an entry whose TryExec program is missing (which we still show,
// and tell apart with `isInstalled()`) and any entry not of Type=Application, and because its
// lookups by MIME type see an entry's MimeType only through the derived mimeinfo.cache. (It
// does load entries without Exec and D-Bus-activatable ones; launching may use one made from
// an entry's file.)
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct DesktopEntry {
    QString path;       // the file read
    QString id;         // desktop-file ID ("org.example.App.desktop") inside an applications folder, else ""
    QString type;       // "Application", "Link", "Directory"
    QString name;       // Name, localized
    QString icon;       // Icon: a theme icon name or an absolute file path
    QString exec;       // Exec, unexpanded
    QString tryExec;    // TryExec
    QStringList mimeTypes; // MimeType
    bool hidden = false;   // Hidden: the entry counts as deleted
    bool noDisplay = false;

    bool isApplication() const { return type == QLatin1String("Application"); }
    // The programs it needs are there: TryExec, when set, and the program of Exec, when set,
    // are found (on PATH or by their absolute path) and can run. GIO refuses to launch an entry
    // that fails this, so such an entry is not offered as an application.
    bool isInstalled() const { return launchProblem().isEmpty(); }
    // Why GIO would refuse to launch it, as one line for the user ("Its program \"foo\" is not
    // installed."); empty when its programs are there and its Exec line can be read.
    QString launchProblem() const;

    // Reads the entry at `path`; none when it is not a regular file of at most 1 MiB holding a
    // key file whose first group (only comments and blank lines may come before it) is
    // "[Desktop Entry]" with a Type and a non-empty, valid UTF-8 Name.
    static std::optional<DesktopEntry> read(const QString& path);
    // The same from the bytes of an entry; `path` only names it (and gives its ID).
    static std::optional<DesktopEntry> fromData(const QByteArray& data, const QString& path = {});
};

} // namespace platform
