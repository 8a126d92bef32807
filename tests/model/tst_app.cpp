// The App operations on paths and addresses, and the launch counter's ceiling.
#include "TestSupport.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QtTest>

using platform::ManagedObjectContext;

// Covers three things: how App sorts a path into web or native and turns it into a URL, the
// defaults of a freshly inserted App and Category, and the ceiling on the launch counter.
class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlAndKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("url"); // "" for none

        QTest::newRow("https address") << "https://example.org/app" << true << "https://example.org/app";
        QTest::newRow("http without path") << "http://example.org" << true << "http://example.org";
        QTest::newRow("capital HTTP is a file") << "HTTP://example.org" << false << "file:HTTP://example.org";
        // Still a web app by its scheme, but the expected result is no URL at all.
        QTest::newRow("space in the address") << "https://example.org/my app" << true << "";
        QTest::newRow("native path") << "/usr/share/applications/org.gnome.Calculator.desktop" << false
                                     << "file:///usr/share/applications/org.gnome.Calculator.desktop";
        QTest::newRow("no path") << QString() << false << "";
    }

    void urlAndKind()
    {
        QFETCH(QString, path);
        QFETCH(bool, web);
        QFETCH(QString, url);
        // Each row gets its own context on the shared model, so no app carries over from one row
        // to the next.
        ManagedObjectContext context(CollectionModel::shared());
        App* app = context.insertNew<App>();
        app->setPath(path);
        QCOMPARE(app->isWebApp(), web);
        QCOMPARE(app->isNativeApp(), !web);
        const std::optional<QUrl> got = app->getURL();
        if (url.isEmpty()) {
            QVERIFY(!got.has_value());
        } else {
            QVERIFY(got.has_value());
            // Web URLs are compared as text; native ones must be local files whose local path
            // equals the path that was set.
            if (web) {
                QCOMPARE(got->toString(), url);
            } else {
                QVERIFY(got->isLocalFile());
                QCOMPARE(got->toLocalFile(), path);
            }
        }
    }

    void newAppsAreAvailableWithZeroCounters()
    {
        ManagedObjectContext context(CollectionModel::shared());
        App* app = context.insertNew<App>();
        QVERIFY(app->available());
        QCOMPARE(app->launch(), 0);
        QCOMPARE(app->rating(), qint16(0));
        QVERIFY(app->title().isNull());
        QVERIFY(app->icon().isNull());
        Category* category = context.insertNew<Category>();
        QVERIFY(!category->isSpecial());
        category->setSpecial(true);
        QVERIFY(category->isSpecial());
    }

    // Starting at 2147483646, the first increment reaches 2147483647 and the second leaves it
    // there instead of wrapping to a negative count.
    void launchCounterStopsAtTheLargest32BitValue()
    {
        ManagedObjectContext context(CollectionModel::shared());
        App* app = context.insertNew<App>();
        app->setLaunch(std::numeric_limits<qint32>::max() - 1);
        app->incrementLaunch();
        QCOMPARE(app->launch(), std::numeric_limits<qint32>::max());
        app->incrementLaunch();
        QCOMPARE(app->launch(), std::numeric_limits<qint32>::max());
    }
};

MAVU_TEST_MAIN(TestApp)
#include "tst_app.moc"
