// What a launch hands over: files open as collections, links go to the link handler as written.
#include "shell/ExternalRequests.h"

#include "TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

// Each row is fed to shell::isLinkArgument. Case in the scheme is kept, file URLs and plain or
// relative paths are not links, and a string with a space in it or an empty one is not a link
// either.
class TestLaunchArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksAreTakenAsWritten_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("link");
        QTest::newRow("own scheme") << "mavu://webapp/add/QQ==" << true;
        QTest::newRow("upper case kept") << "MAVU://WebApp/add" << true;
        QTest::newRow("web address") << "https://example.org/" << true;
        QTest::newRow("file URL") << "file:///tmp/x.mavulibrary" << false;
        QTest::newRow("path") << "/tmp/x.mavulibrary" << false;
        QTest::newRow("relative path") << "x.mavulibrary" << false;
        QTest::newRow("not a URL") << "mavu://webapp/a b" << false;
        QTest::newRow("empty") << "" << false;
    }

    void linksAreTakenAsWritten()
    {
        QFETCH(QString, argument);
        QFETCH(bool, link);
        QCOMPARE(shell::isLinkArgument(argument), link);
    }

    void aFileNamedLikeALinkIsAFile()
    {
        QTemporaryDir dir;
        // The test's current directory becomes the temporary one, so "notes:today" below is
        // created and looked up there as a relative path.
        QVERIFY(QDir::setCurrent(dir.path()));
        QFile file(QStringLiteral("notes:today"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The same text counts as a link only while no file of that name exists: "notes:today"
        // names the file just made and is not a link, while "notes:tomorrow" names no file and is
        // one.
        QVERIFY(!shell::isLinkArgument(QStringLiteral("notes:today")));
        QVERIFY(shell::isLinkArgument(QStringLiteral("notes:tomorrow")));
    }

    void theChannelSplitsFilesAndLinks()
    {
        // Of the four arguments, only the file URL lands in files, decoded to a local path with
        // its %20 as a space. The two links keep their case as written, and the empty argument
        // lands in neither list.
        const shell::LaunchArguments split = shell::splitLaunchArguments(
            {"file:///tmp/a%20b.mavulibrary", "MAVU://WebApp/add", "https://example.org/", ""});
        QCOMPARE(split.files, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.mavulibrary"))});
        QCOMPARE(split.links, QStringList({"MAVU://WebApp/add", "https://example.org/"}));
    }
};

MAVU_TEST_MAIN(TestLaunchArguments)
#include "tst_launcharguments.moc"
