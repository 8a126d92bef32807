// The order of a typed search's results: the match's position first, then the titles as a full
// comparison of their texts orders them, whatever their first characters share (long common
// beginnings, characters beyond the basic plane, characters from U+E000 on).
#include "TestSupport.h"
#include "grid/SearchQuery.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QtTest>

#include <algorithm>
#include <limits>

// Each row's titles become apps in a fresh context. The expected order is computed in the test
// itself, then compared with what SearchQuery::sortTypedResults produces.
class TestTypedSearchOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordersAsTheFullComparison_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("text");
        // Every title shares "Fin", and several share longer beginnings, so only the later
        // characters decide the order.
        QTest::newRow("long common beginnings")
            << QStringList{QStringLiteral("Findex"), QStringLiteral("Finder"), QStringLiteral("Find"),
                           QStringLiteral("Finde"), QStringLiteral("Findery"), QStringLiteral("Fin")}
            << QStringLiteral("fin");
        QTest::newRow("beyond the basic plane")
            << QStringList{QString::fromUtf8("Fin\xF0\x9F\x98\x80"), QString::fromUtf8("Fin\xEF\xAC\x81"),
                           QStringLiteral("Finz"), QString::fromUtf8("F\xF0\x9F\x98\x80in"),
                           QString::fromUtf8("Fin\xF0\x9F\x98\x80" "a"), QString::fromUtf8("Fin\xEE\x80\x80")}
            << QStringLiteral("fin");
        QTest::newRow("beginnings of five to nine units")
            << QStringList{QStringLiteral("Findersab"), QStringLiteral("Finderso"), QStringLiteral("Finders"),
                           QStringLiteral("Finderxyz"), QStringLiteral("Findersaa"), QStringLiteral("Findersa")}
            << QStringLiteral("fin");
        QTest::newRow("beyond the basic plane late in the title")
            << QStringList{QString::fromUtf8("Findex\xF0\x9F\x98\x80"), QString::fromUtf8("Findex\xEE\x80\x80"),
                           QStringLiteral("Findexa"), QString::fromUtf8("Findex\xF0\x9F\x98\x80" "b")}
            << QStringLiteral("fin");
        // The same title twice: the apps keep the order they came in.
        QTest::newRow("equal titles")
            << QStringList{QStringLiteral("Finder"), QStringLiteral("Fin"), QStringLiteral("Finder"),
                           QStringLiteral("Afin"), QStringLiteral("Finder")}
            << QStringLiteral("fin");
        // The position of "fin" in the folded title ranks first: "Finder" (0), then "Afin" and
        // "Zfinal" (both 1, so decided by title), then "Safari Finder" (7).
        QTest::newRow("positions before titles")
            << QStringList{QStringLiteral("Safari Finder"), QStringLiteral("Zfinal"), QStringLiteral("Finder"),
                           QStringLiteral("Afin")}
            << QStringLiteral("fin");
        // Apps found by a tag's name only; those without a title come first.
        QTest::newRow("found by tag, some without title")
            << QStringList{QStringLiteral("Zed"), QString(), QStringLiteral("Alpha"), QString(), QStringLiteral("Finder")}
            << QStringLiteral("fin");
    }

    void ordersAsTheFullComparison()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, text);
        platform::ManagedObjectContext context(CollectionModel::shared());
        QList<App*> apps;
        for (const QString& title : titles) {
            App* app = context.insertNew<App>();
            // A null title is left unset, so the app has no title at all instead of an empty one.
            if (!title.isNull())
                app->setTitle(title);
            apps << app;
        }
        QList<App*> expected = apps;
        const auto position = [&text](const App* app) {
            const qsizetype at = platform::foldText(app->title(), platform::Predicate::CaseDiacriticInsensitive)
                                     .indexOf(platform::foldText(text, platform::Predicate::CaseDiacriticInsensitive));
            // A title without a match ranks after every match, because -1 is mapped to the largest
            // size.
            return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
        };
        // stable_sort keeps equal keys in input order, which is what the "equal titles" row
        // checks.
        std::stable_sort(expected.begin(), expected.end(), [&](const App* a, const App* b) {
            if (position(a) != position(b))
                return position(a) < position(b);
            // A case-sensitive comparison of the raw titles, not the folded ones.
            return QString::compare(a->title(), b->title()) < 0;
        });
        // Reorders `apps` in place; `expected` was copied from it beforehand.
        SearchQuery::sortTypedResults(apps, text, context);
        QStringList shown, wanted;
        for (const App* app : apps)
            shown << app->title();
        for (const App* app : expected)
            wanted << app->title();
        // Titles are compared first for a readable failure. The pointer comparison then catches
        // equal titles that came out in the wrong order.
        QCOMPARE(shown, wanted);
        QCOMPARE(apps, expected);
    }
};

MAVU_TEST_MAIN(TestTypedSearchOrder)
#include "tst_typedsearchorder.moc"
