// The bundle: version texts, the resource folder and its named images.
#include "platform/core/Bundle.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

using testsupport::writeFile;

// Encodes a square PNG of the given side, filled with one colour, in memory, so tests can write
// image files without fixtures.
QByteArray pngOf(int side, QColor color)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A 16 by 16 SVG whose single rect covers the whole canvas.
const QByteArray squareSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                             "<rect width='16' height='16'/></svg>";

} // namespace

class TestBundle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionsAreCompiledIn()
    {
        // The main bundle's version texts come from values compiled into the build.
        const Bundle& main = Bundle::main();
        QCOMPARE(main.objectForInfoDictionaryKey(Bundle::ShortVersionKey).toString(), QStringLiteral(MAVU_VERSION));
        QCOMPARE(main.objectForInfoDictionaryKey(Bundle::VersionKey).toString(), QStringLiteral(MAVU_BUILD));
        // The build number is a string, not a number.
        QCOMPARE(main.objectForInfoDictionaryKey(Bundle::VersionKey).typeId(), QMetaType::QString);
        // A bundle built with an empty path and an empty info dictionary has no version entry.
        QVERIFY(!Bundle(QString(), {}).objectForInfoDictionaryKey(Bundle::VersionKey).isValid());
    }

    void theSourceResourcesServeABuildTree()
    {
        // In a build tree the main bundle uses the source tree's resources folder given at build
        // time.
        QCOMPARE(Bundle::defaultResourcePath(), QStringLiteral(MAVU_SOURCE_RESOURCES));
        QCOMPARE(Bundle::main().resourcePath(), Bundle::defaultResourcePath());
    }

    // An installed program reads only its installed resources, even while the source tree it
    // was built from is still there, and finds them beside itself wherever the tree was put; the
    // source tree's serve a program run from its build folder.
    void theSourceResourcesServeOnlyAProgramInItsBuildFolder_data()
    {
        // executable is a path below a temporary root, installedTree is the prefix holding the
        // share folder, and expected names which candidate resourcePathFor must return.
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<QString>("installedTree");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the build's program") << "build/mavu" << true << "prefix"
                                             << "source";
        QTest::newRow("a test program of the build") << "build/tests/tests_platform" << true << "prefix"
                                                     << "source";
        QTest::newRow("installed") << "prefix/bin/mavu" << true << "prefix"
                                   << "prefix";
        QTest::newRow("installed, then moved") << "moved/bin/mavu" << true << "moved"
                                               << "moved";
        // Outside the build folder and with no share folder one level above its own folder, the
        // program falls back to the configured path.
        QTest::newRow("the program alone, elsewhere") << "alone/mavu" << true << "prefix"
                                                      << "configured";
        // Only the build folder itself counts; a folder whose name merely starts the same does
        // not.
        QTest::newRow("a folder named like the build") << "build-other/mavu" << true << "prefix"
                                                       << "configured";
        // Even inside the build folder, a missing source resources folder falls through to the
        // configured path.
        QTest::newRow("the build's program without its source") << "build/mavu" << false << "prefix"
                                                                << "configured";
    }

    void theSourceResourcesServeOnlyAProgramInItsBuildFolder()
    {
        QFETCH(QString, executable);
        QFETCH(bool, sourceExists);
        QFETCH(QString, installedTree);
        QFETCH(QString, expected);
        QTemporaryDir root;
        writeFile(root.filePath(executable), "program");
        if (sourceExists)
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("source/resources"))));
        QVERIFY(QDir().mkpath(root.filePath(installedTree + QStringLiteral("/share/mavu"))));
        const QString source = root.filePath(QStringLiteral("source/resources"));
        const QString configured = QStringLiteral("/nowhere/share/mavu");
        // The arguments are the executable, the build folder, the source resources, the installed
        // path relative to the executable's folder, and the configured fallback.
        const QString found = Bundle::resourcePathFor(root.filePath(executable), root.filePath(QStringLiteral("build")),
            source, QStringLiteral("../share/mavu"), configured);
        // An installed tree is compared against its canonical path, with links and ".." resolved.
        if (expected == QLatin1String("source"))
            QCOMPARE(found, source);
        else if (expected == QLatin1String("configured"))
            QCOMPARE(found, configured);
        else
            QCOMPARE(found, QFileInfo(root.filePath(expected + QStringLiteral("/share/mavu"))).canonicalFilePath());
    }

    // Every image the kit names is our own artwork, with the template flag its users expect.
    void namedImagesOfTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isTemplate");
        QTest::newRow("DefaultAppIcon") << "DefaultAppIcon" << false;
        QTest::newRow("CategoryDefault") << "CategoryDefault" << true;
        QTest::newRow("CategorySpecial") << "CategorySpecial" << true;
        QTest::newRow("CategoryRunningApps") << "CategoryRunningApps" << true;
        QTest::newRow("MavuIcon") << "MavuIcon" << false;
        QTest::newRow("LabelWebApp") << "LabelWebApp" << false;
        QTest::newRow("PrefsButton") << "PrefsButton" << true;
        QTest::newRow("NoAppsBg") << "NoAppsBg" << true;
        QTest::newRow("StarIconTemplate") << "StarIconTemplate" << true;
        QTest::newRow("TouchBarReload") << "TouchBarReload" << true;
        QTest::newRow("TouchBarTitleVisibility") << "TouchBarTitleVisibility" << true;
        QTest::newRow("TouchBarFloatTop") << "TouchBarFloatTop" << true;
        QTest::newRow("VideoButton") << "VideoButton" << false;
        QTest::newRow("MovePad") << "MovePad" << false;
    }
    void namedImagesOfTheProgram()
    {
        QFETCH(QString, name);
        QFETCH(bool, isTemplate);
        const Image image = Bundle::main().image(name);
        QVERIFY(!image.isNull());
        QVERIFY(!image.size().isEmpty());
        QCOMPARE(image.isTemplate(), isTemplate);
        // It draws something, and not a filled square.
        const QImage px = image.toQImage(QSize(64, 64));
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                covered += px.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        // Coverage must exceed a tenth of the 4096 pixels (at least 410) yet stay below all of
        // them, so both a blank image and a filled square fail.
        QVERIFY2(covered > 64 * 64 / 10 && covered < 64 * 64, qPrintable(QString::number(covered)));
        // Asked again, it is the same image.
        QCOMPARE(Bundle::main().image(name).cacheKey(), image.cacheKey());
    }

    void imagesOfAnotherResourceFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("isTemplate");
        QTest::addColumn<QSize>("largestPixels");
        // largestPixels is the size of the biggest representation in pixels, or 0 by 0 when
        // nothing is found.
        QTest::newRow("svg") << "Square" << true << false << QSize(16, 16);
        // With Both.svg and Both.png present, the SVG wins: 16 by 16 rather than the PNG's 4 by 4.
        QTest::newRow("svg wins over png") << "Both" << true << false << QSize(16, 16);
        QTest::newRow("png with double density") << "Dot" << true << false << QSize(8, 8);
        // A name ending in Template is a template image.
        QTest::newRow("template by name") << "StarTemplate" << true << true << QSize(16, 16);
        // Listed is a template only because templates.txt names it, among a # line and blank
        // lines.
        QTest::newRow("template by index") << "Listed" << true << true << QSize(4, 4);
        QTest::newRow("missing") << "Nothing" << false << false << QSize(0, 0);
        QTest::newRow("not an image") << "Broken" << false << false << QSize(0, 0);
        // A name with a path step cannot reach Outside.png above the Images folder.
        QTest::newRow("path in name") << "../Outside" << false << false << QSize(0, 0);
    }
    void imagesOfAnotherResourceFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(bool, isTemplate);
        QFETCH(QSize, largestPixels);
        QTemporaryDir dir;
        const QString images = dir.filePath(QStringLiteral("res/Images/"));
        writeFile(images + QStringLiteral("Square.svg"), squareSvg);
        writeFile(images + QStringLiteral("Both.svg"), squareSvg);
        writeFile(images + QStringLiteral("Both.png"), pngOf(4, Qt::red));
        writeFile(images + QStringLiteral("Dot.png"), pngOf(4, Qt::red));
        writeFile(images + QStringLiteral("Dot@2x.png"), pngOf(8, Qt::red));
        writeFile(images + QStringLiteral("StarTemplate.svg"), squareSvg);
        writeFile(images + QStringLiteral("Listed.png"), pngOf(4, Qt::black));
        writeFile(images + QStringLiteral("Broken.png"), "no picture here");
        writeFile(images + QStringLiteral("templates.txt"), "# shapes\n\nListed\n  \n");
        writeFile(dir.filePath(QStringLiteral("res/Outside.png")), pngOf(4, Qt::red));

        // The empty path gives a bundle with no resource folder until setResourcePath points it at
        // res.
        Bundle bundle(QString(), {});
        bundle.setResourcePath(dir.filePath(QStringLiteral("res")));
        const Image image = bundle.image(name);
        QCOMPARE(!image.isNull(), found);
        QCOMPARE(image.isTemplate(), isTemplate);
        QCOMPARE(image.largestPixelSize(), largestPixels);
        if (name == QLatin1String("Dot")) {
            QCOMPARE(image.size(), QSizeF(4, 4));
            QCOMPARE(image.representations().size(), 2);
        }
    }

    void resourcePathsStayBelowTheFolder()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("res/Web/home.html")), "<p>home</p>");
        writeFile(dir.filePath(QStringLiteral("secret.txt")), "no");
        Bundle bundle(dir.filePath(QStringLiteral("res")), {});
        QCOMPARE(bundle.pathForResource(QStringLiteral("Web/home.html")), dir.filePath(QStringLiteral("res/Web/home.html")));
        // Missing files give an empty string, as does any path leaving the resource folder,
        // whether by ".." or as an absolute path.
        QVERIFY(bundle.pathForResource(QStringLiteral("Web/missing.html")).isEmpty());
        QVERIFY(bundle.pathForResource(QStringLiteral("../secret.txt")).isEmpty());
        QVERIFY(bundle.pathForResource(dir.filePath(QStringLiteral("secret.txt"))).isEmpty());
        QVERIFY(bundle.pathForResource(QString()).isEmpty());
    }

    void pointingElsewhereForgetsTheImagesRead()
    {
        QTemporaryDir a, b;
        writeFile(a.filePath(QStringLiteral("Images/Pic.png")), pngOf(4, Qt::red));
        writeFile(b.filePath(QStringLiteral("Images/Pic.png")), pngOf(6, Qt::blue));
        Bundle bundle(a.path(), {});
        QCOMPARE(bundle.image(QStringLiteral("Pic")).largestPixelSize(), QSize(4, 4));
        // Changing the resource path forgets the images read, so Pic is read again from b at 6 by
        // 6 instead of the 4 by 4 read from a.
        bundle.setResourcePath(b.path());
        QCOMPARE(bundle.image(QStringLiteral("Pic")).largestPixelSize(), QSize(6, 6));
    }
};

MAVU_TEST_MAIN(TestBundle)
#include "tst_bundle.moc"
