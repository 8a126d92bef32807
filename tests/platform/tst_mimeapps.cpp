// Handlers of a MIME type after the MIME applications rules, each case in a freshly written
// set of applications folders and mimeapps.list files.
#include "platform/desktop/MimeApps.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace platform;

using Files = QMap<QString, QByteArray>; // path below the test world's root -> contents
Q_DECLARE_METATYPE(Files)

namespace {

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

QByteArray app(const QByteArray& types, const QByteArray& extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=X\nExec=true\nMimeType=" + types + "\n" + extra;
}

const QByteArray T = "x-scheme-handler/demo;";

} // namespace

class TestMimeApps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        for (const char* key : { "config", "configdirs", "user", "system" }) {
            QDir(root(QLatin1String(key))).removeRecursively();
            QDir().mkpath(root(QLatin1String(key)));
        }
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    void handlers_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("defaultApp");

        QTest::newRow("none installed") << Files{} << "" << QStringList{} << "";
        QTest::newRow("MimeType keys, by folder then ID")
            << Files{ { "system/b.desktop", app(T) }, { "system/a.desktop", app(T) }, { "user/z.desktop", app(T) },
                      { "system/other.desktop", app("text/plain;") } }
            << "" << QStringList{ "z.desktop", "a.desktop", "b.desktop" } << "";
        QTest::newRow("subfolders give dashed IDs")
            << Files{ { "system/vendor/tool.desktop", app(T) } } << "" << QStringList{ "vendor-tool.desktop" } << "";
        QTest::newRow("not installed entries")
            << Files{ { "system/hidden.desktop", app(T, "Hidden=true\n") },
                      { "system/tryexec.desktop", app(T, "TryExec=/nonexistent/x\n") },
                      { "system/link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=x\nMimeType=" + T + "\n" },
                      { "system/noexec.desktop", "[Desktop Entry]\nType=Application\nName=N\nExec=/nonexistent/x %u\nMimeType=" + T + "\n" },
                      { "system/quoted.desktop", "[Desktop Entry]\nType=Application\nName=Q\nExec=\"/bin/true\" --x %u\nMimeType=" + T + "\n" },
                      { "system/nodisplay.desktop", app(T, "NoDisplay=true\n") } }
            << "" << QStringList{ "nodisplay.desktop", "quoted.desktop" } << "";
        QTest::newRow("the user's entry hides the system's one")
            << Files{ { "system/same.desktop", app(T) }, { "user/same.desktop", app("text/plain;") } } << ""
            << QStringList{} << "";
        QTest::newRow("a hidden user entry hides the system's one")
            << Files{ { "system/same.desktop", app(T) }, { "user/same.desktop", app(T, "Hidden=true\n") } } << ""
            << QStringList{} << "";
        QTest::newRow("default, added, then the rest")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app("") }, { "system/c.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=c.desktop\n"
                                                "[Added Associations]\nx-scheme-handler/demo=b.desktop;c.desktop;\n" } }
            << "" << QStringList{ "c.desktop", "b.desktop", "a.desktop" } << "c.desktop";
        QTest::newRow("default skips what is not installed")
            << Files{ { "system/a.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=gone.desktop;a.desktop;\n" } }
            << "" << QStringList{ "a.desktop" } << "a.desktop";
        QTest::newRow("removed")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=a.desktop;\n" } }
            << "" << QStringList{ "b.desktop" } << "";
        QTest::newRow("removed above an addition below")
            << Files{ { "system/b.desktop", app("") },
                      { "config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=b.desktop;\n" },
                      { "system/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{} << "";
        QTest::newRow("an addition above a removal below")
            << Files{ { "system/b.desktop", app("") },
                      { "config/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop;\n" },
                      { "system/mimeapps.list", "[Removed Associations]\nx-scheme-handler/demo=b.desktop;\n" } }
            << "" << QStringList{ "b.desktop" } << "";
        QTest::newRow("the desktop's own list first")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=a.desktop\n" },
                      { "config/testdesk-mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop\n" } }
            << "TestDesk" << QStringList{ "b.desktop", "a.desktop" } << "b.desktop";
        QTest::newRow("other desktops' lists are ignored")
            << Files{ { "system/a.desktop", app(T) }, { "system/b.desktop", app(T) },
                      { "config/otherdesk-mimeapps.list", "[Default Applications]\nx-scheme-handler/demo=b.desktop\n" } }
            << "TestDesk" << QStringList{ "a.desktop", "b.desktop" } << "";
        QTest::newRow("lists of the config and data folders")
            << Files{ { "system/a.desktop", app("") }, { "system/b.desktop", app("") },
                      { "configdirs/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=a.desktop\n" },
                      { "user/mimeapps.list", "[Added Associations]\nx-scheme-handler/demo=b.desktop\n" } }
            << "" << QStringList{ "a.desktop", "b.desktop" } << "";
        QTest::newRow("a broken list is skipped")
            << Files{ { "system/a.desktop", app(T) }, { "config/mimeapps.list", "\x01[[[ not a key file" } } << ""
            << QStringList{ "a.desktop" } << "";
    }
    void handlers()
    {
        QFETCH(Files, files);
        QFETCH(QString, desktop);
        QFETCH(QStringList, expected);
        QFETCH(QString, defaultApp);
        if (!desktop.isEmpty())
            qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
            const QString path = root(it.key().left(slash)) + it.key().mid(slash);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QStringList found;
        for (const DesktopEntry& e : MimeApps::applicationsForType(QStringLiteral("x-scheme-handler/demo")))
            found << e.id;
        QCOMPARE(found, expected);
        const auto def = MimeApps::defaultApplicationForType(QStringLiteral("x-scheme-handler/demo"));
        QCOMPARE(def ? def->id : QString(), defaultApp);
    }
};

MAVU_TEST_MAIN(TestMimeApps)
#include "tst_mimeapps.moc"
