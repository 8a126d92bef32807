// A grid item as it is drawn: the default icon until the app's own is decoded, titles as plain
// text with "Untitled", badges, dimming of missing apps (appear animation included), selection
// and drop-target plates, the title's fit in its item, the delete button's pictures and the
// launch animation.
#include "TestSupport.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/IconCache.h"
#include "grid/TitleLayoutCache.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEnterEvent>
#include <QImage>
#include <QtTest>

#include <memory>

using platform::HighlightState;
using platform::ManagedObjectContext;

namespace {

using testsupport::pngData;

// A grid showing the given apps in items of the middle size.
class Grid : public platform::CollectionViewDataSource {
public:
    // Registers the item factory before setting itself as data source and reloading, so every item
    // the reload asks for can be made under that identifier. Each item is 130 by 162, and the view
    // is 800 by 600.
    explicit Grid(QList<App*> shown)
        : apps(std::move(shown))
    {
        view.registerItemFactory(AppCollectionViewItem::Identifier, [] { return new AppCollectionViewItem; });
        platform::CollectionViewFlowLayout layout;
        layout.setItemSize(QSizeF(130, 162));
        view.setCollectionViewLayout(layout);
        view.setDataSource(this);
        view.resize(800, 600);
        view.reloadData();
    }
    // Detaches from the view before the members go, so the view never asks a half-destroyed data
    // source for items.
    ~Grid() override { view.setDataSource(nullptr); }
    // Read again on each reload, so a test can reorder `apps` and then call reloadData to show the
    // new order.
    int numberOfItems(platform::CollectionView*) override { return int(apps.size()); }
    // The static_cast holds because the factory registered under this identifier builds
    // AppCollectionViewItem. Each item is configured with its app, 11 (the title point size that
    // the title tests match) and true.
    platform::CollectionViewItem* itemForIndex(platform::CollectionView* grid, int index) override
    {
        auto* item = static_cast<AppCollectionViewItem*>(grid->makeItem(AppCollectionViewItem::Identifier, index));
        item->configure(apps.at(index), 11, true);
        return item;
    }
    // Lays out pending changes first, so the item returned reflects the latest reload, icon size
    // or show.
    AppCollectionViewItem* item(int index)
    {
        view.layoutIfNeeded();
        return static_cast<AppCollectionViewItem*>(view.itemAtIndex(index));
    }

    // The items' apps, in item order. They live in the test's context and are not owned here.
    QList<App*> apps;
    AppCollectionView view;
};

// The item as it shows over a background of `background` (its own is see-through).
QImage shownOn(AppCollectionViewItem* item, QColor background)
{
    // The render leaves out DrawWindowBackground, so wherever the item paints nothing, the fill
    // colour shows. Two renders on the same colour differ only in what the item itself draws.
    QImage shown(item->size(), QImage::Format_ARGB32);
    shown.fill(background);
    item->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    return shown;
}

// Whether the item shows a plate of colour where, plain, the background shows through: just
// inside its left edge, half-way down.
bool showsPlate(const QImage& shown, const QImage& plain)
{
    // One pixel is enough. For an item 162 high it is (3, 81), left of the icon and title, where
    // only a plate can paint.
    const QPoint inside(3, shown.height() / 2);
    return shown.pixelColor(inside) != plain.pixelColor(inside);
}

// iconRect is in logical pixels and the grab is in physical ones, so the centre is scaled by the
// device pixel ratio. At a ratio of 2, a centre at (65, 50) reads pixel (130, 100).
QColor colorAtIconCentre(AppCollectionViewItem* item)
{
    const QImage shot = item->grab().toImage();
    return shot.pixelColor(item->iconRect().center() * shot.devicePixelRatio());
}

} // namespace

class TestAppCollectionViewItem : public QObject {
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup, so each test function starts with no apps.
    std::unique_ptr<ManagedObjectContext> context;

    // Each app is inserted into the current context. With no icon data and available by default,
    // it shows the default icon at full opacity.
    App* newApp(const QString& title, const QString& path, const QByteArray& icon = {}, bool available = true)
    {
        App* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        app->setIcon(icon);
        app->setAvailable(available);
        return app;
    }

private Q_SLOTS:
    // Clearing the shared icon cache stops icons decoded in an earlier test from letting an item
    // skip the default icon.
    void init()
    {
        context = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        IconCache::shared().clear();
    }
    // Waits for decoding still under way before clearing. Otherwise a decode could finish after
    // the clear and leave an icon in the cache for the next test.
    void cleanup()
    {
        IconCache::shared().waitForDecoding();
        IconCache::shared().clear();
        context.reset();
    }

    // Before decoding the item shows the default icon, so the centre pixel is anything but red.
    // Once decoded, the shown icon is the icon rect scaled to physical pixels: a 64 by 64 rect at
    // a ratio of 2 needs a 128 by 128 image.
    void drawsTheDefaultIconUntilItsOwnIsDecoded()
    {
        testsupport::VirtualClock clock; // the appear animation ends at once
        App* app = newApp(QStringLiteral("Red"), QStringLiteral("/apps/red"), pngData(QSize(256, 256), Qt::red));
        App* plain = newApp(QStringLiteral("Plain"), QStringLiteral("/apps/plain"));
        Grid grid({ app, plain });
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        QVERIFY(item->showsDefaultIcon());
        // Kept so the icon-less app can be checked against the same default-icon pixel.
        const QColor before = colorAtIconCentre(item);
        QVERIFY(before != QColor(Qt::red));

        IconCache::shared().waitForDecoding();
        QVERIFY(!item->showsDefaultIcon());
        const qreal dpr = item->devicePixelRatioF();
        QCOMPARE(item->shownIcon().size(), item->iconRect().size() * dpr);
        QCOMPARE(colorAtIconCentre(item), QColor(Qt::red));

        // Without icon data the default icon stays.
        QVERIFY(grid.item(1)->showsDefaultIcon());
        QCOMPARE(colorAtIconCentre(grid.item(1)), before);

        // Shown again after reuse, the icon comes from the cache at once.
        grid.view.reloadData();
        QVERIFY(!grid.item(0)->showsDefaultIcon());
    }

    // processPendingChanges comes before reloadItems, so the reconfigured item sees the green
    // data. Until that data is decoded, the item keeps the red icon it had rather than the
    // default, then turns green after the wait.
    void anEditedIconReplacesTheOldOneWithoutFlashingTheDefault()
    {
        testsupport::VirtualClock clock;
        App* app = newApp(QStringLiteral("Red"), QStringLiteral("/apps/red"), pngData(QSize(256, 256), Qt::red));
        Grid grid({ app });
        grid.view.show();
        IconCache::shared().waitForDecoding();
        QCOMPARE(colorAtIconCentre(grid.item(0)), QColor(Qt::red));

        app->setIcon(pngData(QSize(256, 256), Qt::green));
        context->processPendingChanges();
        grid.view.reloadItems({ 0 });
        QVERIFY(!grid.item(0)->showsDefaultIcon());
        QCOMPARE(colorAtIconCentre(grid.item(0)), QColor(Qt::red));
        IconCache::shared().waitForDecoding();
        QCOMPARE(colorAtIconCentre(grid.item(0)), QColor(Qt::green));
    }

    void titlesArePlainText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a title") << QStringLiteral("Text Editor") << QStringLiteral("Text Editor");
        QTest::newRow("none") << QString() << QStringLiteral("Untitled");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("Untitled");
        QTest::newRow("markup stays text") << QStringLiteral("<b>Bold</b>") << QStringLiteral("<b>Bold</b>");
    }
    // A null title and an empty one both show "Untitled". Markup is shown letter for letter rather
    // than being rendered.
    void titlesArePlainText()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        Grid grid({ newApp(title, QStringLiteral("/apps/x")) });
        QCOMPARE(grid.item(0)->shownTitle(), shown);
    }

    void badges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("badge");
        QTest::newRow("web app") << QStringLiteral("https://example.org/") << int(AppCollectionViewItem::Badge::WebApp);
        QTest::newRow("native app") << QStringLiteral("/usr/share/applications/a.desktop") << int(AppCollectionViewItem::Badge::None);
    }
    // The badge follows the app's path: an https address gives WebApp, and a desktop file path
    // gives None.
    void badges()
    {
        QFETCH(QString, path);
        QFETCH(int, badge);
        Grid grid({ newApp(QStringLiteral("A"), path) });
        QCOMPARE(int(grid.item(0)->badge()), badge);

        // An item set up for a running app outside any grid, sized like a grid item. Given "Tray"
        // and true it carries MenuBarApp. Given an empty title and false it carries no badge and
        // shows "Untitled".
        AppCollectionViewItem running;
        running.resize(130, 162);
        running.configureRunningApp(QImage(), QStringLiteral("Tray"), true, 11, true);
        QCOMPARE(running.badge(), AppCollectionViewItem::Badge::MenuBarApp);
        running.configureRunningApp(QImage(), QString(), false, 11, true);
        QCOMPARE(running.badge(), AppCollectionViewItem::Badge::None);
        QCOMPARE(running.shownTitle(), QStringLiteral("Untitled"));
    }

    void missingAppsAreDimmed_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("canAnimate");
        QTest::addColumn<double>("opacity");
        QTest::newRow("available, appearing") << true << true << 1.0;
        QTest::newRow("missing, appearing") << false << true << 0.4;
        QTest::newRow("missing, still") << false << false << 0.4;
    }
    // setCanAnimate comes before show, so the first appearance already follows it. After 0.2
    // virtual seconds the item has settled at full scale in every row, and a missing app sits at
    // 0.4 opacity whether or not it animated.
    void missingAppsAreDimmed()
    {
        QFETCH(bool, available);
        QFETCH(bool, canAnimate);
        QFETCH(double, opacity);
        testsupport::VirtualClock clock;
        Grid grid({ newApp(QStringLiteral("A"), QStringLiteral("/apps/a"), {}, available) });
        grid.view.setCanAnimate(canAnimate);
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        clock.advance(0.2);
        QCOMPARE(item->iconOpacity(), opacity);
        QCOMPARE(item->titleOpacity(), opacity);
        QCOMPARE(item->iconAnimationScale(), 1.0);
    }

    // Selected, about to be selected or under a drag, the item shows a coloured plate around
    // its icon and title; plain, or about to be deselected, it shows none. A refresh of its look
    // keeps the plate of a selected item.
    void highlightShowsAPlate_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("plate");
        QTest::newRow("plain") << false << int(HighlightState::None) << false;
        QTest::newRow("selected") << true << int(HighlightState::None) << true;
        QTest::newRow("for selection") << false << int(HighlightState::ForSelection) << true;
        QTest::newRow("for deselection") << true << int(HighlightState::ForDeselection) << false;
        QTest::newRow("drop target") << false << int(HighlightState::AsDropTarget) << true;
    }
    // `plain` is taken before any selection, as the item with no plate. After updateView, only a
    // selected item keeps its plate. For example, the "for selection" row shows a plate at first
    // (not selected, plate expected) and none after the refresh (plate && selected is false), and
    // the drop target loses its plate the same way.
    void highlightShowsAPlate()
    {
        QFETCH(bool, selected);
        QFETCH(int, state);
        QFETCH(bool, plate);
        Grid grid({ newApp(QStringLiteral("Mail"), QStringLiteral("/apps/mail")) });
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        const QImage plain = shownOn(item, Qt::white);
        item->setSelected(selected);
        item->setHighlightState(HighlightState(state));
        QCOMPARE(showsPlate(shownOn(item, Qt::white), plain), plate);
        item->updateView();
        QCOMPARE(showsPlate(shownOn(item, Qt::white), plain), plate && selected);
    }

    // The title reads below the icon and within the item, on as many lines as its room holds:
    // one for a short title, more for a long one at the middle size, and just one at the
    // smallest size, where there is room for no more.
    void theTitleFitsItsItem_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("oneLine");
        const QString longTitle = QStringLiteral("A very long application name that wraps over many lines");
        QTest::newRow("short") << QStringLiteral("Mail") << 2 << true;
        QTest::newRow("long, middle size") << longTitle << 2 << false;
        QTest::newRow("long, smallest size") << longTitle << 0 << true;
    }
    // Step 2 is the middle icon size and step 0 the smallest. The text's height is compared with
    // one line spacing of the 11-point title font: a height of at most one spacing counts as one
    // line.
    void theTitleFitsItsItem()
    {
        QFETCH(QString, title);
        QFETCH(int, step);
        QFETCH(bool, oneLine);
        Grid grid({ newApp(title, QStringLiteral("/apps/a")) });
        grid.view.setAppIconSize(step);
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        const QColor background(255, 0, 255); // a colour no title is drawn in
        const QImage shown = shownOn(item, background);
        // The rows below the icon that hold text.
        int first = -1;
        int last = -1;
        // Each row stops at its first non-background pixel, since knowing that the row holds text
        // is all that is needed. `first` keeps the topmost such row and `last` the lowest.
        for (int y = item->iconRect().bottom() + 1; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixelColor(x, y) != background) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        QVERIFY2(first >= 0, "the title shows");
        QVERIFY(last < item->height() - 1); // not cut by the item's edge
        // The item's font at 11 points, the size every item in Grid is configured with.
        QFont font = item->font();
        font.setPointSizeF(11);
        const int lineSpacing = QFontMetrics(font).lineSpacing();
        QCOMPARE(last - first + 1 <= lineSpacing, oneLine);
    }

    // A word wider than the title's line (a web app named after its host) is never cut
    // between two letters: it breaks after a dot, or shows elided.
    void aLongWordBreaksAfterADotOrIsElided_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fits"); // the line is as wide as this text, and a pixel more
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("host name") << "mail.example.com" << "mail.example.c" << 2
                                   << QStringList{"mail.example.", "com"};
        QTest::newRow("host name, narrow") << "mail.example.com" << "example.c" << 3
                                           << QStringList{"mail.", "example.", "com"};
        QTest::newRow("host name after a word") << "Open mail.example.com" << "mail.example.c" << 3
                                                << QStringList{"Open", "mail.example.", "com"};
        QTest::newRow("one line: elided") << "mail.example.com" << "mail.example.c" << 1
                                          << QStringList{"ELIDED"};
        QTest::newRow("no dot: elided") << "Supercalifragilistic Tool" << "Supercalifr" << 3
                                        << QStringList{"ELIDED", "Tool"};
        QTest::newRow("words wrap as before") << "Text Editor Pro" << "Text Editor Pr" << 2
                                              << QStringList{"Text Editor", "Pro"};
    }
    // The line width is the advance of `fits` plus one pixel. In the first row, "mail.example.c"
    // fits but "mail.example.com" does not, so the break falls after the last dot that fits:
    // "mail.example." then "com". In the narrow row even "mail.example." is too wide, giving
    // "mail.", "example.", "com".
    void aLongWordBreaksAfterADotOrIsElided()
    {
        QFETCH(QString, title);
        QFETCH(QString, fits);
        QFETCH(int, maxLines);
        QFETCH(QStringList, lines);
        Grid grid({ newApp(title, QStringLiteral("/apps/a")) });
        // The font comes from the view for size 11, the same one the item lays its title out with,
        // so the widths measured here match the layout's.
        const QFont font = grid.view.titleFont(grid.item(0)->font(), 11);
        const int width = QFontMetrics(font).horizontalAdvance(fits) + 1;
        QStringList shown;
        for (const QStaticText& line : TitleLayoutCache::lines(title, font, width, maxLines))
            shown << line.text();
        QCOMPARE(shown.size(), lines.size());
        // "ELIDED" accepts any line that ends in an ellipsis and holds more than the ellipsis
        // alone, because where an elided line is cut depends on the font.
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i) == QLatin1String("ELIDED"))
                QVERIFY2(shown.at(i).endsWith(QChar(0x2026)) && shown.at(i).size() > 1, qPrintable(shown.at(i)));
            else
                QCOMPARE(shown.at(i), lines.at(i));
        }
    }

    // An item shown again for another app (a reload, a scroll) lays its title out anew, also
    // when its size stays the same.
    void titleFollowsTheAppShown()
    {
        // Waits until the window is exposed, so the heights are measured in the laid-out view.
        // After the swap, each item keeps its index and size but shows the other app, and its
        // title height must follow that app.
        const QString longTitle = QStringLiteral("A very long application name that wraps over many lines");
        Grid grid({ newApp(QStringLiteral("Mail"), QStringLiteral("/apps/a")), newApp(longTitle, QStringLiteral("/apps/b")) });
        grid.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
        const int oneLine = grid.item(0)->titleHeight();
        const int manyLines = grid.item(1)->titleHeight();
        QVERIFY(manyLines > oneLine);
        std::swap(grid.apps[0], grid.apps[1]);
        grid.view.reloadData();
        QCOMPARE(grid.item(0)->titleHeight(), manyLines);
        QCOMPARE(grid.item(1)->titleHeight(), oneLine);
    }

    void deleteButtonPictures_data()
    {
        QTest::addColumn<bool>("completelyRemove");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("runningApps");
        QTest::addColumn<int>("picture");
        using Image = AppCollectionViewItem::DeleteButtonImage;
        QTest::newRow("edit mode") << false << false << false << int(Image::Remove);
        QTest::newRow("complete removal") << true << false << false << int(Image::Delete);
        QTest::newRow("searching") << false << true << false << int(Image::Delete);
        QTest::newRow("running apps, complete removal") << true << false << true << int(Image::Reload);
        QTest::newRow("running apps while searching") << false << true << true << int(Image::Delete);
    }
    // The picture is read while the pointer is over the button. Traced through the rows: complete
    // removal or searching gives Delete; with running apps, complete removal gives Reload, but
    // searching still gives Delete. On leave, every row goes back to Remove.
    void deleteButtonPictures()
    {
        QFETCH(bool, completelyRemove);
        QFETCH(bool, searching);
        QFETCH(bool, runningApps);
        QFETCH(int, picture);
        Grid grid({ newApp(QStringLiteral("A"), QStringLiteral("/apps/a")) });
        grid.view.setIsSearching(searching);
        grid.view.setRunningAppCategory(runningApps);
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        int clicks = 0;
        item->setDeleteAction([&] { ++clicks; });
        item->setDeleteButtonShown(true);
        item->setCompletelyRemove(completelyRemove);
        QVERIFY(item->isDeleteButtonShown());

        QAbstractButton* button = item->deleteBtn();
        // The enter event is sent straight to the button at (5, 5), so the hover picture can be
        // tested without moving the real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(int(item->deleteButtonImage()), picture);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(item->deleteButtonImage(), AppCollectionViewItem::DeleteButtonImage::Remove);

        // A click runs the delete action exactly once.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        item->setDeleteButtonShown(false);
        QVERIFY(!item->isDeleteButtonShown());
    }

    // Under the virtual clock the launch is still going at 0.3 seconds and over by 0.4 seconds.
    void launchAnimationLetsTheIconLeaveTheItem()
    {
        testsupport::VirtualClock clock;
        Grid grid({ newApp(QStringLiteral("A"), QStringLiteral("/apps/a")) });
        grid.view.show();
        AppCollectionViewItem* item = grid.item(0);
        item->launchAnimation();
        QVERIFY(item->isLaunching());
        clock.advance(0.3);
        QVERIFY(item->isLaunching());
        clock.advance(0.1);
        QVERIFY(!item->isLaunching());
    }
};

MAVU_TEST_MAIN(TestAppCollectionViewItem)
#include "tst_appcollectionviewitem.moc"
