// Typed values kept across restarts, typed reads with fallbacks, the change signal, damaged
// files kept aside and write failures reported.
#include "platform/core/UserDefaults.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QtTest>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <limits>

using namespace platform;

namespace {

// A strict description of a value: its type and content, nested; two values describe alike only
// when their types match at every level (QVariant's own == treats 1, 1.0 and true as equal).
QString describe(const QVariant& v)
{
    // Example: the nested list in the data rows describes as
    // "list[bool(true),int(1),double(1),QString(1),…]". 1, 1.0 and true therefore stay distinct,
    // and a QStringList differs from a QVariantList. Maps are read in key order, so their
    // descriptions are stable.
    switch (v.typeId()) {
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : v.toList())
            items << describe(item);
        return QStringLiteral("list[%1]").arg(items.join(u','));
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            items << it.key() + u':' + describe(it.value());
        return QStringLiteral("map{%1}").arg(items.join(u','));
    }
    case QMetaType::Double:
        // 17 significant digits print every double exactly enough to tell 0.1 from a value that
        // differs only in its last bits.
        return QStringLiteral("double(%1)").arg(QString::number(v.toDouble(), 'g', 17));
    case QMetaType::QByteArray:
        return QStringLiteral("data(%1)").arg(QString::fromLatin1(v.toByteArray().toHex()));
    case QMetaType::QUrl:
        return QStringLiteral("url(%1)").arg(v.toUrl().toString(QUrl::FullyEncoded));
    default:
        return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
    }
}

using testsupport::readAll;

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The file is closed when it goes out of scope, so the bytes are written before the caller
    // reads them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestUserDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a new temporary folder, and replacing the previous one removes that
        // test's files. The settings file sits in a subfolder that does not exist yet, so the
        // first write has to create it.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("io.brelmot.mavu/defaults.json"));
    }

    void typesAreKeptAcrossRestarts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        // The length 9 is given explicitly because the literal begins with a zero byte; it also
        // holds 0xff and a newline.
        const QByteArray binary("\x00\xff\x10 text\n", 9);
        const QUrl url(QStringLiteral("https://example.org/a path/é?q=1&r=x y#frag"));
        const QVariantList nested{ true, 1, 1.0, QStringLiteral("1"), QVariantList{ 2, QStringLiteral("x") },
                                   QVariantMap{ { QStringLiteral("k"), false } } };
        QTest::newRow("bool true") << QVariant(true) << QVariant(true);
        QTest::newRow("bool false") << QVariant(false) << QVariant(false);
        QTest::newRow("int") << QVariant(2) << QVariant(2);
        QTest::newRow("negative int") << QVariant(-7) << QVariant(-7);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value only survives if
        // it is kept as an integer.
        QTest::newRow("int64 beyond double precision") << QVariant(qlonglong(9007199254740993LL))
                                                       << QVariant(qlonglong(9007199254740993LL));
        QTest::newRow("double 2.0") << QVariant(2.0) << QVariant(2.0);
        QTest::newRow("double fraction") << QVariant(0.1) << QVariant(0.1);
        // Plain JSON numbers have no infinity, so this row checks that the stored form still reads
        // back as an infinite double.
        QTest::newRow("double infinity") << QVariant(std::numeric_limits<double>::infinity())
                                         << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("string of a number") << QVariant(QStringLiteral("2")) << QVariant(QStringLiteral("2"));
        QTest::newRow("empty string") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("data") << QVariant(binary) << QVariant(binary);
        QTest::newRow("url") << QVariant(url) << QVariant(url);
        QTest::newRow("file url") << QVariant(QUrl::fromLocalFile(QStringLiteral("/home/u/My Apps.mavulibrary")))
                                  << QVariant(QUrl::fromLocalFile(QStringLiteral("/home/u/My Apps.mavulibrary")));
        QTest::newRow("nested array") << QVariant(nested) << QVariant(nested);
        QTest::newRow("nested dictionary")
            << QVariant(QVariantMap{ { QStringLiteral("a"), nested }, { QStringLiteral("b"), QVariant(binary) } })
            << QVariant(QVariantMap{ { QStringLiteral("a"), nested }, { QStringLiteral("b"), QVariant(binary) } });
        // The last three rows are converted when stored: float to double, unsigned to int and a
        // string list to a plain list.
        QTest::newRow("float stored as double") << QVariant(1.5f) << QVariant(1.5);
        QTest::newRow("unsigned stored as int") << QVariant(7u) << QVariant(7);
        QTest::newRow("string list stored as list")
            << QVariant(QStringList{ QStringLiteral("a"), QStringLiteral("b") })
            << QVariant(QVariantList{ QStringLiteral("a"), QStringLiteral("b") });
    }

    void typesAreKeptAcrossRestarts()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        {
            UserDefaults defaults(m_path);
            QVERIFY(defaults.set(QStringLiteral("Key"), value));
            QCOMPARE(describe(defaults.object(QStringLiteral("Key"))), describe(expected));
        }
        UserDefaults restarted(m_path);
        QVERIFY(!restarted.loadedDamagedFile());
        QCOMPARE(describe(restarted.object(QStringLiteral("Key"))), describe(expected));
    }

    void fileSpellsOutEachType()
    {
        UserDefaults defaults(m_path);
        QVERIFY(defaults.set(QStringLiteral("ShowNames"), true));
        QVERIFY(defaults.set(QStringLiteral("AppTheme"), 3));
        QVERIFY(defaults.set(QStringLiteral("Height"), 800.0));
        QVERIFY(defaults.set(QStringLiteral("Hotkey"), QByteArray("ab")));
        // The file holds a top-level "values" object with one {type, value} object per key. Bytes
        // are stored as base64, so "ab" becomes "YWI=".
        const QJsonObject values = QJsonDocument::fromJson(readAll(m_path)).object().value("values").toObject();
        QCOMPARE(values.value("ShowNames").toObject(), QJsonObject({ { "type", "bool" }, { "value", true } }));
        QCOMPARE(values.value("AppTheme").toObject(), QJsonObject({ { "type", "int" }, { "value", 3 } }));
        QCOMPARE(values.value("Height").toObject(), QJsonObject({ { "type", "double" }, { "value", 800.0 } }));
        QCOMPARE(values.value("Hotkey").toObject(), QJsonObject({ { "type", "data" }, { "value", "YWI=" } }));
    }

    void typedReadsFallBackForMissingKeysAndOtherTypes_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("acceptedBy"); // the one getter that answers with the value
        QTest::newRow("missing") << QVariant() << QString();
        QTest::newRow("bool") << QVariant(true) << "bool";
        QTest::newRow("int") << QVariant(1) << "integer";
        // 1 << 40 does not fit in 32 bits, yet integerForKey must still return it, so integers are
        // read at 64 bits.
        QTest::newRow("int64") << QVariant(qlonglong(1) << 40) << "integer";
        QTest::newRow("double 1.0") << QVariant(1.0) << "double";
        QTest::newRow("string \"1\"") << QVariant(QStringLiteral("1")) << "string";
        QTest::newRow("string \"true\"") << QVariant(QStringLiteral("true")) << "string";
        QTest::newRow("data") << QVariant(QByteArray("1")) << "data";
        QTest::newRow("url") << QVariant(QUrl(QStringLiteral("https://example.org/"))) << "url";
        QTest::newRow("array") << QVariant(QVariantList{ 1 }) << "array";
        QTest::newRow("dictionary") << QVariant(QVariantMap{ { QStringLiteral("1"), 1 } }) << "dictionary";
    }

    void typedReadsFallBackForMissingKeysAndOtherTypes()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, acceptedBy);
        UserDefaults defaults(m_path);
        const QString key = QStringLiteral("K");
        if (stored.isValid())
            QVERIFY(defaults.set(key, stored));
        QCOMPARE(defaults.contains(key), stored.isValid());

        const QByteArray fallbackData("fallback");
        const QUrl fallbackUrl(QStringLiteral("https://fallback.example/"));
        const QVariantList fallbackList{ QStringLiteral("fallback") };
        const QVariantMap fallbackMap{ { QStringLiteral("fallback"), true } };
        // The fallback is chosen so that it never equals a stored bool. For the bool row with true
        // it is false; in every other row it is true, so a getter that wrongly returned a non-bool
        // value would not go unnoticed.
        const bool boolFallback = !(acceptedBy == "bool" && stored.toBool()); // differs from the value
        QCOMPARE(defaults.boolForKey(key, boolFallback), acceptedBy == "bool" ? stored.toBool() : boolFallback);
        QCOMPARE(defaults.integerForKey(key, -99), acceptedBy == "integer" ? stored.toLongLong() : -99);
        QCOMPARE(defaults.doubleForKey(key, -99.5), acceptedBy == "double" ? stored.toDouble() : -99.5);
        QCOMPARE(defaults.stringForKey(key, QStringLiteral("fallback")),
                 acceptedBy == "string" ? stored.toString() : QStringLiteral("fallback"));
        QCOMPARE(defaults.dataForKey(key, fallbackData), acceptedBy == "data" ? stored.toByteArray() : fallbackData);
        QCOMPARE(defaults.urlForKey(key, fallbackUrl), acceptedBy == "url" ? stored.toUrl() : fallbackUrl);
        QCOMPARE(defaults.arrayForKey(key, fallbackList), acceptedBy == "array" ? stored.toList() : fallbackList);
        QCOMPARE(defaults.dictionaryForKey(key, fallbackMap),
                 acceptedBy == "dictionary" ? stored.toMap() : fallbackMap);
        // A missing key reads back as an invalid QVariant.
        if (!stored.isValid())
            QVERIFY(!defaults.object(key).isValid());
    }

    void changeSignalPerKeyOnlyForRealChanges()
    {
        UserDefaults defaults(m_path);
        QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
        // Collects the key from each recorded signal, then clears the spy so each check sees only
        // its own calls.
        auto changedKeys = [&spy] {
            QStringList keys;
            for (const QList<QVariant>& args : spy)
                keys << args.at(0).toString();
            spy.clear();
            return keys;
        };

        QVERIFY(defaults.set(QStringLiteral("A"), 1));
        QVERIFY(defaults.set(QStringLiteral("B"), QStringLiteral("x")));
        QCOMPARE(changedKeys(), QStringList({ "A", "B" }));

        // Setting the same type and value again, or removing a key that is absent, succeeds
        // without emitting.
        QVERIFY(defaults.set(QStringLiteral("A"), 1));
        QVERIFY(defaults.set(QStringLiteral("B"), QStringLiteral("x")));
        QVERIFY(defaults.remove(QStringLiteral("Missing")));
        QCOMPARE(changedKeys(), QStringList());

        // Another type with an "equal" value is a change: 1 -> 1.0 -> true.
        QVERIFY(defaults.set(QStringLiteral("A"), 1.0));
        QVERIFY(defaults.set(QStringLiteral("A"), true));
        // An equal list set twice emits only once, so lists are compared by content.
        QVERIFY(defaults.set(QStringLiteral("B"), QVariantList{ QStringLiteral("x") }));
        QVERIFY(defaults.set(QStringLiteral("B"), QVariantList{ QStringLiteral("x") }));
        QCOMPARE(changedKeys(), QStringList({ "A", "A", "B" }));

        QVERIFY(defaults.remove(QStringLiteral("A")));
        QVERIFY(defaults.set(QStringLiteral("B"), QVariant())); // an invalid value removes
        QCOMPARE(changedKeys(), QStringList({ "A", "B" }));
        QVERIFY(!defaults.contains(QStringLiteral("A")));
        QVERIFY(!defaults.contains(QStringLiteral("B")));
        // A new object on the same file sees no keys, so both removals were written.
        QVERIFY(UserDefaults(m_path).keys().isEmpty());
    }

    void valuesThatCannotBeStoredAreRefused()
    {
        UserDefaults defaults(m_path);
        QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
        // A date has no stored form. A list is refused whole if any element cannot be stored. An
        // empty key is refused as well. None of these emit, and no file is created.
        QVERIFY(!defaults.set(QStringLiteral("Date"), QDateTime::currentDateTimeUtc()));
        QVERIFY(!defaults.set(QStringLiteral("List"), QVariantList{ 1, QVariant::fromValue(QSize(1, 1)) }));
        QVERIFY(!defaults.set(QString(), true));
        QCOMPARE(spy.count(), 0);
        QVERIFY(defaults.keys().isEmpty());
        QVERIFY(!QFile::exists(m_path));
    }

    void damagedFileIsKeptAsideAtTheFirstChange_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not json") << QByteArray("ShowNames = true\n");
        // The rows damage the file at different levels: the bytes, the JSON shape, the version,
        // and the typing or encoding of a single value.
        QTest::newRow("truncated") << QByteArray("{\"version\":1,\"values\":{\"A\":{\"type\":\"bool\",\"val");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("unknown version") << QByteArray("{\"version\":2,\"values\":{}}");
        QTest::newRow("untyped value") << QByteArray("{\"version\":1,\"values\":{\"A\":true}}");
        QTest::newRow("value of the wrong kind")
            << QByteArray("{\"version\":1,\"values\":{\"A\":{\"type\":\"int\",\"value\":\"2\"}}}");
        QTest::newRow("bad base64") << QByteArray("{\"version\":1,\"values\":{\"A\":{\"type\":\"data\",\"value\":\"%%\"}}}");
    }

    void damagedFileIsKeptAsideAtTheFirstChange()
    {
        QFETCH(QByteArray, contents);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeBytes(m_path, contents);

        {
            UserDefaults defaults(m_path);
            // A damaged file loads as empty, with getters returning their fallbacks. Because this
            // object changes nothing, the file stays untouched and the next object also finds it
            // damaged.
            QVERIFY(defaults.loadedDamagedFile());
            QVERIFY(defaults.keys().isEmpty());
            QCOMPARE(defaults.boolForKey(QStringLiteral("A"), true), true);
        }
        UserDefaults defaults(m_path);
        QVERIFY(defaults.set(QStringLiteral("A"), false)); // an unchanged read left the file alone until here
        // The damaged bytes are moved unchanged to the path plus ".broken", and a good file takes
        // their place.
        QCOMPARE(readAll(m_path + QStringLiteral(".broken")), contents);
        UserDefaults restarted(m_path);
        QVERIFY(!restarted.loadedDamagedFile());
        QCOMPARE(describe(restarted.object(QStringLiteral("A"))), describe(false));
    }

    void unreadableFileIsKeptAside()
    {
        // A folder where the file should be cannot be read as a file, even by root.
        QVERIFY(QDir().mkpath(m_path));
        UserDefaults defaults(m_path);
        QVERIFY(defaults.loadedDamagedFile());
        QVERIFY(defaults.set(QStringLiteral("A"), 1));
        QVERIFY(QFileInfo(m_path + QStringLiteral(".broken")).isDir());
        QCOMPARE(UserDefaults(m_path).integerForKey(QStringLiteral("A")), 1);
    }

    void linkedFileIsWrittenWhereTheLinkPoints()
    {
        const QString real = m_dir->filePath(QStringLiteral("dotfiles/defaults.json"));
        QVERIFY(QDir().mkpath(QFileInfo(real).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QVERIFY(QFile::link(real, m_path));
        // The write goes through the link: the link stays a link, and the value is stored in the
        // file it points to.
        QVERIFY(UserDefaults(m_path).set(QStringLiteral("A"), 1));
        QVERIFY(QFileInfo(m_path).isSymLink());
        QCOMPARE(UserDefaults(real).integerForKey(QStringLiteral("A")), 1);
    }

    void writeFailureIsReported()
    {
        // The folder of the file is a plain file, so nothing can be written there.
        const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
        writeBytes(blocker, "x");
        UserDefaults defaults(blocker + QStringLiteral("/defaults.json"));
        QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
        // The write fails and set() returns false, but the value is still held in memory for this
        // run and valueChanged fires once.
        QVERIFY(!defaults.set(QStringLiteral("A"), true));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(defaults.boolForKey(QStringLiteral("A")), true); // holds for this run
        // Unchanged values still return false while unsaved changes are pending, and so does
        // removing an absent key.
        QVERIFY(!defaults.set(QStringLiteral("A"), true)); // unchanged, but still not stored
        QVERIFY(!defaults.remove(QStringLiteral("Missing")));

        // Once the folder can be made, the next call stores what was held back.
        QVERIFY(QFile::remove(blocker));
        // The retry writes the held value. The spy stays at 1 because the value itself did not
        // change again.
        QVERIFY(defaults.set(QStringLiteral("A"), true));
        QCOMPARE(UserDefaults(defaults.filePath()).boolForKey(QStringLiteral("A")), true);
        QCOMPARE(spy.count(), 1);
    }

    void standardDefaultsLiveInTheConfigFolder()
    {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // Skipped unless XDG_CONFIG_HOME is set, so the test does not touch the real user folder.
        if (config.isEmpty())
            QSKIP("needs the test environment's private config folder");
        QCOMPARE(UserDefaults::standardFilePath(), config + QStringLiteral("/io.brelmot.mavu/defaults.json"));
        // standard() returns the same object on every call.
        QCOMPARE(&UserDefaults::standard(), &UserDefaults::standard());
        QCOMPARE(UserDefaults::standard().filePath(), UserDefaults::standardFilePath());
    }

private:
    // Replaced in init for each test; destroying the old temporary folder removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

MAVU_TEST_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
