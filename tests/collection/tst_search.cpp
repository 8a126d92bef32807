// Searching a collection window: what every kind of search finds over a small collection, in
// which order and under which label; the refusals of rating searches; typing to search with its
// clearing delays; leaving search mode; the special searches' repeat rules; the search for
// applications a store installed; the search label's bar.
#include "MenuRoad.h"
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/CollectionPanels.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/SearchQuery.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "inspectors/TagsTableView.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/MetadataQuery.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "ControllerTest.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

// Registers the enum with Qt's meta-type system so that QTest::addColumn<SearchMode> and QFETCH
// can carry search modes in data rows.
Q_DECLARE_METATYPE(SearchMode)

namespace {

// Key of the user default that retypeDelays maps to a clearing delay, for example 1 → 1.3 s, 2 →
// 2.0 s, 3 or no value or the string "2" → 0.8 s. init sets it to an empty QVariant so a value
// left by one test does not carry into the next.
const QString RetypeDelay = QStringLiteral("RetypeDelay");
// Fixed UTC base for the fixture dates. createdDay and modifiedDay are whole-day offsets from it,
// so the orders of the last-added and last-modified searches stay the same on every run; for
// example, createdDay 69 becomes Day0.addDays(69).
const QDateTime Day0(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// One app of the fixture. Each tag is written as "name/colour", and addApp splits it at the '/'.
// An empty category string leaves the app without a category. launch is the value the
// most-launched search ranks by.
struct FixtureEntry {
    const char* title;
    const char* path;
    QStringList tags; // "name/colour"
    int rating;
    int launch;
    bool available;
    const char* category; // "" for none
    int createdDay;
    int modifiedDay;
};

// The colour of the bar along the bottom edge of a search label's picture, by name.
QString barColourName(const QImage& shown)
{
    // Samples one pixel: the middle of the bottom row. Each colour needs more than half opacity.
    // For example, a pixel of red 50, green 220, blue 30 and alpha 255 reads as "green", while red
    // 230, green 60 and blue 20 reads as "red". Any other pixel counts as no bar.
    const QColor bar = shown.pixelColor(shown.width() / 2, shown.height() - 1);
    if (bar.alpha() > 128 && bar.green() > 200 && bar.red() < 200 && bar.blue() < 80)
        return QStringLiteral("green");
    if (bar.alpha() > 128 && bar.red() > 200 && bar.green() < 140 && bar.blue() < 80)
        return QStringLiteral("red");
    return QStringLiteral("none");
}

// Joins each toast's title and text with '|', the same "Title|Text" form used by the expected
// columns of ratingRefusals and storeAppsFromTheExportFolders.
QStringList toastTexts()
{
    QStringList lines;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        lines << toast->title() + QLatin1Char('|') + toast->text();
    return lines;
}

} // namespace

// Runs each search case against the controller vc, the object context, the undo manager undo and
// the stepped clock that ControllerTest provides. Before every test, init rebuilds the same
// seven-app collection.
class TestSearch : public testsupport::ControllerTest {
    Q_OBJECT

    QTemporaryDir exports;
    // The category current after makeCollection. Tests that end search mode compare the label and
    // the grid with it.
    Category* tools = nullptr;

    // Scans every tag for an exact, case-sensitive name match and reuses it, so "Work/3" and
    // "work/3" become two separate tags. When a name is found, the colour passed in is ignored and
    // the existing tag keeps its own colour.
    Tag* tagNamed(const QString& name, int color)
    {
        const auto tags = context->fetch<Tag>(Tag::fetchRequest());
        for (Tag* tag : *tags)
            if (tag->name() == name)
                return tag;
        Tag* tag = context->insertNew<Tag>();
        tag->setName(name);
        tag->setColor(qint16(color));
        return tag;
    }

    // Inserts one App from an entry. Its dates are offsets from Day0. A category with the entry's
    // name is looked up and created if there is none. The app is appended to it, so a category
    // lists its apps in insertion order.
    App* addApp(const FixtureEntry& a)
    {
        App* app = context->insertNew<App>();
        app->setTitle(QString::fromUtf8(a.title));
        app->setPath(QString::fromUtf8(a.path));
        app->setRating(qint16(a.rating));
        app->setLaunch(a.launch);
        app->setAvailable(a.available);
        app->setDatecreated(Day0.addDays(a.createdDay));
        app->setDatemodified(Day0.addDays(a.modifiedDay));
        for (const QString& entry : a.tags) {
            const QStringList parts = entry.split(QLatin1Char('/'));
            app->tags().add(tagNamed(parts.at(0), parts.at(1).toInt()));
        }
        // Tests only the first character, so the empty string "" leaves the app an orphan; Éditeur
        // is one.
        if (*a.category) {
            Category* category = nullptr;
            const auto categories = context->fetch<Category>(Category::fetchRequest());
            // There is no break: if two categories shared a name, the last one fetched would be
            // used.
            for (Category* c : *categories)
                if (c->name() == QLatin1String(a.category))
                    category = c;
            if (!category) {
                category = context->insertNew<Category>();
                category->setName(QString::fromUtf8(a.category));
            }
            category->apps().append(app);
        }
        return app;
    }

    // Seven apps: titles that hold "fin" at different places, a tag "final", tags differing only
    // in case, diacritics, a web app and an upper-case "HTTP" path, an orphan that is missing,
    // an app exported by a store.
    void makeCollection()
    {
        // Undo registration is off while the fixture is built, so none of these inserts are
        // recorded on the undo stack that tests may use.
        undo->disableUndoRegistration();
        // The QByteArray stays alive in this scope because the FixtureEntry below only keeps its
        // constData() pointer. Store Game's path therefore names a file inside the exports folder
        // that storeAppsFromTheExportFolders fills.
        const QByteArray storeEntry = exports.filePath(QStringLiteral("org.example.Game.desktop")).toUtf8();
        const FixtureEntry apps[] = {
            {"Finder", "/usr/share/applications/finder.desktop", {"Files/1"}, 3, 10, true, "Tools", 1, 7},
            {"Safari Finder", "https://safari.example.org", {}, 3, 7, true, "Tools", 2, 1},
            {"Mail", "/usr/share/applications/mail.desktop", {"final/2", "Work/3"}, 0, 2, true, "Tools", 3, 2},
            {"\u00C9diteur", "/opt/editeur/editeur", {"work/3"}, 5, 30, false, "", 4, 3},
            {"Web Docs", "HTTP://docs.example.org", {}, 1, 6, true, "Games", 5, 4},
            {"Store Game", storeEntry.constData(), {}, 2, 0, true, "Games", 6, 5},
            {"Chess", "/usr/share/applications/chess.desktop", {"Games/4"}, 3, 1, true, "Games", 7, 6},
        };
        for (const FixtureEntry& a : apps)
            addApp(a);
        undo->enableUndoRegistration();
        // Categories are fetched only after the inserts so that the controller sees Tools and
        // Games, and its current category can be taken as tools.
        vc->fetchCategories();
        tools = vc->currentCategory();
        testsupport::endEventLoopPass();
    }

    // Returns the controller's list in the order it holds it, or an empty list when there is none.
    // The tests compare these lists to check sort orders.
    QStringList shownTitles() const
    {
        QStringList titles;
        if (vc->apps())
            for (App* app : vc->apps()->toList())
                titles << app->title();
        return titles;
    }

    // The tools category's own apps, used to check that leaving search mode shows them again.
    QStringList categoryTitles() const
    {
        QStringList titles;
        for (App* app : tools->apps().toList())
            titles << app->title();
        return titles;
    }

    QString label() const { return vc->categoryLabel()->text(); }

    // What the bar under the typed text shows: "green" while a typed search goes on, "red" when
    // it found nothing, "none" without a typed search (or without the text shown at all).
    QString barShown() const
    {
        SearchTextField* field = vc->searchLabel();
        if (field->isHidden())
            return QStringLiteral("none");
        // Renders the field to an image, so the bar is judged from drawn pixels rather than from
        // stored state.
        return barColourName(field->grab().toImage());
    }
    bool searching() const { return vc->appCollectionView()->isSearching(); }

    // Sends one character per searchAddString call, as separate keystrokes, so the per-key rules
    // apply after each character: searching from the third character and restarting the clearing
    // timer.
    void type(const QString& text)
    {
        for (QChar c : text)
            vc->searchAddString(QString(c));
    }

private Q_SLOTS:
    // The category label follows the Categories menu.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    // Resets the retype delay before the controller is made, then builds a fresh controller and
    // collection, so every test starts from the same seven apps.
    void init()
    {
        platform::UserDefaults::standard().set(RetypeDelay, QVariant());
        makeController();
        makeCollection();
    }

    // Dismissing the toasts keeps toastTexts empty at the start of the next test, which
    // searchFindsSortsAndLabels requires.
    void cleanup()
    {
        platform::Toasts::shared().dismissAll();
        releaseController();
    }

    // Worked rows: "@wor" matches the tags "Work" and "work", and Éditeur (30 launches) comes
    // before Mail (2). byTag "work" matches only the lower-case tag. Colour 3 covers both work
    // tags. Last added follows creation days 7 down to 1, and last modified follows modification
    // days 7 down to 1.
    void searchFindsSortsAndLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("label");
        // The spaced em dash that separates a label's description from its count.
        const QString dash = QStringLiteral(" \u2014 ");
        QTest::newRow("typed: title start, title middle, tag only")
            << "fin" << SearchMode::all << QStringList{"Finder", "Safari Finder", "Mail"} << "Search" + dash + "3 Apps";
        QTest::newRow("typed: no regard to case or accents")
            << "EDI" << SearchMode::all << QStringList{"\u00C9diteur"} << "Search" + dash + "1 Apps";
        QTest::newRow("typed @: tag names only, most launched first")
            << "@wor" << SearchMode::all << QStringList{"\u00C9diteur", "Mail"} << "Search" + dash + "2 Apps";
        QTest::newRow("tags only, repeated")
            << "wor" << SearchMode::onlyTags << QStringList{"\u00C9diteur", "Mail"}
            << "Search Tag \"wor\"" + dash + "2 Apps";
        QTest::newRow("by tag: exact name") << "work" << SearchMode::byTag << QStringList{"\u00C9diteur"}
                                            << "Tag \"work\"" + dash + "1 Apps";
        QTest::newRow("typed #3") << "#3" << SearchMode::all << QStringList{"Chess", "Finder", "Safari Finder"}
                                  << "Search \u2606\u2606\u2606" + dash + "3 Apps";
        // Rating 0 draws no star, so the label has two spaces before the dash.
        QTest::newRow("typed #0: no star") << "#0" << SearchMode::all << QStringList{"Mail"} << "Search " + dash + "1 Apps";
        QTest::newRow("rating filter") << "5" << SearchMode::byRating << QStringList{"\u00C9diteur"}
                                       << "Search \u2606\u2606\u2606\u2606\u2606" + dash + "1 Apps";
        QTest::newRow("colour") << "3" << SearchMode::byColor << QStringList{"Mail", "\u00C9diteur"}
                                << "Search" + dash + "2 Apps";
        QTest::newRow("orphans") << "" << SearchMode::orphanApps << QStringList{"\u00C9diteur"} << "1 Apps without category";
        QTest::newRow("without tags") << "" << SearchMode::withoutTags
                                      << QStringList{"Safari Finder", "Store Game", "Web Docs"} << "3 Apps without Tag";
        QTest::newRow("missing files") << "" << SearchMode::fileNotFound << QStringList{"\u00C9diteur"}
                                       << "Search" + dash + "1 Apps not found";
        QTest::newRow("most launched: more than 5 launches")
            << "" << SearchMode::mostLaunched << QStringList{"\u00C9diteur", "Finder", "Safari Finder", "Web Docs"}
            << "4 Most Launched Apps";
        QTest::newRow("web apps: lower-case http only") << "" << SearchMode::webApps << QStringList{"Safari Finder"}
                                                        << "Search" + dash + "1 Web Apps";
        QTest::newRow("last added")
            << "" << SearchMode::lastAdded
            << QStringList{"Chess", "Store Game", "Web Docs", "\u00C9diteur", "Mail", "Safari Finder", "Finder"}
            << "Last Added Apps";
        QTest::newRow("last modified")
            << "" << SearchMode::lastModified
            << QStringList{"Finder", "Chess", "Store Game", "Web Docs", "\u00C9diteur", "Mail", "Safari Finder"}
            << "Last Modified Apps";
    }

    void searchFindsSortsAndLabels()
    {
        QFETCH(QString, text);
        QFETCH(SearchMode, mode);
        QFETCH(QStringList, titles);
        QFETCH(QString, label);
        vc->performSearch(text, mode);
        QVERIFY(searching());
        QCOMPARE(shownTitles(), titles);
        QCOMPARE(this->label(), label);
        // searchLastCount holds the number found only for a typed search in mode all whose text
        // does not start with '#'. For example, "fin" gives 3, while "#3", or any other mode,
        // gives -1.
        QCOMPARE(vc->searchLastCount(), text.startsWith(QLatin1Char('#')) || mode != SearchMode::all ? -1 : int(titles.size()));
        QVERIFY(toastTexts().isEmpty());
    }

    // Adds 60 orphan apps with launches 100–159 and creation and modification days 10–69.
    // Most-launched stops at 20 apps led by 159 launches, and both date searches stop at 50, the
    // newest being day 69.
    void limitsOfTheChangeAndLaunchSearches()
    {
        undo->disableUndoRegistration();
        for (int i = 0; i < 60; ++i)
            addApp({"Extra", "/extra", {}, 0, 100 + i, true, "", 10 + i, 10 + i});
        undo->enableUndoRegistration();
        vc->performSearch(QString(), SearchMode::mostLaunched);
        QCOMPARE(shownTitles().size(), 20);
        QCOMPARE(vc->apps()->at(0)->launch(), 159);
        vc->performSearch(QString(), SearchMode::lastAdded);
        QCOMPARE(shownTitles().size(), 50);
        QCOMPARE(vc->apps()->at(0)->datecreated(), Day0.addDays(69));
        vc->performSearch(QString(), SearchMode::lastModified);
        QCOMPARE(shownTitles().size(), 50);
    }

    // A tag chosen in the tags panel finds the apps of exactly that tag: "@" and "#" are read
    // only at the start of typed text.
    void aTagChosenInTheTagsPanelIsSearchedByItsWholeName_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("@") << "@home";
        QTest::newRow("#") << "#1";
    }
    void aTagChosenInTheTagsPanelIsSearchedByItsWholeName()
    {
        QFETCH(QString, tag);
        undo->disableUndoRegistration();
        // Kettle's tag is literally "@home" or "#1". Reading "@home" as a prefix would also find
        // Planner's "homework". Reading "#1" as a rating would find Planner and Web Docs, which
        // both have rating 1. Expecting Kettle alone therefore shows the whole name was used.
        addApp({ "Kettle", "/usr/share/applications/kettle.desktop", { tag + "/0" }, 0, 0, true, "Tools", 8, 8 });
        addApp({ "Planner", "/usr/share/applications/planner.desktop", { "homework/0" }, 1, 0, true, "Tools", 9, 9 });
        undo->enableUndoRegistration();
        // The window gives the controller a menu bar, which chooseInMenuBar needs to reach App ▸
        // Tags and open the tags panel.
        MainWindow window;
        window.setContentView(vc->view());
        window.setContentViewController(vc.get());
        window.resize(1000, 700);
        window.makeKeyAndOrderFront(nullptr);
        QVERIFY(testsupport::chooseInMenuBar(&window, { QStringLiteral("App"), QStringLiteral("Tags") }));
        TagsPanelViewController* panel = collectionpanels::tagsPanelViewController();
        QVERIFY(panel);
        // Index of the tag in the panel's list. It equals the list size when the tag is absent,
        // which the next check rejects.
        const int row = int(std::find_if(panel->tags().begin(), panel->tags().end(), [&](Tag* t) {
            return t->name() == tag;
        }) - panel->tags().begin());
        QVERIFY(row < panel->tags().size());
        TagsTableView* list = panel->tagsTableView();
        // Clicks the centre of the row's visual rectangle, choosing the tag the same way a pointer
        // would.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        QCOMPARE(shownTitles(), QStringList { "Kettle" });
        QCOMPARE(label(), "Tag \"" + tag + "\" \u2014 1 Apps");
        // Closes the panel window that the menu command opened.
        collectionpanels::tagsPanelWindowController()->window()->close();
    }

    void ratingRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        // Toasts are compared as "title|text". Numbers above 5 get their own message naming the
        // number, and every other text after '#' gets the message asking for a number from 0 to 5.
        const QString please = QStringLiteral("Search by Rating|Please enter a number between 0 and 5\u2026");
        QTest::newRow("7") << "#7" << "Search by Rating|Only 5 \u2B50\uFE0F, you can't search for apps with 7 stars.";
        QTest::newRow("12") << "#12" << "Search by Rating|Only 5 \u2B50\uFE0F, you can't search for apps with 12 stars.";
        QTest::newRow("letter and digit") << "#a3" << please;
        QTest::newRow("negative") << "#-1" << please;
        // U+0663 is an Arabic-Indic digit. It is refused like a letter, so only ASCII digits count
        // as a rating.
        QTest::newRow("non-ASCII digit") << "#\u0663" << please;
        QTest::newRow("nothing after #") << "#" << please;
    }

    void ratingRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, toast);
        // A refused rating search leaves search mode off, records byRating as the current mode,
        // shows one toast and keeps the grid unchanged.
        const QStringList before = shownTitles();
        vc->performSearch(text, SearchMode::all);
        QCOMPARE(toastTexts(), QStringList{toast});
        QVERIFY(!searching());
        QCOMPARE(vc->searchCurrentMode(), SearchMode::byRating);
        QCOMPARE(shownTitles(), before);
    }

    void ratingSearchWithoutNumberLeavesSearchMode()
    {
        // Enters search mode first, so the check below shows that a rating search with no number
        // leaves that mode instead of merely doing nothing.
        vc->performSearch(QStringLiteral("fin"), SearchMode::all);
        QVERIFY(searching());
        // A refresh after a rating search repeats it with the cleared typed text.
        vc->performSearch(QString(), SearchMode::byRating);
        QVERIFY(!searching());
        QCOMPARE(vc->searchCurrentMode(), SearchMode::none);
        QCOMPARE(shownTitles(), categoryTitles());
        QCOMPARE(label(), tools->name());
    }

    void firstSearchWithoutResultEntersSearchMode()
    {
        // Three characters run a search even though "zzz" finds nothing. Search mode starts with a
        // bare "Search" label and a red bar, and the grid keeps the apps shown before.
        const QStringList before = shownTitles();
        type(QStringLiteral("zzz"));
        QVERIFY(searching());
        QCOMPARE(label(), QStringLiteral("Search"));
        QCOMPARE(shownTitles(), before);
        QCOMPARE(barShown(), QStringLiteral("red"));
        // indicatorBlinks(false) is expected to count exactly one blink for this single search
        // without a result.
        QCOMPARE(vc->indicatorBlinks(false), 1);
    }

    // A collection opened from its file: what a person types into its window finds its apps,
    // accents and case aside, whether the keys come before its titles were made ready for
    // searching (half a second after the window showed, off the main thread) or after.
    void typingInACollectionOpenedFromItsFile_data()
    {
        QTest::addColumn<bool>("afterReady");
        QTest::newRow("right after it opened") << false;
        QTest::newRow("once its titles are ready") << true;
    }
    void typingInACollectionOpenedFromItsFile()
    {
        QFETCH(bool, afterReady);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Films.mavulibrary"));
        {
            platform::ManagedObjectContext written(CollectionModel::shared());
            auto* films = written.insertNew<Category>();
            films->setName(QStringLiteral("Films"));
            // For "ete", Éternel and Eternity match once the accent is ignored. "Beta" holds only
            // "eta", and "Net Era" has a space inside "et E", so both stay out.
            for (const char* title : {"Éternel", "Eternity", "Beta", "Net Era"}) {
                App* app = written.insertNew<App>();
                app->setTitle(QString::fromUtf8(title));
                films->apps().append(app);
            }
            QVERIFY(written.saveAs(file, platform::StoreType::Sqlite));
        }
        AppDelegate delegate;
        platform::Document* document = nullptr;
        delegate.documentController()->openDocumentWithContentsOfURL(
            QUrl::fromLocalFile(file), true, [&document](platform::Document* d, bool, const QString&) { document = d; });
        QVERIFY(document);
        auto* window = qobject_cast<MainWindow*>(document->firstWindow());
        QVERIFY(window);
        auto* controller = qobject_cast<ViewController*>(window->contentViewController());
        window->makeKeyAndOrderFront();
        testsupport::endEventLoopPass();
        // The spy is attached before the clock moves, so the preparation signal sent after the 0.5
        // s step is counted, exactly once.
        QSignalSpy prepared(controller->managedObjectContext(), &platform::ManagedObjectContext::textSearchPrepared);
        if (afterReady) {
            clock->advance(0.5);
            QTRY_COMPARE(prepared.count(), 1);
        }
        // Real key events go to the grid, so the keys pass through its own key handling into the
        // typing search.
        QTest::keyClicks(controller->appCollectionView(), QStringLiteral("ete"));
        QStringList found;
        for (App* app : controller->apps()->toList())
            found << app->title();
        QCOMPARE(found, QStringList({"Eternity", "Éternel"}));
        // Closes the opened document's window and lets the event loop finish so no window remains
        // for the next row.
        document->close();
        testsupport::endEventLoopPass();
    }

    // Two letters are only stored and shown, in upper case, under a green bar, with no search and
    // no appsDidChange. The third letter searches over three apps, and the fourth narrows them to
    // two, giving exactly two changes.
    void typingSearchesFromTheThirdCharacter()
    {
        QSignalSpy changes(vc.get(), &ViewController::appsDidChange);
        type(QStringLiteral("fi"));
        QCOMPARE(vc->search(), QStringLiteral("fi"));
        QCOMPARE(vc->searchLabel()->text(), QStringLiteral("FI"));
        QCOMPARE(barShown(), QStringLiteral("green"));
        QVERIFY(!searching());
        QCOMPARE(changes.size(), 0);
        type(QStringLiteral("n"));
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder", "Mail"}));
        type(QStringLiteral("d"));
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder"}));
        QCOMPARE(changes.size(), 2);
    }

    void longerTextFindsAppsChangedSinceTheLastKeystroke()
    {
        type(QStringLiteral("fin"));
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder", "Mail"}));
        // Apps added or renamed between two keystrokes are not among the last results.
        context->insertNew<App>()->setTitle(QStringLiteral("Findus"));
        // Despite its name, this holds every app; the loop renames only Chess.
        const auto chess = context->fetch<App>(App::fetchRequest());
        for (App* app : *chess)
            if (app->title() == QLatin1String("Chess"))
                app->setTitle(QStringLiteral("Blue Finder"));
        type(QStringLiteral("d"));
        // "find" searches the whole collection again, so the new Findus and the renamed Blue
        // Finder join Finder and Safari Finder, and Mail drops out because "final" lacks "find".
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Findus", "Blue Finder", "Safari Finder"}));
    }

    // "@ta" and "@tag" find the same tagged apps: the second letter spares redrawing the grid,
    // and the letters after it narrow the search all the same.
    void anUnchangedCountStillSearchesTheNextLetters()
    {
        undo->disableUndoRegistration();
        addApp({"One", "/one", {"tag1/0"}, 0, 0, true, "Tools", 8, 8});
        addApp({"Twelve", "/twelve", {"tag12/0"}, 0, 0, true, "Tools", 9, 9});
        addApp({"Two", "/two", {"tag2/0"}, 0, 0, true, "Tools", 10, 10});
        undo->enableUndoRegistration();
        AppCollectionView* grid = vc->appCollectionView();
        // The third key searches "@ta", which matches the tags tag1, tag12 and tag2.
        QTest::keyClicks(grid, QStringLiteral("@ta"));
        QCOMPARE(shownTitles().size(), 3);
        QSignalSpy changes(vc.get(), &ViewController::appsDidChange);
        const int green = vc->indicatorBlinks(true);
        QTest::keyClicks(grid, QStringLiteral("g")); // "@tag": the same three apps
        QCOMPARE(vc->indicatorBlinks(true), green + 1);
        QCOMPARE(changes.size(), 0);
        // "@tag1" keeps tag1 and tag12 because a tag name only needs to start with the text; "2"
        // then leaves tag12 alone.
        QTest::keyClicks(grid, QStringLiteral("1"));
        QCOMPARE(shownTitles(), (QStringList{"One", "Twelve"}));
        QTest::keyClicks(grid, QStringLiteral("2"));
        QCOMPARE(vc->search(), QStringLiteral("@tag12"));
        QCOMPARE(barShown(), QStringLiteral("green"));
        QCOMPARE(shownTitles(), (QStringList{"Twelve"}));
        QCOMPARE(label(), QStringLiteral("Search \u2014 1 Apps"));
    }

    void afterNoResultLettersAreShownNotSearched()
    {
        // "zzz" found nothing, so the following "q" is appended and shown under the red bar but
        // not searched.
        type(QStringLiteral("zzz"));
        type(QStringLiteral("q"));
        QCOMPARE(vc->search(), QStringLiteral("zzzq"));
        QCOMPARE(barShown(), QStringLiteral("red"));
        // The timer of the last searching keystroke still clears the text.
        clock->advance(0.81);
        QCOMPARE(vc->search(), QString());
        // The next typed search shows its own bar, not the one of the search that found nothing.
        type(QStringLiteral("fin"));
        QCOMPARE(shownTitles().size(), 3);
        QCOMPARE(barShown(), QStringLiteral("green"));
    }

    void refreshAfterTheTypedTextWasClearedKeepsTheResults()
    {
        // After 0.81 s the typed text is empty, so the refresh below passes an empty string with
        // the typed mode and must still keep the three "fin" results.
        type(QStringLiteral("fin"));
        clock->advance(0.81);
        vc->performSearch(vc->search(), vc->searchCurrentMode());
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder", "Mail"}));
        QCOMPARE(vc->indicatorBlinks(false), 1);
    }

    void typedSearchAfterSpecialSearchStartsAfresh()
    {
        // The special search finds as many apps as the typed one will.
        vc->searchForAppsWithoutTags(nullptr);
        // Three apps here and three for "fin": the same count, yet the list and the label must
        // both change to the typed search.
        QCOMPARE(shownTitles(), (QStringList{"Safari Finder", "Store Game", "Web Docs"}));
        type(QStringLiteral("fin"));
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder", "Mail"}));
        QCOMPARE(label(), QStringLiteral("Search \u2014 3 Apps"));
    }

    void typingAfterSpecialSearchWithoutResultStillSearches()
    {
        // The store search gathers no files here, so it finds nothing. searchNoResult stays false,
        // unlike after "zzz", so later typing is still searched.
        vc->performSearch(QString(), SearchMode::macAppStore); // no store apps gathered: nothing
        QVERIFY(searching());
        QVERIFY(!vc->searchNoResult());
        type(QStringLiteral("fin"));
        QCOMPARE(shownTitles(), (QStringList{"Finder", "Safari Finder", "Mail"}));
    }

    void retypeDelays_data()
    {
        // setting is the stored default. delay is the time after the last key at which the text
        // clears. A lone '@' or '#' waits 3.0 s whatever the setting, while "@w" follows the
        // setting, 1 → 1.3 s.
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("delay");
        QTest::newRow("1") << QVariant(1) << "a" << 1.3;
        QTest::newRow("2") << QVariant(2) << "a" << 2.0;
        QTest::newRow("3") << QVariant(3) << "a" << 0.8;
        QTest::newRow("missing") << QVariant() << "a" << 0.8;
        QTest::newRow("a string") << QVariant(QStringLiteral("2")) << "a" << 0.8;
        QTest::newRow("lone @") << QVariant(2) << "@" << 3.0;
        QTest::newRow("lone #") << QVariant() << "#" << 3.0;
        QTest::newRow("@ and a letter") << QVariant(1) << "@w" << 1.3;
    }

    void retypeDelays()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, typed);
        QFETCH(double, delay);
        platform::UserDefaults::standard().set(RetypeDelay, setting);
        type(typed);
        // Checks 0.05 s before and 0.05 s after the expected delay, so a delay that is too short
        // or too long both fail.
        clock->advance(delay - 0.05);
        QCOMPARE(vc->search(), typed);
        clock->advance(0.1);
        QCOMPARE(vc->search(), QString());
    }

    void pausesShorterThanTheDelayExtendTheText()
    {
        // Each 1.5 s pause is shorter than the 2 s delay, so the letters accumulate to "fin". The
        // next 2.1 s outlasts the delay and clears the text but not the results.
        platform::UserDefaults::standard().set(RetypeDelay, 2);
        type(QStringLiteral("f"));
        clock->advance(1.5);
        type(QStringLiteral("i"));
        clock->advance(1.5);
        type(QStringLiteral("n"));
        QCOMPARE(vc->search(), QStringLiteral("fin"));
        QCOMPARE(shownTitles().size(), 3);
        clock->advance(2.1);
        QCOMPARE(vc->search(), QString());
        QCOMPARE(shownTitles().size(), 3); // the results stay
    }

    void retypeDelayIsReadAgainAfterSearchModeEnds()
    {
        // The delay is taken when the typed search starts. Changing the default to 1 keeps 2.0
        // until search mode ends, after which 1 reads as 1.3.
        platform::UserDefaults::standard().set(RetypeDelay, 2);
        type(QStringLiteral("fin"));
        platform::UserDefaults::standard().set(RetypeDelay, 1);
        QCOMPARE(vc->searchRetypeDelay(), 2.0);
        vc->exitSearchMode(nullptr);
        QCOMPARE(vc->searchRetypeDelay(), 1.3);
    }

    void exitRestoresTheCategory()
    {
        // The grid does not animate during a search. Leaving search mode turns animation back on
        // and clears the text, the hidden label, the mode and the last count (-1).
        type(QStringLiteral("fin"));
        QCOMPARE(vc->appCollectionView()->canAnimate(), false);
        vc->exitSearchMode(nullptr);
        QVERIFY(!searching());
        QVERIFY(vc->appCollectionView()->canAnimate());
        QCOMPARE(vc->search(), QString());
        QVERIFY(!vc->searchLabel()->isVisible());
        QCOMPARE(vc->searchCurrentMode(), SearchMode::none);
        QCOMPARE(vc->searchLastCount(), -1);
        QCOMPARE(label(), tools->name());
        QCOMPARE(shownTitles(), categoryTitles());
    }

    void specialSearchRepeatRules()
    {
        // Orphans twice gives one change, because an identical repeat is skipped. Last modified
        // twice gives two more, because it always runs: a total of 3. Orphans after another search
        // runs again, giving 4.
        QSignalSpy changes(vc.get(), &ViewController::appsDidChange);
        vc->searchForOrphansApps(nullptr);
        vc->searchForOrphansApps(nullptr);
        QCOMPARE(changes.size(), 1);
        vc->searchForLastModifiedApps(nullptr);
        vc->searchForLastModifiedApps(nullptr);
        QCOMPARE(changes.size(), 3);
        vc->searchForOrphansApps(nullptr); // runs again after another search
        QCOMPARE(changes.size(), 4);
        QCOMPARE(label(), QStringLiteral("1 Apps without category"));
    }

    void ratingAndColourSenders()
    {
        platform::MenuItem item;
        // A menu item tagged -1 starts no rating search. Tag 3 searches rating 3 and finds Chess,
        // Finder and Safari Finder.
        item.setTag(-1);
        vc->searchByRating(&item);
        QVERIFY(!searching());
        item.setTag(3);
        vc->searchByRating(&item);
        QCOMPARE(shownTitles(), (QStringList{"Chess", "Finder", "Safari Finder"}));
        // Only a tag colour button searches by colour.
        item.setTag(3);
        vc->searchForColor(&item);
        QCOMPARE(vc->searchCurrentMode(), SearchMode::byRating);
    }

    void storeAppsFromTheExportFolders()
    {
        // Makes sure the exports folder exists before the three files are written into it.
        QDir(exports.path()).mkpath(QStringLiteral("."));
        // Two .desktop entries and a text file. The toast counts two installed apps, so notes.txt
        // is not counted, and only Game's entry matches an app path, Store Game's.
        for (const char* name : {"org.example.Game.desktop", "org.example.Other.desktop", "notes.txt"}) {
            QFile file(exports.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=X\nExec=x\n");
        }
        // The second scope names a folder that does not exist; gathering still finishes with the
        // one app found.
        vc->spotlight()->setSearchScopes({exports.path(), exports.filePath(QStringLiteral("missing"))});
        vc->searchForMacAppStoreApps(nullptr);
        QTRY_COMPARE(shownTitles(), QStringList{"Store Game"});
        QCOMPARE(label(), QStringLiteral("Flatpak and Snap \u2014 1 Apps"));
        QCOMPARE(toastTexts(), QStringList{"Flatpak and Snap Apps|1 apps found from 2 installed apps."});
        // After gathering, the query has stopped and no search subpredicates remain.
        QVERIFY(vc->searchSubpredicates().isEmpty());
        QVERIFY(!vc->spotlight()->isStarted());
    }

    void storeAppsQueryAnswersOnlyItsLatestStart()
    {
        platform::MetadataQuery query;
        query.setSearchScopes({exports.path()});
        QSignalSpy finished(&query, &platform::MetadataQuery::didFinishGathering);
        QVERIFY(query.start());
        // A second start while running returns false. After stop, a new start returns true, and
        // only one didFinishGathering arrives, even after another event-loop pass.
        QVERIFY(!query.start());
        query.stop();
        QVERIFY(query.start());
        QTRY_COMPARE(finished.size(), 1);
        testsupport::endEventLoopPass();
        QCOMPARE(finished.size(), 1);
    }

    void defaultStoreFoldersFollowTheDataFolders()
    {
        // The first folder is built from XDG_DATA_HOME plus the Flatpak exports path, and the Snap
        // desktop folder is also among the folders.
        const QStringList folders = platform::MetadataQuery::storeApplicationFolders();
        QCOMPARE(folders.first(), qEnvironmentVariable("XDG_DATA_HOME") + "/flatpak/exports/share/applications");
        QVERIFY(folders.contains(QStringLiteral("/var/lib/snapd/desktop/applications")));
    }

    // The bar shows as soon as the state is set, without another change of the text, along the
    // bottom edge and short of the sides; the text stays clear of it.
    void searchLabelBar_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("bar");
        QTest::newRow("typing") << 1 << "green";
        QTest::newRow("no result") << -1 << "red";
        QTest::newRow("idle") << 0 << "none";
        QTest::newRow("other") << 2 << "none";
    }

    void searchLabelBar()
    {
        QFETCH(int, state);
        QFETCH(QString, bar);
        // A 120×24 field, so x = 60 is the middle and y = 23 is the bottom row. State 1 draws
        // green, -1 draws red, and 0 or 2 draw no bar.
        SearchTextField field;
        field.resize(120, 24);
        field.showText(QStringLiteral("ABC"));
        field.setState(state);
        const QImage shown = field.grab().toImage();
        QCOMPARE(barColourName(shown), bar);
        if (bar == QLatin1String("none"))
            return;
        // The bar fills rows 22 and 23 but not row 20, and is absent at x = 0 and x = 119.
        const QColor colour = shown.pixelColor(60, 23);
        QCOMPARE(shown.pixelColor(60, 22), colour); // two points high
        QVERIFY(shown.pixelColor(60, 20) != colour);
        QVERIFY(shown.pixelColor(0, 23) != colour); // short of each side
        QVERIFY(shown.pixelColor(119, 23) != colour);
    }
};

MAVU_TEST_MAIN(TestSearch)
#include "tst_search.moc"
