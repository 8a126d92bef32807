// Handlers of a MIME type after the MIME applications rules, each case in a freshly written
// set of applications folders and mimeapps.list files.
#include "platform/desktop/MimeApps.h"
#include "platform/desktop/Workspace.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace platform;

using Files = QMap<QString, QByteArray>; // path below the test world's root -> contents
// Registering the type lets Files be used as a QTest data column.
Q_DECLARE_METATYPE(Files)

namespace {

// Maps a key from the test data to a folder taken from XDG environment variables. Any key other
// than the first three is treated as "system", the first entry of XDG_DATA_DIRS plus
// "/applications". For "configdirs", the whole value of XDG_CONFIG_DIRS is used as one path.
QString root(const QString& key)
{
    if (key == QLatin1String("config"))
        return qEnvironmentVariable("XDG_CONFIG_HOME");
    if (key == QLatin1String("configdirs"))
        return qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (key == QLatin1String("user"))
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    return qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':')).first() + QStringLiteral("/applications");
}

// Builds a minimal Application entry that lists the given types as MimeType, followed by any extra
// lines. app("") lists no types, so only an added association can make that entry a handler.
QByteArray app(const QByteArray& types, const QByteArray& extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=X\nExec=true\nMimeType=" + types + "\n" + extra;
}

// The type list for MimeType, with its ';' separator.
const QByteArray T = "x-scheme-handler/demo;";

// Copies the files below `from` to the same places below `to`.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the path below from. Example: from "/f/config" and source "/f/config/a/b.list"
        // give to + "/a/b.list".
        const QString target = to + source.mid(from.size());
        // Stops at the first folder or copy that fails. QFile::copy does not overwrite an existing
        // file, and init empties the roots before each test.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Returns the IDs in the order the entries came, so a test can compare the order as well as the
// contents.
QStringList ids(const QList<DesktopEntry>& entries)
{
    QStringList out;
    for (const DesktopEntry& e : entries)
        out << e.id;
    return out;
}

} // namespace

class TestMimeApps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Before each test, wipes and recreates all four roots. It also unsets XDG_CURRENT_DESKTOP, so
    // a desktop's own list is read only in rows that name a desktop.
    void init()
    {
        for (const char* key : { "config", "configdirs", "user", "system" }) {
            QDir(root(QLatin1String(key))).removeRecursively();
            QDir().mkpath(root(QLatin1String(key)));
        }
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // Each row holds files keyed "<root key>/<path>", a desktop name, the expected handler IDs in
    // order, and the expected default ("" for none).
    void handlers_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("defaultApp");

        QTest::newRow("none installed") << Files{} << "" << QStringList{} << "";
        // Without lists, entries from the user folder come before system ones, and within a folder
        // they are sorted by ID. other.desktop lists only text/plain.
        QTest::newRow("MimeType keys, by folder then ID")
            << Files{ { "system/b.desktop", app(T) }, { "system/a.desktop", app(T) }, { "user/z.desktop", app(T) },
                      { "system/other.desktop", app("text/plain;") } }
            << "" << QStringList{ "z.desktop", "a.desktop", "b.desktop" } << "z.desktop";
        // vendor/tool.desktop gets the ID vendor-tool.desktop.
        QTest::newRow("subfolders give dashed IDs")
            << Files{ { "system/vendor/tool.desktop", app(T) } } << "" << QStringList{ "vendor-tool.desktop" }
            << "vendor-tool.desktop";
        // Hidden, a missing TryExec, Type=Link and a missing Exec program each drop the entry. A
        // quoted Exec path and NoDisplay=true still count.
        QTest::newRow("not installed entries")
            << Files{ { "system/hidden.desktop", app(T, "Hidden=true\n") },
                      { "system/tryexec.desktop", app(T, "TryExec=/nonexistent/x\n") },
                      { "system/link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=x\nMimeType=" + T + "\n" },
                      { "system/noexec.desktop", "[Desktop Entry]\nType=Application\nName=N\nExec=/nonexistent/x %u\nMimeType=" + T + "\n" },
                      { "system/quoted.desktop", "[Desktop Entry]\nType=Application\nName=Q\nExec=\"/bin/true\" --x %u\nMimeType=" + T + "\n" },
                      { "system/nodisplay.desktop", app(T, "NoDisplay=true\n") } }
            << "" << QStringList{ "nodisplay.desktop", "quoted.desktop" } << "nodisplay.desktop";
        // A user entry with the same ID replaces the system one, even though the user entry lists
        // another type.
        QTest::newRow("the user's entry hides the system's one")
            << Files{ { "system/same.desktop", app(T) }, { "user/same.desktop", app("text/plain;") } } << ""
            << QStringList{} << "";
        QTest::newRow("a hidden user entry hides the system's one")
            << Files{ { "system/same.desktop", app(T) }, { "user/same.desktop", app(T, "Hidden=true\n") } } << ""
            << QStringList{} << "";
        // c is the default, b comes from Added Associations although it lists no types, and a
        // follows from its MimeType. c, added again, is not repeated.
        QTest::newRow("default, added, then the rest")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app("") }, { "system/c.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=c.desktop\n"
                                                "[Added Associations]\nx-scheme-handler/demo=b.desktop;c.desktop;\n" } }
            << "" << QStringList{ "c.desktop", "b.desktop", "a.desktop" } << "c.desktop";
        // gone.desktop is not installed, so the next name in the default list, a.desktop, is used.
        QTest::newRow("default skips what is not installed")
            << Files{ { "system/a.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=gone.desktop;a.desktop;\n" } }
            << "" << QStringList{ "a.desktop" } << "a.desktop";
        QTest::newRow("removed")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=a.desktop;\n" } }
            << "" << QStringList{ "b.desktop" } << "b.desktop";
        // The config list is read above the system list. A removal above beats an addition below,
        // and in the next row an addition above beats a removal below.
        QTest::newRow("removed above an addition below")
            << Files{ { "system/b.desktop", app("") },
                      { "config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=b.desktop;\n" },
                      { "system/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{} << "";
        QTest::newRow("an addition above a removal below")
            << Files{ { "system/b.desktop", app("") },
                      { "config/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop;\n" },
                      { "system/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{ "b.desktop" } << "b.desktop";
        // With the desktop set to TestDesk, the lower-case testdesk-mimeapps.list is read before
        // mimeapps.list, so its default b comes first.
        QTest::newRow("the desktop's own list first")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=a.desktop\n" },
                      { "config/testdesk-mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop\n" } }
            << "TestDesk" << QStringList{ "b.desktop", "a.desktop" } << "b.desktop";
        QTest::newRow("other desktops' lists are ignored")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/otherdesk-mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop\n" } }
            << "TestDesk" << QStringList{ "a.desktop", "b.desktop" } << "a.desktop";
        // The list in the config folders counts before the one in the user's applications folder,
        // so a comes before b.
        QTest::newRow("lists of the config and data folders")
            << Files{ { "system/a.desktop", app("") }, { "system/b.desktop", app("") },
                      { "configdirs/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=a.desktop\n" },
                      { "user/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop\n" } }
            << "" << QStringList{ "a.desktop", "b.desktop" } << "a.desktop";
        // A list that cannot be parsed is skipped, and the installed entry is still found.
        QTest::newRow("a broken list is skipped")
            << Files{ { "system/a.desktop", app(T) }, { "config/mimeapps.list", "\x01[[[ not a key file" } } << ""
            << QStringList{ "a.desktop" } << "a.desktop";
        // Lists in the system folder neither remove nor add associations for entries in the user
        // folder; the next row checks additions.
        QTest::newRow("a system list's removal leaves the user's entry")
            << Files{ { "user/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "system/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=a.desktop;b.desktop;\n" } }
            << "" << QStringList{ "a.desktop" } << "a.desktop";
        QTest::newRow("a system list's addition does not reach the user's entry")
            << Files{ { "user/a.desktop", app("") }, { "system/b.desktop", app("") },
                      { "system/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=a.desktop;b.desktop;\n" } }
            << "" << QStringList{ "b.desktop" } << "b.desktop";
        // Only the default counts in a desktop's own list. Its additions and removals are ignored,
        // so c stays out and a stays in.
        QTest::newRow("a desktop's own list names defaults only")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) }, { "system/c.desktop", app("") },
                      { "config/testdesk-mimeapps.list",
                        "[Default Applications]\nx-scheme-handler/demo=b.desktop\n"
                        "[Added Associations]\nx-scheme-handler/demo=c.desktop\n"
                        "[Removed Associations]\nx-scheme-handler/demo=a.desktop;b.desktop;\n" } }
            << "TestDesk" << QStringList{ "b.desktop", "a.desktop" } << "b.desktop";
        // The config default c is neither listed by type nor added, so it is passed over and the
        // system list's default b is used.
        QTest::newRow("a named default must be associated")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) }, { "system/c.desktop", app("") },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=c.desktop;\n" },
                      { "system/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{ "b.desktop", "a.desktop" } << "b.desktop";
        // A removal in the same list drops the default b entirely, and a becomes the default.
        QTest::newRow("a removed default falls through")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop;\n"
                                                "[Removed Associations]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{ "a.desktop" } << "a.desktop";
        // b comes from the config list's default, then the user list's default c, then the user
        // list's addition d, then a, which lists the type itself.
        QTest::newRow("each list's defaults come before its additions")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) }, { "system/c.desktop", app(T) },
                      { "system/d.desktop", app("") },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop;\n" },
                      { "user/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=c.desktop;\n"
                                              "[Added Associations]\nx-scheme-handler/demo=d.desktop;\n" } }
            << "" << QStringList{ "b.desktop", "c.desktop", "d.desktop", "a.desktop" } << "b.desktop";
        // Types are compared without regard to case, both in MimeType and in list keys, so the
        // removal under a capitalised key still drops c.
        QTest::newRow("types in any case")
            << Files{ { "system/a.desktop", app("X-Scheme-Handler/DEMO;") }, { "system/b.desktop", app("") },
                      { "system/c.desktop", app("x-scheme-handler/demo;") },
                      { "config/mimeapps.list", "[Default Applications]\nX-Scheme-Handler/Demo=b.desktop\n"
                                                "[Added Associations]\nx-scheme-handler/DEMO=b.desktop\n"
                                                "[Removed Associations]\nX-SCHEME-HANDLER/demo=c.desktop\n" } }
            << "" << QStringList{ "b.desktop", "a.desktop" } << "b.desktop";
    }
    void handlers()
    {
        QFETCH(Files, files);
        QFETCH(QString, desktop);
        QFETCH(QStringList, expected);
        QFETCH(QString, defaultApp);
        // init has unset the variable, so it is set only for rows that name a desktop.
        if (!desktop.isEmpty())
            qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // Splits the key at its first '/'. Example: "system/vendor/tool.desktop" becomes
            // root("system") + "/vendor/tool.desktop".
            const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
            const QString path = root(it.key().left(slash)) + it.key().mid(slash);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QCOMPARE(ids(MimeApps::applicationsForType(QStringLiteral("x-scheme-handler/demo"))), expected);
        const auto def = MimeApps::defaultApplicationForType(QStringLiteral("x-scheme-handler/demo"));
        // A missing default is compared as an empty string, which matches the "" rows.
        QCOMPARE(def ? def->id : QString(), defaultApp);
    }

    // One small world of the desktop's folders (tests/fixtures/xdg-handlers) and what it gives:
    // - http: the system list's removal of a.desktop and its addition of u.desktop do not reach
    //   the user's entries; the config list's defaults are either not associated (d.desktop) or
    //   not installed, so the most preferred handler, the user's a.desktop, is the default; and
    //   actionfirst.desktop, which opens with an action group, is no entry at all.
    // - https: a.desktop lists the type in capitals and the config list adds c.desktop under a
    //   key in mixed case; the desktop's own list names the default, while its removal of
    //   b.desktop counts for nothing.
    // - mailto: the desktop's own list adds c.desktop (ignored there) and names it as default (not
    //   associated); the stale mimeinfo.cache names b.desktop, whose MimeType does not list it.
    void schemeHandlers_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("defaultApp");
        QTest::newRow("http") << "http" << QStringList{ "a.desktop", "b.desktop" } << "a.desktop";
        // The scheme is given in capitals, yet the same handlers are expected, so the lookup
        // ignores case.
        QTest::newRow("https") << "HTTPS" << QStringList{ "a.desktop", "c.desktop", "b.desktop" } << "a.desktop";
        QTest::newRow("mailto") << "mailto" << QStringList{} << "";
        QTest::newRow("unknown") << "unknown" << QStringList{} << "";
    }
    void schemeHandlers()
    {
        QFETCH(QString, scheme);
        QFETCH(QStringList, expected);
        QFETCH(QString, defaultApp);
        // Copies the fixture's config, user and system folders into the three roots, then sets the
        // desktop to TestDesk, so the desktop's own list is read.
        const QString fixture = testsupport::fixture(QStringLiteral("xdg-handlers"));
        QVERIFY(copyTree(fixture + QStringLiteral("/config"), root(QStringLiteral("config"))));
        QVERIFY(copyTree(fixture + QStringLiteral("/data-home/applications"), root(QStringLiteral("user"))));
        QVERIFY(copyTree(fixture + QStringLiteral("/data/applications"), root(QStringLiteral("system"))));
        qputenv("XDG_CURRENT_DESKTOP", "TestDesk");

        QCOMPARE(ids(Workspace::handlersForURLScheme(scheme)), expected);
        // The default is looked up through MimeApps with "x-scheme-handler/" plus the scheme as
        // given, so "HTTPS" must still find a.desktop.
        const auto def = MimeApps::defaultApplicationForType(QStringLiteral("x-scheme-handler/") + scheme);
        QCOMPARE(def ? def->id : QString(), defaultApp);
    }
};

MAVU_TEST_MAIN(TestMimeApps)
#include "tst_mimeapps.moc"
