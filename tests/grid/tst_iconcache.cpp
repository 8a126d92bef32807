// The icon cache: icons decoded once at the drawn size and density (and once for apps with the
// same icon data), a bound in bytes that forgets the least recently shown icon first, stored
// data left in the file, edited icons decoded afresh, requests withdrawn before their turn,
// decodes finished while the main thread was busy drawn in the next paint, and icons decoded
// ahead for a window still being made; decoded icons kept on disk for the next run, within a
// bound.
#include "TestSupport.h"
#include "grid/IconCache.h"
#include "grid/IconDiskCache.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <cstring>
#include <memory>

using platform::ManagedObjectContext;

namespace {

using testsupport::pngData;

} // namespace

class TestIconCache : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ManagedObjectContext> context;

    App* newApp(const QByteArray& icon)
    {
        App* app = context->insertNew<App>();
        app->setTitle(QStringLiteral("App"));
        app->setIcon(icon);
        return app;
    }

    // Asks `cache` for the icons of `count` apps with distinct 256 x 256 icons, at 64 x 64.
    QList<App*> requestDistinctIcons(IconCache& cache, int count)
    {
        QList<App*> apps;
        for (int i = 0; i < count; ++i)
            apps << newApp(pngData(QSize(256, 256), QColor::fromHsv(i * 360 / count, 255, 255)));
        for (App* app : apps)
            cache.request(app, QSize(64, 64), 1);
        return apps;
    }

private Q_SLOTS:
    void init() { context = std::make_unique<ManagedObjectContext>(CollectionModel::shared()); }
    void cleanup() { context.reset(); }

    void decodesAtTheDrawnSizeAndDensity_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("square, density 1") << QSize(256, 256) << QSize(100, 100) << qreal(1) << QSize(100, 100);
        QTest::newRow("square, density 2") << QSize(256, 256) << QSize(200, 200) << qreal(2) << QSize(200, 200);
        QTest::newRow("wide keeps proportions") << QSize(256, 128) << QSize(100, 100) << qreal(1) << QSize(100, 50);
        QTest::newRow("small, decoded at once") << QSize(32, 32) << QSize(64, 64) << qreal(1) << QSize(64, 64);
    }
    void decodesAtTheDrawnSizeAndDensity()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, asked);
        QFETCH(qreal, dpr);
        QFETCH(QSize, decoded);
        IconCache cache;
        App* app = newApp(pngData(stored, Qt::red));
        bool known = true;
        QImage image = cache.request(app, asked, dpr, &known);
        const bool cheap = stored.width() * stored.height() <= IconCache::cheapPixelCount;
        QCOMPARE(known, cheap); // large pictures are decoded in the background
        if (!cheap) {
            QVERIFY(image.isNull());
            QSignalSpy ready(&cache, &IconCache::iconReady);
            cache.waitForDecoding();
            QCOMPARE(ready.count(), 1);
            image = cache.request(app, asked, dpr, &known);
            QVERIFY(known);
        }
        QCOMPARE(image.size(), decoded);
        QCOMPARE(image.devicePixelRatio(), dpr);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
        QCOMPARE(cache.byteCount(), image.sizeInBytes());
    }

    void appsWithoutAUsableIconAreKnownAsSuch_data()
    {
        QTest::addColumn<QByteArray>("icon");
        QTest::newRow("no data") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("definitely not a PNG");
        QTest::newRow("svg refused") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>");
    }
    void appsWithoutAUsableIconAreKnownAsSuch()
    {
        QFETCH(QByteArray, icon);
        IconCache cache;
        App* app = newApp(icon);
        bool known = false;
        QVERIFY(cache.request(app, QSize(100, 100), 1, &known).isNull());
        QVERIFY(known);
        QVERIFY(cache.contains(app, QSize(100, 100)));
        QCOMPARE(cache.pendingCount(), 0);
    }

    void boundInBytesForgetsTheLeastRecentlyShown()
    {
        const QSize side(64, 64);
        const qint64 iconBytes = 64 * 64 * 4;
        IconCache cache(5 * iconBytes);
        QList<App*> apps;
        for (int i = 0; i < 12; ++i)
            apps << newApp(pngData(QSize(256, 256), QColor::fromHsv(i * 30, 255, 255)));

        for (int i = 0; i < 5; ++i) {
            cache.request(apps[i], side, 1);
            cache.waitForDecoding();
        }
        QCOMPARE(cache.count(), 5);
        QCOMPARE(cache.byteCount(), 5 * iconBytes);

        // The first icon is shown again, so the second is now the least recent one.
        QVERIFY(!cache.request(apps[0], side, 1).isNull());
        cache.request(apps[5], side, 1);
        cache.waitForDecoding();
        QVERIFY(cache.contains(apps[0], side));
        QVERIFY(!cache.contains(apps[1], side));

        // Scrolling on through every app never holds more than the bound.
        for (int i = 6; i < apps.size(); ++i) {
            cache.request(apps[i], side, 1);
            cache.waitForDecoding();
            QVERIFY(cache.byteCount() <= cache.byteLimit());
        }
        QCOMPARE(cache.count(), 5);
        for (int i = apps.size() - 5; i < apps.size(); ++i)
            QVERIFY(cache.contains(apps[i], side));
    }

    void storedDataStaysInTheFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("icons.mavulibrary"));
        newApp(pngData(QSize(256, 256), Qt::blue));
        QVERIFY(context->saveAs(path, platform::StoreType::Sqlite));
        context = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        QVERIFY(context->open(path, platform::StoreType::Sqlite));
        const auto apps = context->fetch<App>(App::fetchRequest());
        QVERIFY(apps && apps->size() == 1);
        App* app = apps->first();

        IconCache cache;
        cache.request(app, QSize(100, 100), 1);
        cache.waitForDecoding();
        const QImage image = cache.request(app, QSize(100, 100), 1);
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::blue));
        QVERIFY(!app->isAttributeLoaded(App::Icon));
    }

    void anEditedIconIsDecodedAfresh()
    {
        IconCache cache;
        App* app = newApp(pngData(QSize(256, 256), Qt::red));
        cache.request(app, QSize(80, 80), 1);
        cache.waitForDecoding();
        QVERIFY(cache.contains(app, QSize(80, 80)));

        app->setIcon(pngData(QSize(256, 256), Qt::green));
        context->processPendingChanges();
        QVERIFY(!cache.contains(app, QSize(80, 80)));
        cache.request(app, QSize(80, 80), 1);
        cache.waitForDecoding();
        QCOMPARE(cache.request(app, QSize(80, 80), 1).pixelColor(40, 40), QColor(Qt::green));
    }

    void appsWithTheSameIconDataShareOneDecode()
    {
        IconCache cache;
        const QByteArray shared = pngData(QSize(256, 256), Qt::red);
        App* first = newApp(shared);
        App* second = newApp(shared);
        App* other = newApp(pngData(QSize(256, 256), Qt::blue));
        for (App* app : {first, second, other})
            cache.request(app, QSize(64, 64), 1);
        QSignalSpy ready(&cache, &IconCache::iconReady);
        cache.waitForDecoding();
        QCOMPARE(ready.count(), 3);
        const QImage a = cache.request(first, QSize(64, 64), 1), b = cache.request(second, QSize(64, 64), 1);
        QCOMPARE(a.constBits(), b.constBits()); // one picture, decoded once
        QCOMPARE(cache.request(other, QSize(64, 64), 1).pixelColor(32, 32), QColor(Qt::blue));
        // Asked for later, at another density, the same data is not decoded again either: the
        // answer is there at once, where a picture this large is otherwise decoded in the
        // background.
        App* third = newApp(shared);
        bool known = false;
        const QImage c = cache.request(third, QSize(64, 64), 2, &known);
        QVERIFY(known);
        QCOMPARE(c.pixelColor(32, 32), QColor(Qt::red));
        QCOMPARE(c.devicePixelRatio(), 2.0);

        // Apps whose icon is edited take their own new picture; the others keep the old one.
        const QByteArray green = pngData(QSize(256, 256), Qt::green);
        for (App* app : {first, second}) {
            app->setIcon(green);
            context->processPendingChanges();
            cache.request(app, QSize(64, 64), 1);
        }
        cache.waitForDecoding();
        for (App* app : {first, second})
            QCOMPARE(cache.request(app, QSize(64, 64), 1).pixelColor(32, 32), QColor(Qt::green));
        App* fourth = newApp(shared);
        cache.request(fourth, QSize(64, 64), 1);
        cache.waitForDecoding();
        QCOMPARE(cache.request(fourth, QSize(64, 64), 1).pixelColor(32, 32), QColor(Qt::red));
    }

    void withdrawnRequestsAreNotDecoded_data()
    {
        QTest::addColumn<bool>("distinct");
        QTest::newRow("one icon shared") << false;
        QTest::newRow("icons of their own") << true;
    }

    void withdrawnRequestsAreNotDecoded()
    {
        QFETCH(bool, distinct);
        IconCache cache;
        QList<App*> apps;
        for (int i = 0; i < 20; ++i)
            apps << newApp(distinct ? pngData(QSize(1024, 1024), QColor::fromHsv(i * 18, 255, 255))
                                    : pngData(QSize(256, 256), Qt::red));
        for (App* app : apps)
            cache.request(app, QSize(64, 64), 1);
        for (App* app : apps)
            cache.release(app, QSize(64, 64));
        // Scrolled back to before its turn came: wanted again.
        App* back = apps.last();
        cache.request(back, QSize(64, 64), 1);
        cache.waitForDecoding();
        // Only the few decodes already under way finish; the rest were dropped unread.
        QVERIFY(cache.count() < 10);
        QVERIFY(cache.contains(back, QSize(64, 64)));
        QCOMPARE(cache.pendingCount(), 0);
    }

    void decodingGoesOnWhileTheMainThreadIsBusy()
    {
        // A screen of icons asked for as a window is made: their decodes go on while the main
        // thread shows the window, and all arrive at its next turn of the event loop.
        IconCache cache;
        const QList<App*> apps = requestDistinctIcons(cache, 12);
        QSignalSpy ready(&cache, &IconCache::iconReady);
        QThread::msleep(500); // busy, without an event loop
        QCoreApplication::sendPostedEvents(&cache, QEvent::MetaCall);
        QCOMPARE(ready.count(), apps.size());
    }

    void decodesFinishedBeforeAPaintAreDrawnInIt()
    {
        // The main thread was busy while the icons decoded (a window being made, say): the
        // window's request to paint brings them to their items first, so that very paint draws
        // them instead of the next one.
        IconCache cache;
        const QList<App*> apps = requestDistinctIcons(cache, 4);
        QSignalSpy ready(&cache, &IconCache::iconReady);
        QThread::msleep(500); // busy, without an event loop
        QWidget window;
        QEvent paintRequest(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &paintRequest);
        QCOMPARE(ready.count(), apps.size());
        QVERIFY(cache.contains(apps.first(), QSize(64, 64)));
    }

    void iconsDecodedAheadServeTheWindowsRequests()
    {
        // A window still being made has its likely first screen decoded ahead, while the main
        // thread is busy making it; the window's items, once they ask, get those pictures
        // without a decode of their own, also apps of the same icon data.
        IconCache cache;
        QList<App*> apps;
        for (int i = 0; i < 6; ++i)
            apps << newApp(pngData(QSize(256, 256), QColor::fromHsv(i * 60, 255, 255)));
        apps << newApp(apps.first()->icon()); // the same data as the first
        cache.decodeAhead(apps, QSize(64, 64), 1);
        QThread::msleep(500); // busy, without an event loop
        QSignalSpy ready(&cache, &IconCache::iconReady);
        for (App* app : apps)
            cache.request(app, QSize(64, 64), 1);
        QCoreApplication::sendPostedEvents(&cache, QEvent::MetaCall);
        QCOMPARE(ready.count(), apps.size());
        QCOMPARE(cache.pendingCount(), 0); // nothing decoded again
        QCOMPARE(cache.request(apps.last(), QSize(64, 64), 1).pixelColor(32, 32).rgb(), QColor::fromHsv(0, 255, 255).rgb());
    }

    void iconsNotBegunAheadAreDroppedOnceTheWindowAsks()
    {
        // The window asks for other icons than the guess (another category, say): the decodes
        // not begun ahead are dropped, and the window's own come next.
        IconCache cache;
        QList<App*> guessed;
        for (int i = 0; i < 30; ++i)
            guessed << newApp(pngData(QSize(1024, 1024), QColor::fromHsv(i * 12, 255, 255)));
        cache.decodeAhead(guessed, QSize(64, 64), 1);
        App* shown = newApp(pngData(QSize(256, 256), Qt::blue));
        cache.request(shown, QSize(64, 64), 1);
        cache.waitForDecoding();
        QVERIFY(cache.contains(shown, QSize(64, 64)));
        QVERIFY2(cache.count() < 10, qPrintable(QString::number(cache.count())));
        QCOMPARE(cache.pendingCount(), 0);
    }

    void iconDataHandedOutAtOnceIsBounded()
    {
        // Icons of several megabytes each (a picture followed by data its decoder skips): only
        // a few are handed to the decoding threads at once, the rest when those are done.
        IconCache cache;
        QList<App*> apps;
        for (int i = 0; i < 6; ++i)
            apps << newApp(pngData(QSize(256, 256), QColor::fromHsv(i * 60, 255, 255)) + QByteArray(6 << 20, char('a' + i)));
        for (App* app : apps)
            cache.request(app, QSize(64, 64), 1);
        QSignalSpy ready(&cache, &IconCache::iconReady);
        QThread::msleep(500);
        QCoreApplication::sendPostedEvents(&cache, QEvent::MetaCall);
        QCOMPARE(ready.count(), 4);
        cache.waitForDecoding();
        QCOMPARE(ready.count(), apps.size());
        QCOMPARE(cache.request(apps.last(), QSize(64, 64), 1).pixelColor(32, 32).rgb(), QColor::fromHsv(300, 255, 255).rgb());
    }

    void decodedIconsAreKeptForTheNextRun_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("keptPictureUsed");
        QTest::newRow("kept whole") << QString() << true;
        QTest::newRow("cut short") << QStringLiteral("cut") << false;
        QTest::newRow("of another version") << QStringLiteral("version") << false;
        QTest::newRow("larger than asked for") << QStringLiteral("larger") << false;
    }

    void decodedIconsAreKeptForTheNextRun()
    {
        // One run decodes a red icon and keeps the picture on disk; the kept picture is then
        // painted blue, so that the next run shows blue where it reads it and red where it
        // decodes the data again. A damaged entry is not used, and the decoded picture
        // replaces it.
        QFETCH(QString, damage);
        QFETCH(bool, keptPictureUsed);
        QTemporaryDir kept;
        const QByteArray icon = pngData(QSize(256, 256), Qt::red);
        {
            IconCache run;
            run.keepDecodedIconsIn(kept.path());
            run.request(newApp(icon), QSize(64, 64), 1);
            run.waitForDecoding();
        }
        const QStringList entries = QDir(kept.path()).entryList(QDir::Files);
        QCOMPARE(entries.size(), 1);
        QFile entry(kept.path() + QLatin1Char('/') + entries.first());
        QVERIFY(entry.open(QIODevice::ReadWrite));
        constexpr int headerBytes = 16;
        QByteArray bytes = entry.readAll();
        QCOMPARE(bytes.size(), headerBytes + 64 * 64 * 4);
        auto paint = [&](int side) {
            bytes.resize(headerBytes + side * side * 4);
            const quint32 blue = QColor(Qt::blue).rgba();
            for (int i = 0; i < side * side; ++i)
                std::memcpy(bytes.data() + headerBytes + i * 4, &blue, 4);
        };
        paint(64);
        if (damage == QLatin1String("cut")) {
            bytes.chop(4);
        } else if (damage == QLatin1String("version")) {
            bytes[7] = '9';
        } else if (damage == QLatin1String("larger")) {
            const quint32 side = 128;
            std::memcpy(bytes.data() + 8, &side, 4);
            std::memcpy(bytes.data() + 12, &side, 4);
            paint(128);
        }
        entry.resize(0);
        entry.write(bytes);
        entry.close();

        IconCache next;
        next.keepDecodedIconsIn(kept.path());
        App* app = newApp(icon);
        next.request(app, QSize(64, 64), 1);
        next.waitForDecoding();
        const QColor shown = next.request(app, QSize(64, 64), 1).pixelColor(32, 32);
        QCOMPARE(shown, keptPictureUsed ? QColor(Qt::blue) : QColor(Qt::red));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(entry.size(), headerBytes + 64 * 64 * 4);
    }

    void keptIconsStayWithinTheirBound()
    {
        // Entries of 32 x 32 pixels, ten of which fill the bound. Eight are written an hour
        // apart; a later run shows the oldest again and writes four more: the folder stays
        // within its bound, the entries used least recently going first.
        QTemporaryDir folder;
        constexpr qint64 entryBytes = 16 + 32 * 32 * 4;
        QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::green);
        auto digest = [](int i) { return IconDiskCache::digestOf(QByteArray::number(i)); };
        {
            IconDiskCache run(folder.path(), 10 * entryBytes);
            for (int i = 0; i < 8; ++i)
                run.store(digest(i), QSize(32, 32), picture);
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 8; ++i) {
            QFile entry(folder.path() + QStringLiteral("/%1-32x32.icon").arg(QString::fromLatin1(digest(i))));
            QVERIFY(entry.open(QIODevice::ReadWrite));
            QVERIFY(entry.setFileTime(now.addSecs(-3600 * (20 - i)), QFileDevice::FileModificationTime));
        }
        IconDiskCache run(folder.path(), 10 * entryBytes);
        QVERIFY(!run.find(digest(0), QSize(32, 32)).isNull());
        for (int i = 8; i < 12; ++i)
            run.store(digest(i), QSize(32, 32), picture);
        qint64 total = 0;
        for (const QFileInfo& entry : QDir(folder.path()).entryInfoList(QDir::Files))
            total += entry.size();
        QVERIFY(total <= 10 * entryBytes);
        // Gone: the oldest of those not shown again, and none newer than one kept.
        QList<int> kept;
        for (int i = 0; i < 12; ++i)
            if (!run.find(digest(i), QSize(32, 32)).isNull())
                kept << i;
        QVERIFY(kept.contains(0) && !kept.contains(1) && kept.contains(11));
        for (int i = 2; i < 12; ++i)
            QVERIFY(kept.contains(i) || !kept.contains(i - 1));
    }

    void aClosedCollectionLeavesNothing()
    {
        IconCache cache;
        App* app = newApp(pngData(QSize(256, 256), Qt::red));
        cache.request(app, QSize(64, 64), 1);
        cache.waitForDecoding();
        QCOMPARE(cache.count(), 1);
        context.reset();
        QCOMPARE(cache.count(), 0);
        QCOMPARE(cache.byteCount(), 0);
    }
};

MAVU_TEST_MAIN(TestIconCache)
#include "tst_iconcache.moc"
