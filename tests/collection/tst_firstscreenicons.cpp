// The icons decoded ahead while a collection window is made are those its first screen shows:
// the window opened on a collection of a hundred apps, under the icon-size settings a person
// can choose, its grid given the screen's room as the guess assumes, shows a first screen whose
// items are those of the guess, in order, each asking for its icon at the guessed size.
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/FirstScreenIcons.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "platform/core/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestFirstScreenIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        for (const char* key : { "AppIconsSize", "ShowNames" })
            platform::UserDefaults::standard().remove(QString::fromLatin1(key));
    }

    void theGuessIsTheWindowsFirstScreen_data()
    {
        QTest::addColumn<QVariant>("iconSize");
        QTest::addColumn<QVariant>("showNames");
        QTest::newRow("settings of a first start") << QVariant() << QVariant();
        QTest::newRow("smallest icons") << QVariant(qint64(0)) << QVariant();
        QTest::newRow("largest icons") << QVariant(qint64(3)) << QVariant();
        QTest::newRow("names hidden") << QVariant() << QVariant(false);
        QTest::newRow("a step out of the table") << QVariant(qint64(9)) << QVariant(true);
    }

    void theGuessIsTheWindowsFirstScreen()
    {
        QFETCH(QVariant, iconSize);
        QFETCH(QVariant, showNames);
        auto& defaults = platform::UserDefaults::standard();
        defaults.set(QStringLiteral("AppIconsSize"), iconSize);
        defaults.set(QStringLiteral("ShowNames"), showNames);
        // Two categories: the window opens on the first by name, "Games".
        testsupport::CollectionWindowFixture collection([](platform::ManagedObjectContext& c) {
            const QByteArray icon = testsupport::pngData(QSize(256, 256), Qt::red);
            for (const QString name : { QStringLiteral("Tools"), QStringLiteral("Games") }) {
                auto* category = c.insertNew<Category>();
                category->setName(name);
                for (int i = 0; i < 100; ++i) {
                    App* app = c.insertNew<App>();
                    app->setTitle(QStringLiteral("%1 %2").arg(name).arg(i));
                    app->setIcon(icon);
                    category->apps().append(app);
                }
            }
        });
        QVERIFY(collection.isOpen());
        AppCollectionView* grid = collection.viewController()->appCollectionView();
        // The guess gives the grid the whole of the screen's room (more than the window leaves
        // it): so does the test, for as long as it reads the grid.
        const QSize room = QGuiApplication::primaryScreen()->availableSize();
        for (int pass = 0; pass < 2; ++pass) {
            grid->layoutIfNeeded();
            grid->resize(grid->size() + room - grid->viewport()->size());
        }
        grid->layoutIfNeeded();
        QCOMPARE(grid->viewport()->size(), room);
        const QList<platform::CollectionViewItem*> shown = grid->visibleItems();
        QVERIFY(!shown.isEmpty());

        const FirstScreenGuess guess = guessFirstScreen(*collection.document()->managedObjectContext());
        QCOMPARE(guess.apps.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            const auto* item = qobject_cast<AppCollectionViewItem*>(shown[i]);
            QVERIFY(item);
            QCOMPARE(item->app(), guess.apps[i]);
            QCOMPARE(item->iconRect().size() * item->devicePixelRatioF(), guess.pixels);
        }
        QCOMPARE(guess.apps.first()->title(), QStringLiteral("Games 0"));
    }
};

MAVU_TEST_MAIN(TestFirstScreenIcons)
#include "tst_firstscreenicons.moc"
