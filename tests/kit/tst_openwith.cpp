// The applications that handle a link scheme and the "Open With" menu made of them, read from
// the test's own XDG data folder.
#include "kit/Utility.h"
#include "platform/menu/Menu.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Desktop entries are read from the applications folder under XDG_DATA_HOME, which init empties
// before every test function and row.
QString applications() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications"); }

// Writes a minimal desktop entry that, by default, handles the http scheme. Parent folders are
// created first so nested paths such as "Simulator/web.desktop" work.
void writeEntry(const QString& relativePath, const QByteArray& name, const QByteArray& types = "x-scheme-handler/http;")
{
    const QString path = applications() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %u\nMimeType=" + types + "\n");
}

// Only file names are compared, so the absolute data folder path plays no part.
QStringList fileNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names.append(url.fileName());
    return names;
}

} // namespace

class TestOpenWith : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QDir(applications()).removeRecursively(); }

    void handlers_data()
    {
        QTest::addColumn<QStringList>("entries"); // relative paths, each an http handler
        QTest::addColumn<QStringList>("expected");
        // Code point order puts every upper case letter before any lower case one, so "Zeta" comes
        // before "alpha".
        QTest::newRow("none installed") << QStringList{} << QStringList{};
        QTest::newRow("code point order, upper case first")
            << QStringList{ "zed.desktop", "alpha.desktop", "Browser.desktop", "Zeta.desktop" }
            << QStringList{ "Browser.desktop", "Zeta.desktop", "alpha.desktop", "zed.desktop" };
        // "Simulator/web.desktop" is dropped for its folder, while "simulator.desktop" and the
        // top-level "web.desktop" stay.
        QTest::newRow("excluded names, also in folders")
            << QStringList{ "web.desktop", "iTerm2.desktop", "Simulator/web.desktop", "Parallels Desktop web.desktop",
                            "simulator.desktop" }
            << QStringList{ "simulator.desktop", "web.desktop" };
    }
    void handlers()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        for (const QString& entry : entries)
            writeEntry(entry, "App");
        // A mailto handler is always present and must never be listed for http.
        writeEntry(QStringLiteral("mail.desktop"), "Mail", "x-scheme-handler/mailto;");
        QCOMPARE(fileNames(Utility::shared().urlSchemeHandlers(QStringLiteral("http"))), expected);
    }

    // Items follow the order of apps, which is sorted by file name (a- before b-). Titles come
    // from each entry's Name, not from its file name.
    void menuOfHandlers()
    {
        writeEntry(QStringLiteral("b-browser.desktop"), "Web & Co");
        writeEntry(QStringLiteral("a-browser.desktop"), "Alpha Browser");
        QObject target;
        const QList<QUrl> apps = Utility::shared().urlSchemeHandlers(QStringLiteral("http"));
        std::unique_ptr<platform::Menu> menu(
            Utility::shared().openWithMenu(apps, QStringLiteral("Open With"), QStringLiteral("openWith"), &target));
        QCOMPARE(menu->title(), QStringLiteral("Open With"));
        QCOMPARE(menu->numberOfItems(), 2);
        const QStringList titles{ QStringLiteral("Alpha Browser"), QStringLiteral("Web & Co") };
        for (int i = 0; i < 2; ++i) {
            platform::MenuItem* item = menu->itemAt(i);
            QCOMPARE(item->title(), titles.at(i));
            QCOMPARE(item->action(), QStringLiteral("openWith"));
            QCOMPARE(item->keyEquivalent(), QString());
            QCOMPARE(item->target(), &target);
            QCOMPARE(item->representedObject().toUrl(), apps.at(i));
            QVERIFY(!item->image().isNull());
            QVERIFY(item->image().availableSizes().contains(QSize(32, 32))); // 16 points at double density
        }
    }

    // For plain file URLs the title comes from the file name, with ".app" stripped from
    // "Tool.app". A bare ".app" stays as it is, and "/" with no file name becomes "Untitled". A
    // null target is kept.
    void menuTitles()
    {
        const QList<QUrl> apps{ QUrl::fromLocalFile(QStringLiteral("/opt/Tool.app")),
                                QUrl::fromLocalFile(QStringLiteral("/opt/.app")),
                                QUrl::fromLocalFile(QStringLiteral("/")) };
        std::unique_ptr<platform::Menu> menu(
            Utility::shared().openWithMenu(apps, QStringLiteral("Open With"), QStringLiteral("openWith"), nullptr));
        QCOMPARE(menu->itemAt(0)->title(), QStringLiteral("Tool"));
        QCOMPARE(menu->itemAt(1)->title(), QStringLiteral(".app"));
        QCOMPARE(menu->itemAt(2)->title(), QStringLiteral("Untitled"));
        QCOMPARE(menu->itemAt(2)->target(), nullptr);
    }

    // An unknown scheme gives an empty list and still a real, empty menu, which the test
    // dereferences.
    void emptyMenuForNoHandlers()
    {
        const QList<QUrl> apps = Utility::shared().urlSchemeHandlers(QStringLiteral("gopher"));
        QVERIFY(apps.isEmpty());
        std::unique_ptr<platform::Menu> menu(
            Utility::shared().openWithMenu(apps, QStringLiteral("Open With"), QStringLiteral("openWith"), nullptr));
        QCOMPARE(menu->numberOfItems(), 0);
    }
};

MAVU_TEST_MAIN(TestOpenWith)
#include "tst_openwith.moc"
