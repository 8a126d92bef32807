// Desktop entries, file types, icons and the handlers of link schemes, in the test's own XDG
// world (fresh XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CONFIG_HOME, explicit icon theme path).
#include "platform/desktop/DesktopEntry.h"
#include "platform/graphics/IconTheme.h"
#include "platform/desktop/Workspace.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

using namespace platform;

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

using testsupport::writeFile;

// The head of a 64-bit little-endian ELF file of that type (2 a program, 3 a shared object),
// with `mark` at byte 8 (an AppImage's "AI" and its version).
QByteArray elf(char type, const QByteArray& mark = {})
{
    QByteArray bytes("\x7F" "ELF\x02\x01\x01", 7);
    bytes.append(QByteArray(9, '\0'));
    bytes.replace(8, mark.size(), mark);
    bytes.append(type).append('\0').append("\x3E\0", 2);
    bytes.append(QByteArray(48, '\0'));
    return bytes;
}

QByteArray entry(const QByteArray& name, const QByteArray& extra = {}, const QByteArray& type = "Application")
{
    return "[Desktop Entry]\nType=" + type + "\nName=" + name + "\nExec=true %u\n" + extra;
}

QString userApps()
{
    return env("XDG_DATA_HOME") + QStringLiteral("/applications/");
}
QString systemApps()
{
    return env("XDG_DATA_DIRS").split(QLatin1Char(':')).first() + QStringLiteral("/applications/");
}

QImage solid(QColor c)
{
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

QStringList entryIds(const QList<DesktopEntry>& entries)
{
    QStringList out;
    for (const DesktopEntry& e : entries)
        out << e.id;
    return out;
}

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Everything is written before GIO first looks, as a program finds an installed system.
    void initTestCase()
    {
        // Every file below is built from these variables, and an unset one reads as an empty
        // string, which would point userApps() at "/applications/" and the theme at "/hicolor/".
        // Checking first stops the test before anything is written there.
        QVERIFY(!env("XDG_DATA_HOME").isEmpty() && !env("MAVU_ICON_THEME_PATH").isEmpty());
        // Both helpers end in a slash, so the names below are appended directly.
        const QString sys = systemApps(), user = userApps();
        // A scheme handler declares the type x-scheme-handler/<scheme>, so every entry that
        // carries this line offers itself for the "web" scheme.
        const QByteArray web = "MimeType=x-scheme-handler/web;\n";
        writeFile(sys + "zeta.desktop", entry("Zeta", web));
        writeFile(sys + "Alpha.desktop", entry("Alpha", web));
        // The folder below applications becomes part of the desktop ID with a dash, giving
        // "vendor-sub.desktop", as checked later.
        writeFile(sys + "vendor/sub.desktop", entry("Sub", web));
        // NoDisplay hides an entry from menus but still leaves it among the handlers, so
        // quiet.desktop is expected in the list.
        writeFile(sys + "quiet.desktop", entry("Quiet", web + "NoDisplay=true\n"));
        // Hidden=true leaves gone.desktop out of the handlers.
        writeFile(sys + "gone.desktop", entry("Gone", web + "Hidden=true\n"));
        // The TryExec program does not exist, so uninstalled.desktop is not offered.
        writeFile(sys + "uninstalled.desktop", entry("Uninstalled", web + "TryExec=/nonexistent/tool\n"));
        // Listed under [Removed Associations] in mimeapps.list, so it is dropped from "web".
        writeFile(sys + "removed.desktop", entry("Removed", web));
        // No MimeType line at all: it reaches "web" only through [Added Associations], and that
        // puts it second.
        writeFile(sys + "added.desktop", entry("Added"));
        // A Link entry lists the scheme but is not an application, so it is not a handler.
        writeFile(sys + "link.desktop", entry("Link", web + "URL=https://example.com\n", "Link"));
        // The user's entry of the same ID replaces the system's one, which listed the scheme.
        writeFile(sys + "shadowed.desktop", entry("Shadowed", web));
        // This copy has no MimeType, and because it shadows the system one, shadowed.desktop is
        // missing from the "web" handlers.
        writeFile(user + "shadowed.desktop", entry("Shadowed (mine)"));
        // The user's own handler.
        writeFile(user + "mine.desktop", entry("Mine", web));
        // The user's mimeapps.list decides the order: the default zeta comes first, then the added
        // association, while removed.desktop is taken out.
        writeFile(env("XDG_CONFIG_HOME") + "/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/web=zeta.desktop;\n"
                  "[Added Associations]\nx-scheme-handler/web=added.desktop;\n"
                  "x-scheme-handler/layer=layered.desktop;\n"
                  "[Removed Associations]\nx-scheme-handler/web=removed.desktop;\n");
        // A removal in a less important list does not undo an addition in a more important one.
        writeFile(sys + "layered.desktop", entry("Layered"));
        // The system-level list removes layered.desktop, but the user's list above adds it.
        // aRemovalDoesNotReachAMoreImportantAddition expects the addition to win.
        writeFile(sys + "mimeapps.list", "[Removed Associations]\nx-scheme-handler/layer=layered.desktop;\n");

        // Entries and icons read as data.
        writeFile(user + "editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Editor\nName[fr]=\xc3\x89" "diteur\n"
                  "Icon=test-editor\nExec=editor %F\nTryExec=/nonexistent/editor\n"
                  "MimeType=text/plain;text/markdown;\nNoDisplay=true\n");
        // The Icon value is an absolute file path, not a theme name. QFile::encodeName turns the
        // path into the bytes writeFile takes.
        writeFile(user + "pathicon.desktop", entry("Path icon", "Icon=" + QFile::encodeName(user) + "pic.png\n"));
        // The picture is saved after the entry that names it; it is green so the icons test can
        // tell it apart.
        solid(Qt::green).save(user + "pic.png");
        // The name exists in no theme, so the icon falls back to application-x-executable (cyan).
        writeFile(user + "noicon.desktop", entry("No icon", "Icon=no-such-icon\n"));

        // A tiny icon theme in the explicit search path.
        const QString theme = env("MAVU_ICON_THEME_PATH") + QStringLiteral("/hicolor/");
        // Each folder is a 48-pixel Threshold folder, matching the 48×48 pictures of solid().
        writeFile(theme + "index.theme",
                  "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,48x48/mimetypes,48x48/places\n\n"
                  "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n\n"
                  "[48x48/mimetypes]\nSize=48\nContext=MimeTypes\nType=Threshold\n\n"
                  "[48x48/places]\nSize=48\nContext=Places\nType=Threshold\n");
        // QImage::save does not create folders, so each one is made first.
        QDir().mkpath(theme + "48x48/apps");
        QDir().mkpath(theme + "48x48/mimetypes");
        QDir().mkpath(theme + "48x48/places");
        // Each icon gets its own colour: red for the editor's theme icon, blue for text, yellow
        // for folders, cyan for the application fallback.
        solid(Qt::red).save(theme + "48x48/apps/test-editor.png");
        solid(Qt::blue).save(theme + "48x48/mimetypes/text-x-generic.png");
        solid(Qt::yellow).save(theme + "48x48/places/folder.png");
        solid(Qt::cyan).save(theme + "48x48/apps/application-x-executable.png");
    }

    void handlersFollowTheMimeAppsRules()
    {
        // entryIds keeps the order the lookup returned, so the positions can be checked.
        const QStringList found = entryIds(Workspace::handlersForURLScheme(QStringLiteral("web")));
        // The default first, then the added association, then the rest in any order.
        QVERIFY2(found.size() >= 2, qPrintable(found.join(u',')));
        QCOMPARE(found.at(0), QStringLiteral("zeta.desktop"));
        QCOMPARE(found.at(1), QStringLiteral("added.desktop"));
        // Beyond the first two the order is not fixed, so the rest is sorted before it is
        // compared.
        QStringList rest = found.mid(2);
        rest.sort();
        // Of the system and user entries that list "web", these four survive. Gone (Hidden),
        // uninstalled (TryExec), removed (mimeapps.list), link (not an application) and shadowed
        // (the user copy has no MimeType) all drop out.
        QCOMPARE(rest, QStringList({ "Alpha.desktop", "mine.desktop", "quiet.desktop", "vendor-sub.desktop" }));
    }

    void handlersCarryTheirEntries()
    {
        // The scheme is given in capitals and still finds the "web" handlers.
        const auto handlers = Workspace::handlersForURLScheme(QStringLiteral("WEB"));
        const auto it = std::find_if(handlers.begin(), handlers.end(),
                                     [](const DesktopEntry& e) { return e.id == QLatin1String("vendor-sub.desktop"); });
        QVERIFY(it != handlers.end());
        QCOMPARE(it->name, QStringLiteral("Sub"));
        // The ID has a dash, but the path keeps the real subfolder.
        QCOMPARE(it->path, systemApps() + QStringLiteral("vendor/sub.desktop"));
        QCOMPARE(Workspace::pathForDesktopId(QStringLiteral("vendor-sub.desktop")), it->path);
        // Where both copies exist, the user's file is the one an ID resolves to.
        QCOMPARE(Workspace::pathForDesktopId(QStringLiteral("shadowed.desktop")), userApps() + "shadowed.desktop");
        // An unknown ID gives an empty path rather than failing.
        QVERIFY(Workspace::pathForDesktopId(QStringLiteral("nothing.desktop")).isEmpty());
    }

    void aRemovalDoesNotReachAMoreImportantAddition()
    {
        // Exactly one handler: the system list's removal leaves the user's addition in place.
        QCOMPARE(entryIds(Workspace::handlersForURLScheme(QStringLiteral("layer"))),
                 QStringList({ "layered.desktop" }));
    }

    void noHandlerInstalled()
    {
        // An unknown scheme gives an empty list.
        QVERIFY(Workspace::handlersForURLScheme(QStringLiteral("nothing-handles-this")).isEmpty());
        // So does an empty scheme.
        QVERIFY(Workspace::handlersForURLScheme(QString()).isEmpty());
    }

    void entriesAreReadAsData()
    {
        // read gives an empty result for a file that is not an entry, which QVERIFY tests before
        // dereferencing it.
        const auto e = DesktopEntry::read(userApps() + QStringLiteral("editor.desktop"));
        QVERIFY(e);
        QCOMPARE(e->id, QStringLiteral("editor.desktop"));
        // Name[fr] is passed over because the test's locale is en_US.
        QCOMPARE(e->name, QStringLiteral("Editor")); // en_US in the test world
        QCOMPARE(e->icon, QStringLiteral("test-editor"));
        QCOMPARE(e->exec, QStringLiteral("editor %F"));
        // The trailing semicolon of the MimeType list yields no empty item.
        QCOMPARE(e->mimeTypes, QStringList({ "text/plain", "text/markdown" }));
        QVERIFY(e->isApplication());
        QVERIFY(e->noDisplay);
        QVERIFY(!e->hidden);
        QVERIFY(!e->isInstalled()); // its TryExec program is missing
        // zeta.desktop has no TryExec key and counts as installed.
        QVERIFY(DesktopEntry::read(systemApps() + QStringLiteral("zeta.desktop"))->isInstalled());
        QVERIFY(DesktopEntry::read(systemApps() + QStringLiteral("gone.desktop"))->hidden);
        // Type=Link makes isApplication false even though Exec is set.
        QVERIFY(!DesktopEntry::read(systemApps() + QStringLiteral("link.desktop"))->isApplication());
    }

    // Every row must be refused. The rows cover no [Desktop Entry] group, that group not coming
    // first, a missing or empty Name, a missing Type, and a Name that is not valid UTF-8.
    void notDesktopEntries_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no group") << QByteArray("Type=Application\nName=X\n");
        QTest::newRow("no name") << QByteArray("[Desktop Entry]\nType=Application\n");
        QTest::newRow("no type") << QByteArray("[Desktop Entry]\nName=X\n");
        QTest::newRow("garbage") << QByteArray("\x01\x02[[[\n==\n");
        QTest::newRow("action group first")
            << QByteArray("[Desktop Action new]\nName=New\nExec=true\n\n[Desktop Entry]\nType=Application\nName=X\n"
                          "Exec=true\n");
        QTest::newRow("other group first") << QByteArray("[X-Vendor]\nKey=1\n[Desktop Entry]\nType=Application\nName=X\n");
        QTest::newRow("empty name") << QByteArray("[Desktop Entry]\nType=Application\nName=\nExec=true\n");
        QTest::newRow("invalid UTF-8 name") << QByteArray("[Desktop Entry]\nType=Application\nName=\xff\xfe\nExec=true\n");
    }
    void notDesktopEntries()
    {
        QFETCH(QByteArray, contents);
        // Every row writes to the same path, overwriting the previous contents.
        const QString path = env("HOME") + QStringLiteral("/broken.desktop");
        writeFile(path, contents);
        QVERIFY(!DesktopEntry::read(path));
        // A refused entry is also not an application, even though the file is named .desktop.
        QVERIFY(!Workspace::isApplication(path));
        // Even a broken entry still gets some icon.
        QVERIFY(!Workspace::iconForFile(path).isNull());
    }

    void commentsAndBlankLinesMayComeFirst()
    {
        const QString path = env("HOME") + QStringLiteral("/commented.desktop");
        // Comment and blank lines may come before the first group; any other group may not. The
        // Name[en_US] value is not valid UTF-8.
        writeFile(path, "# An application\n\n#  of mine\n[Desktop Entry]\nType=Application\nName=Mine\n"
                        "Name[en_US]=\xff\nExec=true\n[Desktop Action new]\nName=New\nExec=true\n");
        const auto e = DesktopEntry::read(path);
        QVERIFY(e);
        QCOMPARE(e->name, QStringLiteral("Mine")); // the unreadable translation is passed over
        // The [Desktop Action new] group after the main group does not stop the file counting as
        // an application.
        QVERIFY(Workspace::isApplication(path));
    }

    void typesAndApplications_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        // The mode is the file's permission bits, written in octal, as given to chmod.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("application");
        // Whether a file counts as an application hangs on its type and its mode together, not on
        // the execute bit alone.
        QTest::newRow("application entry") << "app.desktop" << entry("App") << 0644 << "application/x-desktop" << true;
        QTest::newRow("link entry") << "link.desktop" << entry("L", {}, "Link") << 0644 << "application/x-desktop" << false;
        QTest::newRow("script") << "tool" << QByteArray("#!/bin/sh\n") << 0755 << "application/x-shellscript" << true;
        // A script without the execute bit is not an application.
        QTest::newRow("script not executable") << "tool.sh" << QByteArray("#!/bin/sh\n") << 0644 << "application/x-shellscript" << false;
        QTest::newRow("ELF program") << "prog" << elf(2) << 0755 << "application/x-executable" << true;
        QTest::newRow("ELF not executable") << "lib.so.1" << elf(3) << 0644 << "application/x-sharedlib" << false;
        // An AppImage counts as an application even at 0644. elf(2, "AI\x02") writes the mark at
        // byte 8.
        QTest::newRow("AppImage without the execute bit") << "Tool-x86_64.AppImage" << elf(2, "AI\x02") << 0644
                                                           << "application/vnd.appimage" << true;
        QTest::newRow("plain text") << "notes.txt" << QByteArray("hello") << 0644 << "text/plain" << false;
        // Every file on a FAT or exFAT stick is marked executable.
        QTest::newRow("text marked executable") << "run.txt" << QByteArray("hello") << 0755 << "text/plain" << false;
        QTest::newRow("PDF marked executable") << "paper.pdf" << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n") << 0755
                                               << "application/pdf" << false;
    }
    void typesAndApplications()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(int, mode);
        QFETCH(QString, type);
        QFETCH(bool, application);
        // Each row writes its own file under HOME/files.
        const QString path = env("HOME") + QStringLiteral("/files/") + name;
        writeFile(path, contents);
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        // The type is judged from the name and the contents, so "tool" with no extension is still
        // a shell script.
        QCOMPARE(Workspace::typeOfFile(path), type);
        QCOMPARE(Workspace::isApplication(path), application);
    }

    void folders()
    {
        // A folder's type is inode/directory, and a folder is never an application.
        QCOMPARE(Workspace::typeOfFile(env("HOME")), QStringLiteral("inode/directory"));
        QVERIFY(!Workspace::isApplication(env("HOME")));
        // A path that does not exist has no type: an empty string.
        QVERIFY(Workspace::typeOfFile(env("HOME") + QStringLiteral("/missing")).isEmpty());
    }

    // The colour each icon's centre shows tells where it came from.
    void icons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QColor>("centre");
        // Red comes from the theme icon named in the entry's Icon key.
        QTest::newRow("application, theme icon") << userApps() + "editor.desktop" << QColor(Qt::red);
        // Green comes from the absolute icon path.
        QTest::newRow("application, icon file") << userApps() + "pathicon.desktop" << QColor(Qt::green);
        // Cyan is the fallback when the named icon is in no theme.
        QTest::newRow("application, icon missing") << userApps() + "noicon.desktop" << QColor(Qt::cyan);
        // A text/plain file gets text-x-generic (blue).
        QTest::newRow("text file, type icon") << env("HOME") + "/files/notes.txt" << QColor(Qt::blue);
        QTest::newRow("folder") << env("HOME") << QColor(Qt::yellow);
        // A missing file also gets the blue text icon.
        QTest::newRow("missing file") << env("HOME") + "/nothing-here.xyz" << QColor(Qt::blue);
    }
    void icons()
    {
        QFETCH(QString, path);
        QFETCH(QColor, centre);
        // The file is written again on each row, so this test does not depend on
        // typesAndApplications having run.
        writeFile(env("HOME") + QStringLiteral("/files/notes.txt"), "hello");
        const Image icon = Workspace::iconForFile(path);
        QVERIFY(!icon.isNull());
        // The pictures are one flat colour, so the centre pixel of the 32×32 rendering keeps it
        // exactly.
        QCOMPARE(icon.toQImage(QSize(32, 32)).pixelColor(16, 16), centre);
    }

    // A theme folder's icon cache says where a name is, without listing the theme's folders;
    // a cache older than its theme, or a broken one, is passed over and the folders are listed.
    void iconThemeCache_data()
    {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // inside the theme; empty: not found
        // The cache lists window-close in 16x16/actions, so it is found at size 16.
        QTest::newRow("a fixed size") << "current" << "window-close" << "16x16/actions/window-close.png";
        QTest::newRow("a drawing") << "current" << "window-close-symbolic" << "scalable/actions/window-close-symbolic.svg";
        // As with GTK: an icon copied in without the cache made again is not seen...
        QTest::newRow("unknown to the cache") << "current" << "window-minimize" << "";
        // ... unless the theme folder changed after the cache.
        QTest::newRow("stale cache") << "stale" << "window-minimize" << "16x16/actions/window-minimize.png";
        // A broken cache is passed over and the folders are listed, so window-minimize is found
        // even though the cache never named it.
        QTest::newRow("broken cache") << "broken" << "window-minimize" << "16x16/actions/window-minimize.png";
        // With the cache broken, a name it did list is still found, by listing the folders.
        QTest::newRow("broken cache, cached name") << "broken" << "window-close" << "16x16/actions/window-close.png";
    }
    void iconThemeCache()
    {
        QFETCH(QString, cache);
        QFETCH(QString, name);
        QFETCH(QString, found);
        // A fresh temporary folder for each row, removed when the row ends.
        QTemporaryDir base;
        const QString theme = base.filePath(QStringLiteral("cachedtheme"));
        const QString from = testsupport::fixture(QStringLiteral("icon-theme-cache/cachedtheme"));
        for (const QString& file : {QStringLiteral("index.theme"), QStringLiteral("icon-theme.cache"),
                                    QStringLiteral("16x16/actions/window-close.png"),
                                    QStringLiteral("16x16/actions/window-minimize.png"),
                                    QStringLiteral("scalable/actions/window-close-symbolic.svg")}) {
            // QFile::copy does not create folders, so each file's folder is made first.
            QVERIFY(QDir().mkpath(QFileInfo(theme + QLatin1Char('/') + file).path()));
            QVERIFY(QFile::copy(from + QLatin1Char('/') + file, theme + QLatin1Char('/') + file));
        }
        // Writes a 12-byte cache in place of the copied one.
        if (cache == QLatin1String("broken")) // offsets past its end
            writeFile(theme + QStringLiteral("/icon-theme.cache"), QByteArray("\0\1\0\0\xff\xff\xff\0\0\0\0\x10", 12));
        // The cache is made a minute after the theme folder changed, or a minute before.
        const qint64 folderTime = 1'700'000'000;
        // Worked example: a stale cache gets 1,699,999,940 against the folder's 1,700,000,000, so
        // the cache is 60 seconds older than its folder.
        const qint64 cacheTime = folderTime + (cache == QLatin1String("stale") ? -60 : 60);
        // The folder's time is set last, after every file has been copied or written into it,
        // because adding files changes a folder's modification time.
        for (const auto& [path, seconds] : {std::pair{theme + QStringLiteral("/icon-theme.cache"), cacheTime},
                                            std::pair{theme, folderTime}}) {
            // Access and modification times are both set to the same whole second.
            const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
            QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        // Only the temporary folder is searched, so the lookup sees this theme alone.
        IconTheme::setSearchPaths({base.path()});
        IconTheme::FileLookup lookup(QStringLiteral("cachedtheme"));
        QCOMPARE(lookup.find(name, 16), found.isEmpty() ? QString() : theme + QLatin1Char('/') + found);
        // An empty list brings back the search path from MAVU_ICON_THEME_PATH, as
        // withNoThemeAtAllAnIconIsStillDrawn checks.
        IconTheme::setSearchPaths({});
    }

    // An index file as themes ship them: translated names, comments, spaced lists, a group
    // that comes twice, a folder the list names without a group, an inherited theme.
    void iconThemeIndexFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("found"); // below the search path; empty: not found
        QTest::newRow("listed folder") << "small" << 16 << "shipped/16x16/apps/small.png";
        // " 32x32/apps" follows a comma and a space, and its group writes "  Size = 32  ". Both
        // must be trimmed for large.png to be found at 32.
        QTest::newRow("after a spaced comma") << "large" << 32 << "shipped/32x32/apps/large.png";
        // The folder comes only from ScaledDirectories and has Scale=2; a 16-pixel request finds
        // sharp.png there.
        QTest::newRow("scaled folder") << "sharp" << 16 << "shipped/16x16@2/apps/sharp.png";
        // The second [scalable/apps] group supplies MinSize 8, MaxSize 512 and Type=Scalable, so a
        // 64-pixel request is answered from it.
        QTest::newRow("group said twice") << "drawn" << 64 << "shipped/scalable/apps/drawn.svg";
        // nowhere/apps is listed in Directories but has no group, so lost.png is not found
        // although the file exists.
        QTest::newRow("no group, no folder") << "lost" << 16 << "";
        // The file lies only in the theme named by Inherits=parent.
        QTest::newRow("inherited") << "inherited" << 48 << "parent/48x48/apps/inherited.png";
    }
    void iconThemeIndexFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(QString, found);
        QTemporaryDir base;
        // A trailing slash so that the relative names join directly.
        const QString root = base.path() + QLatin1Char('/');
        writeFile(root + "shipped/index.theme",
                  "# made by hand\n[Icon Theme]\nName=Shipped\nName[de]=Geliefert\nComment[fr]=Livr\xc3\xa9\n"
                  "Inherits=parent\nDirectories=16x16/apps, 32x32/apps,scalable/apps,nowhere/apps\n"
                  "ScaledDirectories=16x16@2/apps\n\n"
                  "[16x16/apps]\nSize=16\nContext=Applications\nType=Fixed\n\n"
                  "[32x32/apps]\n  Size = 32  \nType=Threshold\n\n"
                  "[16x16@2/apps]\nSize=16\nScale=2\nType=Fixed\n\n"
                  "[scalable/apps]\nSize=16\n\n"
                  "[other]\nSize=99\n\n"
                  "[scalable/apps]\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        writeFile(root + "parent/index.theme",
                  "[Icon Theme]\nName=Parent\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        for (const QString& file : {QStringLiteral("shipped/16x16/apps/small.png"), QStringLiteral("shipped/32x32/apps/large.png"),
                                    QStringLiteral("shipped/16x16@2/apps/sharp.png"), QStringLiteral("shipped/scalable/apps/drawn.svg"),
                                    QStringLiteral("shipped/nowhere/apps/lost.png"), QStringLiteral("parent/48x48/apps/inherited.png")})
            writeFile(root + file, "picture");
        IconTheme::setSearchPaths({base.path()});
        IconTheme::FileLookup lookup(QStringLiteral("shipped"));
        QCOMPARE(lookup.find(name, pixels), found.isEmpty() ? QString() : root + found);
        IconTheme::setSearchPaths({});
    }

    void withNoThemeAtAllAnIconIsStillDrawn()
    {
        // A search path with no themes in it, so no theme icon can be found.
        IconTheme::setSearchPaths({ env("HOME") + QStringLiteral("/no-themes-here") });
        const Image icon = Workspace::iconForFile(env("HOME") + QStringLiteral("/files/notes.txt"));
        QVERIFY(!icon.isNull());
        // The icon drawn without a theme measures 256×256.
        QCOMPARE(icon.size(), QSizeF(256, 256));
        // A non-transparent centre pixel shows that something was actually drawn.
        QVERIFY(icon.firstBitmap().pixelColor(128, 128).alpha() > 0);
        IconTheme::setSearchPaths({});
        // Clearing the search paths restores the one from MAVU_ICON_THEME_PATH.
        QCOMPARE(IconTheme::searchPaths(), QStringList{ env("MAVU_ICON_THEME_PATH") });
    }
};

MAVU_TEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
