// Apps and tags of a collection window: placing apps in the current category, adding and
// removing them, web apps with their toasts, tags, and book-keeping writes that leave the undo
// history alone.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/core/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/dialog/Toasts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "ControllerTest.h"
#include "TestMain.h"

#include <QtTest>
#include <limits>

using platform::ManagedObjectContext;

namespace {

// Titles joined by single spaces, the form of the table's columns, such as "B C D A".
QString titles(const QList<App*>& apps)
{
    QStringList out;
    for (App* a : apps)
        out << a->title();
    return out.join(QLatin1Char(' '));
}

// Texts of the shown toasts in their order, used to compare whole toast lists.
QStringList toastTexts()
{
    QStringList out;
    for (platform::Toast* t : platform::Toasts::shared().messages())
        out << t->text();
    return out;
}

} // namespace

// Category made by setUpWork; tests that call it use it as the current category.
class TestViewControllerData : public testsupport::ControllerTest {
    Q_OBJECT

    Category* work = nullptr;

    // Ends the event-loop pass, so the edits so far form one undo step and deferred toasts appear.
    void step() { testsupport::endEventLoopPass(); }

    // Inserts an app with registration as it stands. The path is "/apps/" followed by the title,
    // so each title has its own path.
    App* app(const QString& title)
    {
        App* a = context->insertNew<App>();
        a->setTitle(title);
        a->setPath(QStringLiteral("/apps/") + title);
        return a;
    }

    // The category "Work" made current, holding apps with the given titles, and nothing to undo.
    void setUpWork(const QStringList& appTitles)
    {
        // Registration is off around creation, so neither the category nor its apps leave an undo
        // step.
        undo->disableUndoRegistration();
        work = context->insertNew<Category>();
        work->setName(QStringLiteral("Work"));
        for (const QString& t : appTitles)
            work->apps().append(app(t));
        undo->enableUndoRegistration();
        // The category is made current and then refreshed, so the shown apps are the category's
        // apps.
        vc->setCurrentCategory(work);
        vc->refreshAppsForCurrentCategory();
    }

    // Exact title match. Returns the first app found, or nullptr when there is none.
    App* byTitle(const QString& title)
    {
        platform::FetchRequest r = App::fetchRequest();
        r.predicate = platform::Predicate::compare(QStringLiteral("title"), platform::Predicate::Equal, title);
        const auto found = context->fetch<App>(r);
        return found && !found->isEmpty() ? found->first() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        makeController(false);
    }

    // Toasts are dismissed before the controller is released, so no message reaches the next
    // test's toast checks.
    void cleanup()
    {
        platform::Toasts::shared().dismissAll();
        releaseController();
        work = nullptr;
    }

    // A negative index or one past the end appends. Listed apps that are already known are moved,
    // and unknown ones are inserted. Moving A and B to index 3 gives "C D B A", the listed order
    // reversed, while appending X and Y at -1 keeps "X Y".
    void insertApps_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("list"); // titles; unknown titles are new apps
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("undoTitle");
        const QStringList abcd{"A", "B", "C", "D"};
        QTest::newRow("move to the end") << abcd << QStringList{"A"} << 3 << "B C D A" << "Undo Move App";
        QTest::newRow("move past the end") << abcd << QStringList{"A"} << 99 << "B C D A" << "Undo Move App";
        QTest::newRow("move to the front") << abcd << QStringList{"C"} << 0 << "C A B D" << "Undo Move App";
        QTest::newRow("move with negative index") << abcd << QStringList{"A"} << -1 << "B C D A" << "Undo Move App";
        QTest::newRow("move two") << abcd << QStringList{"A", "B"} << 3 << "C D B A" << "Undo Move App";
        QTest::newRow("insert two") << abcd << QStringList{"X", "Y"} << 1 << "A X Y B C D" << "Undo Add App";
        QTest::newRow("append two") << abcd << QStringList{"X", "Y"} << -1 << "A B C D X Y" << "Undo Add App";
        QTest::newRow("insert past the end") << abcd << QStringList{"X"} << 7 << "A B C D X" << "Undo Add App";
        QTest::newRow("other negative index") << abcd << QStringList{"X"} << -5 << "A B C D X" << "Undo Add App";
        QTest::newRow("empty category") << QStringList{} << QStringList{"X"} << 5 << "X" << "Undo Add App";
        // The name of the first app of the list is the one left.
        QTest::newRow("new then known") << abcd << QStringList{"X", "D"} << 0 << "X D A B C" << "Undo Add App";
        QTest::newRow("known then new") << abcd << QStringList{"D", "X"} << 0 << "D X A B C" << "Undo Move App";
        // An empty list changes nothing and leaves no step, so the title stays "Undo".
        QTest::newRow("empty list") << abcd << QStringList{} << 0 << "A B C D" << "Undo";
    }

    void insertApps()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, list);
        QFETCH(int, index);
        QFETCH(QString, after);
        QFETCH(QString, undoTitle);
        setUpWork(before);
        undo->disableUndoRegistration();
        QList<App*> apps;
        for (const QString& t : list)
            apps << (byTitle(t) ? byTitle(t) : app(t));
        undo->enableUndoRegistration();

        vc->insertApps(apps, index);
        QCOMPARE(titles(work->apps().toList()), after);
        QCOMPARE(titles(vc->apps()->toList()), after); // the shown apps are the category's
        step();
        QCOMPARE(undo->undoMenuItemTitle(), undoTitle);
        // Guards the empty-list row, where nothing was registered.
        if (undo->canUndo()) {
            undo->undo();
            // A single undo restores the whole previous order.
            QCOMPARE(titles(work->apps().toList()), before.join(QLatin1Char(' ')));
        }
    }

    void insertAppsWithoutCurrentCategoryDoesNothing()
    {
        App* x = app(QStringLiteral("X"));
        step();
        // Clears the step of making X, so any step afterwards would come from insertApps.
        undo->removeAllActions();
        vc->insertApps({x}, 0);
        step();
        QVERIFY(!undo->canUndo());
    }

    // addApp returns true, appends the app after A, and stamps datemodified with the clock's
    // current time. No toast is shown.
    void addApp()
    {
        setUpWork({"A"});
        App* b = app(QStringLiteral("B"));
        step();
        undo->removeAllActions();
        // After the advance, the stamp must be the advanced time, not one set earlier.
        clock->advance(60);
        QVERIFY(vc->addApp(b, work));
        QCOMPARE(titles(work->apps().toList()), QStringLiteral("A B"));
        QCOMPARE(b->datemodified(), platform::Clock::currentDateTime());
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
        QVERIFY(platform::Toasts::shared().messages().isEmpty());
    }

    // The toast text falls back to "App" for an empty title and to "category" for an empty
    // category name.
    void addAppAlreadyThereShowsToast_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        QTest::newRow("named") << "Mail" << "Work" << "Mail already exists in Work";
        QTest::newRow("no title") << "" << "Work" << "App already exists in Work";
        QTest::newRow("no category name") << "Mail" << "" << "Mail already exists in category";
    }

    void addAppAlreadyThereShowsToast()
    {
        QFETCH(QString, title);
        QFETCH(QString, category);
        QFETCH(QString, text);
        setUpWork({"Mail"});
        App* mail = work->apps().at(0);
        mail->setTitle(title);
        work->setName(category);
        step();
        undo->removeAllActions();
        // A name is set so the test can see it cleared: the refused addApp leaves the undo action
        // name empty, whereas removing an unlisted app keeps it, as removeAndDelete shows.
        undo->setActionName(QStringLiteral("AppRenamed"));

        // Refused: false is returned and the app is not listed twice.
        QVERIFY(!vc->addApp(mail, work));
        QCOMPARE(work->apps().count(), 1);
        QCOMPARE(toastTexts(), QStringList{text});
        platform::Toast* toast = platform::Toasts::shared().messages().first();
        QVERIFY(toast->title().isEmpty());
        QVERIFY(toast->icon().isImage()); // the app's icon, else the default app icon
        QCOMPARE(undo->undoActionName(), QString());
    }

    // remove takes the app out of one category only. deleteWithApp deletes the app along with its
    // links to other categories and tags, but leaves the tag itself. Undo restores those links.
    void removeAndDelete()
    {
        setUpWork({"A", "B", "C"});
        App* b = byTitle(QStringLiteral("B"));
        Tag* tag = context->insertNew<Tag>();
        tag->setName(QStringLiteral("tools"));
        b->tags().add(tag);
        Category* other = context->insertNew<Category>();
        other->apps().append(b);
        step();
        undo->removeAllActions();

        // Not listed: nothing changes, no name is set.
        undo->setActionName(QStringLiteral("AppRenamed"));
        // A fresh category that does not hold b.
        vc->remove(b, context->insertNew<Category>());
        QCOMPARE(undo->undoActionName(), QStringLiteral("AppRenamed"));
        step();
        undo->removeAllActions();

        vc->remove(b, work);
        QCOMPARE(titles(work->apps().toList()), QStringLiteral("A C"));
        QCOMPARE(vc->apps()->count(), 2);
        QVERIFY(other->apps().contains(b));
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Remove App"));

        // Removing from a list of search results drops it from the list only.
        vc->setApps(ShownApps::ofList({byTitle(QStringLiteral("A")), b}));
        vc->deleteWithApp(b);
        QVERIFY(b->isDeleted());
        // The shown list of two drops to one.
        QCOMPARE(vc->apps()->count(), 1);
        QVERIFY(!other->apps().contains(b));
        QVERIFY(!tag->apps().contains(b));
        QVERIFY(!tag->isDeleted());
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Delete App"));
        undo->undo();
        QVERIFY(other->apps().contains(b));
        QVERIFY(tag->apps().contains(b));
    }

    // A tag needs at least two user-perceived characters. "e" plus a combining accent counts as
    // one, and so does a flag pair or a family joined by zero-width joiners. An emoji followed by
    // a letter counts as two.
    void newTag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("made");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one letter") << "a" << false;
        QTest::newRow("two letters") << "ok" << true;
        QTest::newRow("accent combined") << QString::fromUtf8("e\u0301") << false;
        QTest::newRow("two accents combined") << QString::fromUtf8("e\u0301e\u0301") << true;
        QTest::newRow("flag") << QString::fromUtf8("\U0001F1EB\U0001F1F7") << false;
        QTest::newRow("family") << QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467") << false;
        QTest::newRow("emoji and letter") << QString::fromUtf8("\U0001F600a") << true;
    }

    void newTag()
    {
        QFETCH(QString, name);
        QFETCH(bool, made);
        Tag* tag = vc->newTag(name);
        QCOMPARE(tag != nullptr, made);
        QCOMPARE(context->count(Tag::fetchRequest()), made ? 1 : 0);
        step();
        QCOMPARE(undo->undoMenuItemTitle(), made ? QStringLiteral("Undo Add Tag") : QStringLiteral("Undo"));
        if (made) {
            QCOMPARE(tag->name(), name);
            QCOMPARE(tag->color(), qint16(0));
            QVERIFY(vc->newTag(name) != tag); // every call makes a new tag
        }
    }

    // Names shorter than two characters ("a") are skipped, and a repeated name gives one tag. A
    // single undo removes both the link and the tag.
    void insertTags()
    {
        setUpWork({"Mail"});
        App* mail = work->apps().at(0);
        vc->insertTags({"a", "ok", "ok"}, mail);
        const QList<Tag*> tags = mail->tags().toList();
        QCOMPARE(tags.size(), 1); // a name given twice is one tag
        QCOMPARE(tags.at(0)->name(), QStringLiteral("ok"));
        QCOMPARE(context->count(Tag::fetchRequest()), 1);
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add Tags"));
        undo->undo();
        QCOMPARE(mail->tags().count(), 0);
        QCOMPARE(context->count(Tag::fetchRequest()), 0);

        // No name long enough, or an empty list: no tag, nothing to undo.
        for (const QStringList& names : {QStringList{"x"}, QStringList{}}) {
            vc->insertTags(names, mail);
            step();
            QCOMPARE(mail->tags().count(), 0);
            QVERIFY(!undo->canUndo());
        }
    }

    // newWebappWith makes an available web app with the given title and address, both dates set to
    // now, and a 256×256 icon when none is given. The app is appended to the current category, and
    // one grid reload and one scrubber reload are requested. The toast waits for the current event
    // to end.
    void newWebapp()
    {
        setUpWork({"A"});
        QSignalSpy reload(vc.get(), &ViewController::collectionViewReloadRequested);
        QSignalSpy scrubber(vc.get(), &ViewController::touchBarScrubberReloadRequested);
        const QString url = QStringLiteral("https://example.org/mail");
        App* web = vc->newWebappWith(QStringLiteral("Mail"), url);
        QVERIFY(web);
        QCOMPARE(web->title(), QStringLiteral("Mail"));
        QCOMPARE(web->path(), url);
        QVERIFY(web->available());
        QVERIFY(web->isWebApp());
        QCOMPARE(web->datecreated(), platform::Clock::currentDateTime());
        QCOMPARE(web->datemodified(), platform::Clock::currentDateTime());
        QCOMPARE(platform::Image::fromData(web->icon()).largestPixelSize(), QSize(256, 256));
        QCOMPARE(titles(work->apps().toList()), QStringLiteral("A Mail"));
        QCOMPARE(reload.size(), 1);
        QCOMPARE(scrubber.size(), 1);

        QVERIFY(platform::Toasts::shared().messages().isEmpty()); // after the current event
        step();
        QCOMPARE(toastTexts(),
                 QStringList{"New Web App \"Mail\" with address https://example.org/mail succesfully added!"});
        platform::Toast* toast = platform::Toasts::shared().messages().first();
        QCOMPARE(toast->title(), QStringLiteral("New Mavu Web App"));
        QCOMPARE(toast->icon().standard, platform::ToastIcon::Completed);
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
        // Dismissed, so the later toast check sees only the second message.
        platform::Toasts::shared().dismissAll();
        undo->undo();
        // Undo deletes the new app; redo brings it back into the category.
        QVERIFY(web->isDeleted());
        QCOMPARE(titles(work->apps().toList()), QStringLiteral("A"));
        undo->redo();
        QCOMPARE(titles(work->apps().toList()), QStringLiteral("A Mail"));

        // The same address again: the app found is kept as it is; it is in the category already.
        const QByteArray icon = web->icon();
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // Same address with another title and a red icon: the existing app is returned unchanged.
        // The only toast is "already exists", and no further reload is requested.
        QCOMPARE(vc->newWebappWith(QStringLiteral("Other"), url, platform::Image(red)), web);
        QCOMPARE(web->title(), QStringLiteral("Mail"));
        QCOMPARE(web->icon(), icon);
        QCOMPARE(work->apps().count(), 2);
        step();
        QCOMPARE(toastTexts(), QStringList{"Mail already exists in Work"});
        QCOMPARE(reload.size(), 1);
    }

    // An unavailable app with the same address that sits in no category joins the current one and
    // becomes available. It keeps its title, shows no toast, and makes an "Add App" step.
    void newWebappFoundElsewhereJoinsCurrentCategory()
    {
        setUpWork({});
        App* known = app(QStringLiteral("Site"));
        known->setPath(QStringLiteral("https://example.org/"));
        known->setAvailable(false);
        step();
        undo->removeAllActions();
        QSignalSpy reload(vc.get(), &ViewController::collectionViewReloadRequested);

        QCOMPARE(vc->newWebappWith(QStringLiteral("New name"), QStringLiteral("https://example.org/")), known);
        QVERIFY(known->available());
        QCOMPARE(known->title(), QStringLiteral("Site"));
        QCOMPARE(work->apps().toList(), QList<App*>{known});
        QCOMPARE(reload.size(), 1);
        step();
        QVERIFY(platform::Toasts::shared().messages().isEmpty());
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
    }

    void newAppAt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tool"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A small script made executable by its owner, so newAppAt gets a real local file.
        file.write("#!/bin/true\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

        // The title comes from the file name, an icon is made, both dates are equal, and the app
        // joins no category.
        App* made = vc->newAppAt(QUrl::fromLocalFile(path), false);
        QVERIFY(made);
        QCOMPARE(made->path(), path);
        QCOMPARE(made->title(), QStringLiteral("Tool"));
        QVERIFY(!made->icon().isEmpty());
        QCOMPARE(made->datecreated(), made->datemodified());
        QCOMPARE(made->categories().count(), 0);
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
        undo->removeAllActions();

        // Added again: the same app, title and icon kept, available, touched.
        made->setTitle(QStringLiteral("My tool"));
        made->setAvailable(false);
        const QByteArray icon = made->icon();
        step();
        undo->removeAllActions();
        clock->advance(30);
        for (bool importing : {false, true}) {
            QCOMPARE(vc->newAppAt(QUrl::fromLocalFile(path), importing), made);
            QCOMPARE(made->title(), QStringLiteral("My tool"));
            QCOMPARE(made->icon(), icon);
            QVERIFY(made->available());
            QCOMPARE(made->datemodified(), platform::Clock::currentDateTime());
            step();
            // Found while importing, the changes belong to the import's undo step; otherwise
            // they are book-keeping.
            QCOMPARE(undo->undoActionName(), importing ? QStringLiteral("AppAdded") : QString());
            // Made unavailable again, so the next pass shows newAppAt making it available.
            made->setAvailable(false);
            step();
        }
        // Adding the same path again never makes a second app.
        QCOMPARE(context->count(App::fetchRequest()), 1);
        QCOMPARE(vc->totalAppsCount(), 1);
    }

    // Launch counting, availability and updatedApp change the app without adding undo steps,
    // ignore a null app, and leave registration enabled.
    void bookKeepingLeavesNothingToUndo()
    {
        setUpWork({"Mail"});
        App* mail = work->apps().at(0);
        vc->renameApp(mail, QStringLiteral("Post"));
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Rename App"));

        vc->incrementLaunchCounterFor(mail);
        vc->setAvailability(true, mail);
        vc->updatedApp(mail);
        vc->incrementLaunchCounterFor(nullptr);
        vc->setAvailability(false, nullptr);
        vc->setLaunchCounterTo(5, nullptr);
        vc->updatedApp(nullptr);
        step();
        QVERIFY(undo->isUndoRegistrationEnabled());
        QCOMPARE(mail->launch(), 1);
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Rename App"));

        undo->undo();
        QCOMPARE(mail->title(), QStringLiteral("Mail"));
        // Undoing the rename does not undo the launch count, which was never part of the step.
        QCOMPARE(mail->launch(), 1);
        QVERIFY(mail->available());
        QVERIFY(!undo->canUndo());
    }

    // From max−1, the first increment reaches the largest qint32 and the second keeps it there
    // instead of wrapping.
    void launchCounterStopsAtItsLargestValue()
    {
        setUpWork({"Mail"});
        App* mail = work->apps().at(0);
        vc->setLaunchCounterTo(std::numeric_limits<qint32>::max() - 1, mail);
        vc->incrementLaunchCounterFor(mail);
        vc->incrementLaunchCounterFor(mail);
        QCOMPARE(mail->launch(), std::numeric_limits<qint32>::max());
    }
};

MAVU_TEST_MAIN(TestViewControllerData)
#include "tst_viewcontrollerdata.moc"
