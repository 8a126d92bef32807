// File names that are not UTF-8: the bytes come back exactly from their strings, people see
// them with U+FFFD for each such byte, and file URLs and command-line arguments carry them.
#include "platform/core/FileNames.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace platform;

class TestFileNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesKeepTheirBytes_data()
    {
        // bytes is the name on disk; shown is the string a person sees for it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/tmp/a b.txt") << QStringLiteral("/tmp/a b.txt");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xf0\x9f\x98\x80") << QStringLiteral("Café 😀");
        // The byte 0xE9 on its own is not valid UTF-8, so it shows as one U+FFFD.
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9.mavulibrary") << QStringLiteral("Caf\uFFFD.mavulibrary");
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << QStringLiteral("a\uFFFDz");
        // The overlong form is rejected byte by byte: each of its two bytes shows as its own
        // replacement character.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        // The incomplete sequence also gets one replacement character for each of its two bytes.
        QTest::newRow("cut-off sequence") << QByteArray("x\xe2\x82") << QStringLiteral("x\uFFFD\uFFFD");
        // The valid four-byte character decodes normally; only the trailing byte is replaced.
        QTest::newRow("after a four-byte character") << QByteArray("\xf0\x90\x80\x80\xff") << QStringLiteral("\U00010000\uFFFD");
    }

    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        // Whatever decodeFileName makes of an invalid byte, encodeFileName turns back into that
        // same byte, so every row must round-trip exactly.
        const QString name = decodeFileName(bytes);
        QCOMPARE(encodeFileName(name), bytes);
        QCOMPARE(displayFileName(name), shown);
        // hasUndecodableBytes is true exactly when the displayed name differs, that is, when at
        // least one byte was invalid.
        QCOMPARE(hasUndecodableBytes(name), name != shown);
        // A file URL made from the name gives back the same name.
        QCOMPARE(filePathOfURL(fileURLForPath(QStringLiteral("/d/") + name)), QStringLiteral("/d/") + name);
    }

    void fileURLsCarryTheBytesPercentEncoded()
    {
        const QString name = decodeFileName("/tmp/Caf\xe9 #1.mavulibrary");
        // The 0xE9 byte is percent-encoded as itself, %E9, not as the UTF-8 of é; the space and #
        // become %20 and %23.
        QCOMPARE(fileURLForPath(name).toEncoded(), QByteArray("file:///tmp/Caf%E9%20%231.mavulibrary"));
        QCOMPARE(filePathOfURL(QUrl::fromEncoded("file:///tmp/Caf%E9%20%231.mavulibrary")), name);
        // A name of valid UTF-8 makes the URL Qt makes.
        QCOMPARE(fileURLForPath(QStringLiteral("/tmp/Café.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/Café.txt")));
        // A URL that is not a file URL gives an empty path.
        QCOMPARE(filePathOfURL(QUrl(QStringLiteral("https://example.org/a"))), QString());
    }

    void commandLineArguments_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("url"); // empty: names no file
        // Relative arguments resolve against the given folder, /work/here, and ".." removes one
        // level.
        QTest::newRow("relative") << QByteArray("c.mavulibrary") << QByteArray("file:///work/here/c.mavulibrary");
        QTest::newRow("up a folder") << QByteArray("../c.mavulibrary") << QByteArray("file:///work/c.mavulibrary");
        QTest::newRow("absolute, not UTF-8") << QByteArray("/x/\xff.mavulibrary") << QByteArray("file:///x/%FF.mavulibrary");
        QTest::newRow("file URL") << QByteArray("file:///x/%FF.mavulibrary") << QByteArray("file:///x/%FF.mavulibrary");
        QTest::newRow("web address") << QByteArray("https://example.org/c.mavulibrary") << QByteArray();
    }

    void commandLineArguments()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, url);
        const QUrl made = fileURLForArgument(decodeFileName(argument), QStringLiteral("/work/here"));
        // Anything that is not a local file URL compares as an empty QByteArray.
        QCOMPARE(made.isLocalFile() ? made.toEncoded() : QByteArray(), url);
    }

    // The file operations reach the file by its bytes.
    void filesAreReachedByTheirBytes()
    {
        QTemporaryDir dir;
        // The folder is kept as bytes so that names with raw invalid bytes can be appended to it.
        const QByteArray folder = QFile::encodeName(dir.path());
        const QString path = decodeFileName(folder + "/Caf\xe9.txt");
        QString error;
        // replaceFileContents writes through the callback, which reports whether all three bytes
        // went out.
        QVERIFY(replaceFileContents(path, [](QIODevice& d) { return d.write("one") == 3; }, &error));
        // access with the raw bytes confirms that the file on disk has its name byte for byte.
        QCOMPARE(::access((folder + "/Caf\xe9.txt").constData(), F_OK), 0);
        const FileStatus status = FileStatus::of(path);
        QVERIFY(status.exists && status.isFile && status.isReadable);
        QCOMPARE(status.size, qint64(3));
        QFile file;
        QVERIFY(openFile(file, path, QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("one"));
        // The new name consists of two bytes that are not valid UTF-8.
        const QString moved = decodeFileName(folder + "/\xff\xfe.txt");
        QVERIFY(renameFile(path, moved));
        QVERIFY(!FileStatus::of(path).exists);
        QVERIFY(removeFile(moved));
        // The folder is empty again, hidden entries included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A bounded read gives what is there up to the limit, in a buffer about that size: a small
    // file read with a large limit does not keep a buffer of the limit.
    void boundedReadsKeepWhatTheyRead_data()
    {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<bool>("sequential");
        QTest::addColumn<int>("limit");
        // 32 << 20 is 32 MiB.
        QTest::newRow("small file, large limit") << 3 << false << (32 << 20);
        QTest::newRow("file over the limit") << 100000 << false << 70001;
        QTest::newRow("empty file") << 0 << false << 1000;
        QTest::newRow("pipe, small") << 3 << true << (32 << 20);
        QTest::newRow("pipe over the limit") << 200000 << true << 150001;
    }
    void boundedReadsKeepWhatTheyRead()
    {
        QFETCH(int, fileSize);
        QFETCH(bool, sequential);
        QFETCH(int, limit);
        QByteArray contents(fileSize, Qt::Uninitialized);
        // The letters a to z repeat, so reading from a wrong offset would show in the comparison.
        for (int i = 0; i < fileSize; ++i)
            contents[i] = char('a' + i % 26);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data"));
        QString error;
        QVERIFY(replaceFileContents(path, [&](QIODevice& d) { return d.write(contents) == contents.size(); }, &error));
        QProcess cat;
        QFile file(path);
        QIODevice* device = &file;
        if (sequential) {
            // The pipe case reads cat's output, a sequential device; waitForFinished means all of
            // it is buffered before the read.
            cat.start(QStringLiteral("cat"), {path}, QIODevice::ReadOnly);
            QVERIFY(cat.waitForFinished(10000));
            device = &cat;
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
        }
        const QByteArray read = readAtMost(*device, limit);
        // left(limit) is the whole content when the file is shorter than the limit.
        QCOMPARE(read, contents.left(limit));
        // The capacity may be at most twice the larger of the bytes read and 64 KiB; for 3 bytes
        // read under a 32 MiB limit that is 128 KiB.
        QVERIFY2(read.capacity() <= 2 * qMax<qsizetype>(read.size(), 64 * 1024), qPrintable(QString::number(read.capacity())));
    }
};

MAVU_TEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
