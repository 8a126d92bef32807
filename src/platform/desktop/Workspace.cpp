/*
 * Answers desktop questions about files from XDG locations and file contents: where application
 * entries live, how desktop-file IDs map to paths and back, a file's MIME type, whether it runs as
 * an application, and which icon shows it. The applications folder list is built from
 * XDG_DATA_HOME, then XDG_DATA_DIRS, and both ID functions walk it in that order, so the first
 * folder that matches wins. Icon lookups try a desktop entry's own icon first, then the type's
 * icon names through IconTheme, and end at a picture drawn once and kept.
 */
#include "platform/desktop/Workspace.h"

#include "platform/graphics/IconTheme.h"
#include "platform/desktop/MimeApps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

#include <unistd.h>

namespace platform::Workspace {

namespace {

// A relative or empty XDG_DATA_HOME is ignored in favour of ~/.local/share.
QString dataHome()
{
    const QString value = qEnvironmentVariable("XDG_DATA_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Empty parts and relative entries are dropped, and the default list applies only when the
// variable is unset or empty, so a value holding only relative paths yields no folders.
QStringList dataDirs()
{
    QString value = qEnvironmentVariable("XDG_DATA_DIRS");
    if (value.isEmpty())
        value = QStringLiteral("/usr/local/share:/usr/share");
    QStringList dirs;
    for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    return dirs;
}

bool isDesktopFile(const QString& path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

bool isElf(const QByteArray& head)
{
    return head.startsWith("\x7F" "ELF");
}

// An AppImage is an ELF program marked "AI" and its type (1 or 2) at byte 8. It counts as an
// application even without the execute bit, which downloads lose.
bool isAppImage(const QByteArray& head)
{
    return isElf(head) && head.size() >= 11 && head.at(8) == 'A' && head.at(9) == 'I'
        && (head.at(10) == 1 || head.at(10) == 2);
}

// A plain sheet of paper with a folded corner, for files whose type has no icon anywhere.
Image drawnDocumentIcon()
{
    // Painted on the first call only; the language runs a local static's initialisation once, even
    // with concurrent callers.
    static const Image image = [] {
        QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath sheet;
        sheet.moveTo(56, 16);
        sheet.lineTo(160, 16);
        sheet.lineTo(208, 64);
        sheet.lineTo(208, 240);
        sheet.lineTo(56, 240);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(120, 120, 120), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 250, 250));
        p.drawPath(sheet);
        // The fold triangle is painted over the sheet's corner in a darker grey.
        QPainterPath fold;
        fold.moveTo(160, 16);
        fold.lineTo(160, 64);
        fold.lineTo(208, 64);
        p.setBrush(QColor(220, 220, 220));
        p.drawPath(fold);
        p.end();
        return Image(img);
    }();
    return image;
}

Image typeIcon(const QString& path)
{
    const QFileInfo info(path);
    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(info);
    // Theme names in order of preference; the first one the theme resolves wins.
    QStringList names;
    if (type.isValid())
        names << type.iconName() << type.genericIconName();
    if (info.isDir())
        names << QStringLiteral("folder") << QStringLiteral("inode-directory");
    else if (isApplication(path))
        names << QStringLiteral("application-x-executable");
    // Every file ends with these two generic names, so a theme with only the basics still answers
    // before the drawn picture is used.
    names << QStringLiteral("text-x-generic") << QStringLiteral("unknown");
    for (const QString& name : std::as_const(names)) {
        const Image icon = IconTheme::icon(name);
        if (!icon.isNull())
            return icon;
    }
    return drawnDocumentIcon();
}

} // namespace

QStringList applicationFolders()
{
    QStringList folders{ dataHome() + QStringLiteral("/applications") };
    for (const QString& dir : dataDirs())
        folders << dir + QStringLiteral("/applications");
    return folders;
}

QString desktopIdForPath(const QString& path)
{
    if (!isDesktopFile(path))
        return {};
    // Made absolute and cleaned so that relative input and '..' parts compare like the folder
    // strings.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : applicationFolders()) {
        // The trailing slash keeps a sibling such as .../applications2 from matching
        // .../applications.
        const QString prefix = folder + QLatin1Char('/');
        if (clean.startsWith(prefix))
            return clean.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    return {};
}

QString pathForDesktopId(const QString& id)
{
    // An ID never holds a slash, so one that does is refused rather than used as a relative path.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return {};
    for (const QString& folder : applicationFolders()) {
        // "a-b-c.desktop" may live at a-b-c.desktop, a/b-c.desktop, a/b/c.desktop, ...
        const QString direct = folder + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile())
            return direct;
        QString rest = id;
        QString dir = folder;
        qsizetype dash;
        // Trace for a-b-c.desktop: dir becomes <folder>/a and rest b-c.desktop, trying
        // <folder>/a/b-c.desktop; then <folder>/a/b with c.desktop. A dash at index 0 stops the
        // walk, and a missing directory ends the search in this folder.
        while ((dash = rest.indexOf(QLatin1Char('-'))) > 0) {
            dir += QLatin1Char('/') + rest.left(dash);
            rest = rest.mid(dash + 1);
            if (!QFileInfo(dir).isDir())
                break;
            const QString candidate = dir + QLatin1Char('/') + rest;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

QString typeOfFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return QMimeDatabase().mimeTypeForFile(info).name();
}

bool isApplication(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // Desktop files are judged by their Type entry alone, not by their bytes or mode.
    if (isDesktopFile(path)) {
        const auto entry = DesktopEntry::read(path);
        return entry && entry->isApplication();
    }
    QFile file(info.absoluteFilePath());
    // Eleven bytes cover both the ELF magic and the AppImage marker at bytes 8 to 10; a file that
    // cannot be opened gives an empty head and so is no application.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(11) : QByteArray();
    if (isAppImage(head))
        return true;
    // The execute bit alone says little: every file on a FAT or exFAT stick has it.
    return (isElf(head) || head.startsWith("#!"))
        && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), X_OK) == 0;
}

Image iconForFile(const QString& path)
{
    if (isDesktopFile(path)) {
        // When the theme cannot resolve the entry's Icon, only an application entry gets the
        // generic program icon; other entries fall to their file type's icon.
        if (const auto entry = DesktopEntry::read(path)) {
            const Image icon = IconTheme::icon(entry->icon);
            if (!icon.isNull())
                return icon;
            if (entry->isApplication()) {
                const Image generic = IconTheme::icon(QStringLiteral("application-x-executable"));
                if (!generic.isNull())
                    return generic;
            }
        }
    }
    return typeIcon(path);
}

Image applicationIcon(const QString& path, const QSize& pixels)
{
    if (!isDesktopFile(path))
        return {};
    const auto entry = DesktopEntry::read(path);
    // An unreadable entry gives a null Image, the same as a theme without the icon.
    return entry ? IconTheme::icon(entry->icon, pixels) : Image();
}

QList<DesktopEntry> handlersForURLScheme(const QString& scheme)
{
    if (scheme.isEmpty())
        return {};
    // Example: "HTTPS" is looked up as x-scheme-handler/https.
    return MimeApps::applicationsForType(QStringLiteral("x-scheme-handler/") + scheme.toLower());
}

} // namespace platform::Workspace
