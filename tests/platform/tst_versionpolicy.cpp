// When versions are kept and which go: at most one an hour while autosaving, one at every
// explicit save, close and quit, none without a change; at most 20, at most five times the
// file's size together, the newest always kept.
#include "platform/document/VersionPolicy.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;
using Occasion = VersionPolicy::Occasion;

namespace {
// Timestamps are epoch milliseconds, so 59 minutes is 3,540,000 here.
constexpr qint64 minute = 60 * 1000;
}

class TestVersionPolicy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void whenAVersionIsKept_data()
    {
        QTest::addColumn<int>("occasion");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<qint64>("minutesSinceNewest"); // -1: no version yet
        QTest::addColumn<bool>("keeps");
        // Autosave is held back while the newest version is under an hour old: 59 minutes is
        // refused and 60 is kept, so exactly one hour is enough. Explicit occasions keep a version
        // even at 0 minutes, and with no change nothing is kept at any age, even when there is no
        // version yet.
        QTest::newRow("first autosave") << int(Occasion::Autosave) << true << qint64(-1) << true;
        QTest::newRow("autosave within the hour") << int(Occasion::Autosave) << true << qint64(59) << false;
        QTest::newRow("autosave an hour later") << int(Occasion::Autosave) << true << qint64(60) << true;
        QTest::newRow("save within the hour") << int(Occasion::Save) << true << qint64(1) << true;
        QTest::newRow("save as") << int(Occasion::SaveAs) << true << qint64(0) << true;
        QTest::newRow("close") << int(Occasion::Close) << true << qint64(0) << true;
        QTest::newRow("quit") << int(Occasion::Quit) << true << qint64(0) << true;
        QTest::newRow("save, nothing changed") << int(Occasion::Save) << false << qint64(600) << false;
        QTest::newRow("close, nothing changed") << int(Occasion::Close) << false << qint64(-1) << false;
        QTest::newRow("autosave, nothing changed") << int(Occasion::Autosave) << false << qint64(600) << false;
    }

    void whenAVersionIsKept()
    {
        QFETCH(int, occasion);
        QFETCH(bool, changed);
        QFETCH(qint64, minutesSinceNewest);
        QFETCH(bool, keeps);
        // A fixed now keeps the rows independent of the real clock; newest is now minus the given
        // minutes, or nullopt for -1.
        const qint64 now = 1'800'000'000'000;
        const auto newest = minutesSinceNewest < 0 ? std::nullopt : std::optional<qint64>(now - minutesSinceNewest * minute);
        QCOMPARE(VersionPolicy::shouldKeep(Occasion(occasion), changed, newest, now), keeps);
    }

    void whichVersionsGo_data()
    {
        QTest::addColumn<QList<qint64>>("sizesNewestFirst");
        QTest::addColumn<qint64>("fileSize");
        // The expected values are indices into the newest-first list.
        QTest::addColumn<QList<int>>("dropped");
        QTest::newRow("within both limits") << QList<qint64>{10, 10, 10} << qint64(10) << QList<int>{};
        // With a file size of 10 the total limit is 50; the first five sum to exactly 50, so
        // indices 5 and 6 go.
        QTest::newRow("past five times the size") << QList<qint64>{10, 10, 10, 10, 10, 10, 10} << qint64(10)
                                                  << QList<int>{5, 6};
        // Running totals are 10, 20, then 60, which passes 50, so index 2 goes; index 3 goes as
        // well even though its 1 would still fit after 20, so everything older than the first
        // dropped version is dropped too.
        QTest::newRow("a large old one goes, smaller older ones too")
            << QList<qint64>{10, 10, 40, 1} << qint64(10) << QList<int>{2, 3};
        QList<qint64> small(23, 1);
        // The 23 versions total 23, far under 500, so only the limit of 20 applies and indices 20
        // to 22 go.
        QTest::newRow("past 20 versions") << small << qint64(100) << QList<int>{20, 21, 22};
        // 80 alone is above the limit of 50, yet index 0 stays and only the older one is dropped.
        QTest::newRow("the newest stays even when too large") << QList<qint64>{80, 1} << qint64(10)
                                                              << QList<int>{1};
    }

    void whichVersionsGo()
    {
        QFETCH(QList<qint64>, sizesNewestFirst);
        QFETCH(qint64, fileSize);
        QFETCH(QList<int>, dropped);
        QList<VersionPolicy::KeptVersion> versions;
        qint64 stamp = 1'800'000'000'000;
        for (qint64 size : sizesNewestFirst)
            versions.append({stamp -= minute, size});
        QCOMPARE(VersionPolicy::versionsToDrop(versions, fileSize), dropped);
    }
};

MAVU_TEST_MAIN(TestVersionPolicy)
#include "tst_versionpolicy.moc"
