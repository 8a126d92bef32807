// Icons of files, apps and categories, bundle names and the theme colours.
#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::Color;
using platform::Image;

namespace {

// Encodes a single-colour bitmap of the given size as PNG through kit::imagePNGRepresentation,
// giving icon data in stored form.
QByteArray pngOf(const QSize& size, const QColor& color)
{
    QImage bitmap(size, QImage::Format_ARGB32);
    bitmap.fill(color);
    return kit::imagePNGRepresentation(Image(bitmap));
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Compares every channel, alpha included, within 1e-6, since blended colours are worked out in
// floating point and exact equality could fail on rounding.
bool near(const Color& a, const Color& b)
{
    return qAbs(a.red - b.red) < 1e-6 && qAbs(a.green - b.green) < 1e-6 && qAbs(a.blue - b.blue) < 1e-6
        && qAbs(a.alpha - b.alpha) < 1e-6;
}

} // namespace

// m_dir is a temporary folder for the desktop entries and pictures written below; it is removed
// with the test object.
class TestUtilityIcons : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Decodable PNG data comes back at its own 300 x 200 size, for a menu too. Empty or
    // undecodable data falls back to DefaultAppIcon from the bundle. For a window it is that very
    // image, with the same cache key; for a menu it is a 52 x 52 version.
    void appIcon()
    {
        const Utility& u = Utility::shared();
        const QByteArray stored = pngOf(QSize(300, 200), Qt::red);
        for (bool forMenu : { false, true }) {
            const Image icon = u.iconForApp(stored, forMenu);
            QCOMPARE(icon.size(), QSizeF(300, 200)); // as stored, also for a menu
        }
        const Image fallback = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
        QVERIFY(!fallback.isNull());
        for (const QByteArray& data : { QByteArray(), QByteArray("not an image") }) {
            QCOMPARE(u.iconForApp(data, false).cacheKey(), fallback.cacheKey());
            const Image menu = u.iconForApp(data, true);
            QCOMPARE(menu.size(), QSizeF(52, 52));
            QCOMPARE(menu.firstBitmap().size(), QSize(52, 52));
        }
    }

    // Rows show the order of choice. Decodable stored data wins, even for RunningApps. Without it,
    // RunningApps gets its own icon, then any special category gets CategorySpecial, then
    // everything else gets CategoryDefault. Data that does not decode counts as none.
    void categoryIcon_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("named"); // "" for the stored icon
        const QByteArray png = pngOf(QSize(20, 20), Qt::black);
        QTest::newRow("own icon") << png << "Work" << false << "";
        QTest::newRow("running apps with own icon") << png << "RunningApps" << true << "";
        QTest::newRow("running apps") << QByteArray() << "RunningApps" << true << "CategoryRunningApps";
        QTest::newRow("special") << QByteArray() << "Games" << true << "CategorySpecial";
        QTest::newRow("classic") << QByteArray() << "Work" << false << "CategoryDefault";
        QTest::newRow("no category") << QByteArray() << "" << false << "CategoryDefault";
        QTest::newRow("undecodable icon") << QByteArray("junk") << "Games" << true << "CategorySpecial";
    }
    void categoryIcon()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(bool, special);
        QFETCH(QString, named);
        const Image icon = Utility::shared().iconForCat(data, name, special);
        QVERIFY(!icon.isNull());
        QVERIFY(icon.isTemplate());
        // The stored PNG is 20 x 20, so that size marks the stored icon; bundle icons are matched
        // by cache key.
        if (named.isEmpty())
            QCOMPARE(icon.size(), QSizeF(20, 20));
        else
            QCOMPARE(icon.cacheKey(), platform::Bundle::main().image(named).cacheKey());
    }

    void fileIcon()
    {
        // A desktop entry whose icon is a 100 x 50 picture: 256 x 256, proportions kept.
        const QString picture = m_dir.filePath(QStringLiteral("wide.png"));
        write(picture, pngOf(QSize(100, 50), Qt::blue));
        const QString entry = m_dir.filePath(QStringLiteral("tool.desktop"));
        write(entry, "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=" + picture.toUtf8() + "\n");
        const Image icon = Utility::shared().iconForFile(QUrl::fromLocalFile(entry));
        QCOMPARE(icon.size(), QSizeF(256, 256));
        const QImage bitmap = icon.firstBitmap();
        QCOMPARE(bitmap.size(), QSize(256, 256));
        // Fitting 100 x 50 into 256 gives 256 x 128, centred with 64 rows free above and below. So
        // the centre pixel is blue, and row 10 lies in the transparent top margin.
        QCOMPARE(bitmap.pixelColor(128, 128), QColor(Qt::blue));
        QCOMPARE(bitmap.pixelColor(128, 10).alpha(), 0);

        // Any file, even a missing one, still has an icon.
        const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
        write(text, "hello");
        for (const QString& path : { text, m_dir.filePath(QStringLiteral("missing")) }) {
            const Image other = Utility::shared().iconForFile(QUrl::fromLocalFile(path));
            QVERIFY(!other.isNull());
            QCOMPARE(other.size(), QSizeF(256, 256));
        }
    }

    // Rows show that only the last extension is dropped and a trailing slash is ignored. A name
    // that starts with a dot is kept whole, and the root has no name.
    void bundleName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name"); // "-" for none
        QTest::newRow("app folder") << "/Applications/Some Tool.app" << "Some Tool";
        QTest::newRow("trailing slash") << "/opt/Some Tool.app/" << "Some Tool";
        QTest::newRow("one extension only") << "/x/archive.tar.gz" << "archive.tar";
        QTest::newRow("leading dot") << "/x/.hidden" << ".hidden";
        QTest::newRow("root") << "/" << "-";
    }
    void bundleName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Utility::shared().nameForBundle(path).value_or(QStringLiteral("-")), name);
    }

    // For a desktop entry, the Name field is returned rather than the file name.
    void bundleNameOfADesktopEntry()
    {
        const QString entry = m_dir.filePath(QStringLiteral("org.example.Viewer.desktop"));
        write(entry, "[Desktop Entry]\nType=Application\nName=Picture Viewer\nExec=true\n");
        QCOMPARE(Utility::shared().nameForBundle(entry), std::optional<QString>(QStringLiteral("Picture Viewer")));
    }

    // AppTheme 1 counts as light in theme once a text colour has been worked out, yet here
    // isDarkTheme is true. QtTest runs slots in declaration order, so this one runs before any
    // test resets the text colour.
    void themeBeforeAnyTextColourIsDark()
    {
        platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), 1);
        QVERIFY(Utility::shared().isDarkTheme());
    }

    // The stored integers 0, 1 and 6 select their own entry. Missing, 9, -1 and the text 1 all
    // fall back to index 3.
    void theme_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("missing") << QVariant() << 3;
        QTest::newRow("white") << QVariant(0) << 0;
        QTest::newRow("beige") << QVariant(1) << 1;
        QTest::newRow("black") << QVariant(6) << 6;
        QTest::newRow("9") << QVariant(9) << 3;
        QTest::newRow("-1") << QVariant(-1) << 3;
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << 3;
    }
    void theme()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        Utility& u = Utility::shared();
        platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), stored);
        const auto [colour, found] = u.currentThemeColor();
        QCOMPARE(found, index);
        QVERIFY(colour == ThemeColors().at(index));

        // The text colour is cached, so it is reset first to make it follow the theme just stored.
        u.resetThemeTextColor();
        const Color text = u.themeTextColor();
        // Indexes above 1 count as dark and give white blended with the theme colour at 0.15. The
        // others give white(0.2) blended with it at 0.2.
        const bool dark = index > 1;
        QCOMPARE(u.isDarkTheme(), dark);
        const Color expected = dark ? Color::whiteColor().blended(0.15, colour) : Color::white(0.2).blended(0.2, colour);
        QVERIFY(near(text, expected));
    }

    // Changing AppTheme alone leaves the cached colour and the dark flag as they were.
    // resetThemeTextColor works both out again for theme 5 and also drops the title colour given
    // to keepThemeTitleColor.
    void textColourIsCachedUntilReset()
    {
        Utility& u = Utility::shared();
        platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), 0);
        u.resetThemeTextColor();
        const Color light = u.themeTextColor();
        platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), 5);
        QVERIFY(u.themeTextColor() == light);
        QVERIFY(!u.isDarkTheme());
        u.keepThemeTitleColor(Qt::red);
        u.resetThemeTextColor();
        QVERIFY(!(u.themeTextColor() == light));
        QVERIFY(u.isDarkTheme());
        QVERIFY(!u.keptThemeTitleColor()); // the grid titles' colour goes with it
    }
};

MAVU_TEST_MAIN(TestUtilityIcons)
#include "tst_utilityicons.moc"
