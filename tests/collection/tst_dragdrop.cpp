// Drag and drop on a collection window's grid: which drops are possible where, reordering an
// app by dragging it (live in the grid, one undo step in the model), what a drag out of the
// window offers other programs, a drag the grid did not complete putting the app back, the
// refusals of reordering, and applications dropped from another program being imported.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Animator.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using platform::DragOperation;
using platform::DropOperation;

Q_DECLARE_METATYPE(PasteboardContentType)
Q_DECLARE_METATYPE(platform::DragOperation)
Q_DECLARE_METATYPE(platform::DropOperation)

namespace {

// Flattens each toast now shown into "title|text|icon standard|identifier", in the order
// messages() gives them, so a test can check every toast with one QCOMPARE. When no toast shows,
// the list is empty.
QStringList toastLinesWithIdentifier()
{
    QStringList lines;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(toast->title(), toast->text(), QString::number(toast->icon().standard),
                         QString::number(toast->identifier()));
    return lines;
}

// Keeps the drag a widget starts (the platform here ends every drag at once, before a test could
// look at it otherwise). The drag is made with the widget as its parent.
class DragCatcher : public QObject {
public:
    // The filter is removed from `source` when the catcher is destroyed, so the catcher has to
    // live as long as the drag it is meant to catch.
    explicit DragCatcher(QObject* source) { source->installEventFilter(this); }
    // Returns null when no child was added, when the last child added is not a QDrag, or when that
    // child has since been deleted.
    QDrag* drag() const { return qobject_cast<QDrag*>(m_child.data()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // ChildAdded arrives while the child is still being constructed, so its type can't be
        // checked yet. The child is kept as a plain QObject and cast only when drag() is called.
        // Each new child replaces the one kept before.
        if (event->type() == QEvent::ChildAdded)
            m_child = static_cast<QChildEvent*>(event)->child(); // still being made: told apart later
        // Returning false lets the widget handle the event as it otherwise would.
        return false;
    }

private:
    // QPointer becomes null when the child is deleted, so drag() never hands out a dangling
    // pointer.
    QPointer<QObject> m_child;
};

} // namespace

class TestDragDrop : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;
    std::unique_ptr<MainWindow> window;
    // Holds the files that tests write, such as desktop entries, scripts and documents. It is made
    // once for the test object, not once per test function.
    QTemporaryDir folder;

    AppCollectionView* grid() const { return vc->appCollectionView(); }
    // The category that init creates with three apps, titled "App 0" to "App 2" in that order.
    Category* work() const { return testsupport::categoryNamed(*vc, QStringLiteral("Work")); }

    // Describes a drop from another program: there is no source, and only Copy is offered. `data`
    // may stay null for calls that look only at the grid's pasteboard content.
    platform::DraggingInfo external(const QMimeData* data = nullptr) const
    {
        platform::DraggingInfo info;
        info.mimeData = data;
        info.sourceOperations = DragOperation::Copy;
        return info;
    }
    platform::DraggingInfo internal() const
    {
        platform::DraggingInfo info;
        info.source = grid();
        // Setting the grid as the source is what makes the controller treat the drag as a
        // reordering.
        info.sourceOperations = DragOperation::Copy | DragOperation::Link; // what the grid's drags offer
        return info;
    }

    // Starts a reordering drag of the app at `index` as the grid does.
    AppCollectionViewItem* beginDrag(int index)
    {
        // The item is selected first, as a press would select it, because the controller asks
        // about the selected items.
        grid()->selectItems({ index }, platform::ScrollPosition::None);
        // Returns null wherever the controller refuses a reordering, for example in search mode,
        // in the running-apps category or while browsing versions.
        if (!vc->canDragItems(grid(), { index }, nullptr))
            return nullptr;
        // The written data is thrown away. Only whether writeItems succeeds matters here.
        QMimeData data;
        if (!vc->writeItems(grid(), { index }, &data))
            return nullptr;
        // Beginning the session hides the item's place (alpha 0), as reorderingIsOneUndoStep
        // checks.
        vc->draggingSessionWillBegin(grid(), QPoint(), { index });
        return qobject_cast<AppCollectionViewItem*>(grid()->itemAtIndex(index));
    }

    QString writeEntry(const QString& name)
    {
        // Writes the smallest application entry that names itself `name`. The path is returned
        // even if the file could not be opened, so such a failure shows up later as an import that
        // never happened.
        QFile file(folder.filePath(name + QStringLiteral(".desktop")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8());
        return file.fileName();
    }

private Q_SLOTS:
    // The order matters. The document is set on the controller before the window takes its view,
    // the categories are made, one event-loop pass runs, and then the window is sized and shown.
    // The final layout is what gives frameForItem real geometry for the tests to press and drop
    // on.
    void init()
    {
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());
        testsupport::makeCategories(*vc, { "Work:3" });
        testsupport::endEventLoopPass();
        window->resize(1200, 800);
        window->makeKeyAndOrderFront(nullptr);
        grid()->layoutIfNeeded();
    }

    void cleanup()
    {
        // Toasts and the browsing-versions flag are shared singletons. Resetting them keeps one
        // test's toasts and state out of the next test.
        platform::Toasts::shared().dismissAll();
        Utility::shared().setBrowsingVersions(false);
        // The controller goes before the window and the document. The document is released last
        // because the controller was pointing at it.
        vc.reset();
        window.reset();
        releaseController();
        document.reset();
    }

    // Each row gives a proposal (an index and Before/On) and the operation and proposal the
    // controller is expected to return. For example, an internal drag proposed Before index 3,
    // which is past the three apps, is retargeted to On index 2, the last place. Executables
    // proposed at index 9 are moved back to Before index 3, the end.
    void validateDrop_data()
    {
        QTest::addColumn<bool>("fromGrid");
        QTest::addColumn<PasteboardContentType>("content");
        // An empty state means the normal category, without searching.
        QTest::addColumn<QString>("state"); // "", "searching", "runningApps"
        QTest::addColumn<int>("index");
        QTest::addColumn<DropOperation>("operation");
        QTest::addColumn<DragOperation>("expected");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<DropOperation>("expectedOperation");
        const auto undefined = PasteboardContentType::undefined;
        const auto files = PasteboardContentType::files;
        const auto executables = PasteboardContentType::executables;
        const auto on = DropOperation::On;
        const auto before = DropOperation::Before;
        // A reordering is always answered as Move On an item: a Before proposal becomes On at the
        // same index.
        QTest::newRow("internal: a move onto the item")
            << true << undefined << "" << 1 << before << DragOperation::Move << 1 << on;
        QTest::newRow("internal past the end: the last place")
            << true << undefined << "" << 3 << before << DragOperation::Move << 2 << on;
        // The reverse of a reordering: importing executables lands between apps, so On becomes
        // Before, and the answer is Copy.
        QTest::newRow("executables between apps")
            << false << executables << "" << 1 << on << DragOperation::Copy << 1 << before;
        QTest::newRow("executables past the end: at the end")
            << false << executables << "" << 9 << before << DragOperation::Copy << 3 << before;
        // Plain files can only be dropped onto an app, so a Before proposal is refused.
        QTest::newRow("files before an app: refused")
            << false << files << "" << 1 << before << DragOperation::None << 1 << before;
        QTest::newRow("files on an app") << false << files << "" << 1 << on << DragOperation::Generic << 1 << on;
        QTest::newRow("unusable content: refused")
            << false << undefined << "" << 1 << on << DragOperation::None << 1 << on;
        QTest::newRow("search mode: files on an app")
            << false << files << "searching" << 0 << on << DragOperation::Generic << 0 << on;
        QTest::newRow("search mode: no import")
            << false << executables << "searching" << 0 << before << DragOperation::None << 0 << before;
        QTest::newRow("search mode: no reordering")
            << true << undefined << "searching" << 0 << on << DragOperation::None << 0 << on;
        QTest::newRow("running applications: nothing")
            << false << executables << "runningApps" << 0 << before << DragOperation::None << 0 << before;
    }
    // The index and the operation are passed by pointer because validateDrop may rewrite them. The
    // test compares both after the call.
    void validateDrop()
    {
        QFETCH(bool, fromGrid);
        QFETCH(PasteboardContentType, content);
        QFETCH(QString, state);
        QFETCH(int, index);
        QFETCH(DropOperation, operation);
        QFETCH(DragOperation, expected);
        QFETCH(int, expectedIndex);
        QFETCH(DropOperation, expectedOperation);
        if (state == QLatin1String("searching"))
            grid()->setIsSearching(true);
        if (state == QLatin1String("runningApps"))
            vc->setIsRunningAppsCategory(true);
        // The content type is set directly instead of coming from a drag-enter event.
        grid()->setPasteboardContent(content);
        const platform::DraggingInfo info = fromGrid ? internal() : external();
        QCOMPARE(vc->validateDrop(grid(), info, &index, &operation), expected);
        QCOMPARE(index, expectedIndex);
        QCOMPARE(operation, expectedOperation);
    }

    void reorderingIsOneUndoStep()
    {
        App* first = work()->apps().at(0);
        AppCollectionViewItem* item = beginDrag(0);
        QVERIFY(item);
        // While the drag is under way, the item's own place is shown as empty.
        QCOMPARE(platform::alphaValue(item), 0.0); // its place looks empty

        // The grid moves the item under the pointer; the model waits for the drop.
        int index = 2;
        DropOperation operation = DropOperation::Before;
        // As this proposal is validated, the grid item already moves to index 2, while the model's
        // order stays unchanged until the drop.
        QCOMPARE(vc->validateDrop(grid(), internal(), &index, &operation), DragOperation::Move);
        QCOMPARE(grid()->indexPathForItem(item), std::optional<int>(2));
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "App 1", "App 2" }));

        // Accepting the drop commits the move: App 0 goes from index 0 to the end.
        QVERIFY(vc->acceptDrop(grid(), internal(), index, operation));
        // Ending the session with Move shows the item again and clears the selection.
        vc->draggingSessionEnded(grid(), QPoint(), DragOperation::Move);
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 1", "App 2", "App 0" }));
        QCOMPARE(platform::alphaValue(item), 1.0);
        QVERIFY(grid()->selectionIndexPaths().isEmpty());
        // The undo title is read only after one event-loop pass has run.
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Move App"));
        // A single undo brings the app back to the front, so the whole drag was one undo step.
        undo->undo();
        QCOMPARE(work()->apps().at(0), first);
    }

    // Another program (a file manager taking the proposal) may copy or link the app's file, never
    // move the user's desktop entry out of its folder.
    void aDragOutOffersCopyAndLinkOnly()
    {
        DragCatcher catcher(grid());
        // frameForItem is in content coordinates. Subtracting the content offset gives a point in
        // the viewport, where mouse events are sent.
        const QPoint from = grid()->frameForItem(1).center().toPoint() - grid()->contentOffset();
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, from);
        // Moving past the start-drag distance while the button is held makes the grid start a real
        // QDrag, which the catcher keeps.
        QTest::mouseMove(grid()->viewport(), from + QPoint(QApplication::startDragDistance() + 10, 0));
        QDrag* drag = catcher.drag();
        QVERIFY(drag);
        QCOMPARE(drag->supportedActions(), Qt::CopyAction | Qt::LinkAction);
        QCOMPARE(drag->defaultAction(), Qt::CopyAction);
        // What is offered is the app's file, as a local URL.
        QCOMPARE(drag->mimeData()->urls(), QList<QUrl> { QUrl::fromLocalFile(work()->apps().at(1)->path()) });
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, from);
        // Nobody took it: the app is in its place again.
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "App 1", "App 2" }));
        // The item's place shows the app again.
        QCOMPARE(platform::alphaValue(grid()->itemAtIndex(1)), 1.0);
    }

    // None of these rows accepts the drop in the grid. Each one only reports how the session
    // ended.
    void aDragTheGridDidNotCompletePutsTheAppBack_data()
    {
        QTest::addColumn<DragOperation>("reported");
        QTest::newRow("cancelled") << DragOperation::None;
        QTest::newRow("another program reports a move") << DragOperation::Move;
        QTest::newRow("another program reports a copy") << DragOperation::Copy;
    }
    void aDragTheGridDidNotCompletePutsTheAppBack()
    {
        QFETCH(DragOperation, reported);
        AppCollectionViewItem* item = beginDrag(0);
        QVERIFY(item);
        int index = 2;
        DropOperation operation = DropOperation::Before;
        // The return value is not needed here. The call is made only to move the grid item to
        // index 2.
        vc->validateDrop(grid(), internal(), &index, &operation);
        QCOMPARE(grid()->indexPathForItem(item), std::optional<int>(2));
        // With no acceptDrop before this call, any reported operation, even Move, returns the item
        // to index 0.
        vc->draggingSessionEnded(grid(), QPoint(), reported);
        QCOMPARE(grid()->indexPathForItem(item), std::optional<int>(0));
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "App 1", "App 2" }));
        QCOMPARE(platform::alphaValue(item), 1.0);
    }

    void reorderingRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("toast");
        // The expected text follows the format of toastLinesWithIdentifier: title, text, icon
        // standard and identifier.
        QTest::newRow("search mode") << "searching"
                                     << "Search Mode|Ordering apps is not possible in search mode.|1|666";
        QTest::newRow("running applications") << "runningApps"
                                              << "Apps Ordering|Ordering apps is not possible in this category.|1|666";
        QTest::newRow("browsing versions") << "browsing"
                                           << "Apps Ordering|Ordering apps is not possible in this category.|1|666";
    }
    void reorderingRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QString, toast);
        // Any state other than the two named ones, which here means "browsing", turns on version
        // browsing.
        if (state == QLatin1String("searching"))
            grid()->setIsSearching(true);
        else if (state == QLatin1String("runningApps"))
            vc->setIsRunningAppsCategory(true);
        else
            Utility::shared().setBrowsingVersions(true);
        QVERIFY(!vc->canDragItems(grid(), { 0 }, nullptr));
        // The controller is asked twice, but only one toast is expected, because a toast that is
        // already showing isn't added again.
        QVERIFY(!vc->canDragItems(grid(), { 0 }, nullptr));
        QCOMPARE(toastLinesWithIdentifier(), QStringList { toast }); // once while it shows
    }

    void documentsDroppedWithoutAppAreRefused()
    {
        QFile file(folder.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(file.fileName()) });
        grid()->setPasteboardContent(PasteboardContentType::files);
        // The drop is accepted straight away, without the pointer first resting on the app as the
        // toast asks. It is refused, and no import starts.
        QVERIFY(!vc->acceptDrop(grid(), external(&data), 1, DropOperation::On));
        QCOMPARE(toastLinesWithIdentifier(),
            QStringList { "Open Documents|Drop documents onto an app and wait a moment to open them with it.|1|0" });
        QVERIFY(!document->importInProgress());
    }

    // A document is a document even when marked executable (as every file on a FAT or exFAT
    // stick is): dropped onto an app, it opens with that app instead of becoming one.
    void anExecutableDocumentOpensWithTheAppItIsDroppedOn()
    {
        const QString viewer = folder.filePath(QStringLiteral("viewer"));
        const QString opened = folder.filePath(QStringLiteral("viewer.args"));
        QFile script(viewer);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its arguments to a ".part" file and then renames it, so the file the
        // test waits for appears only once it is complete.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(opened).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        // Registration is switched off so that changing the app's path adds no undo step.
        undo->disableUndoRegistration();
        work()->apps().at(0)->setPath(viewer);
        undo->enableUndoRegistration();
        QFile paper(folder.filePath(QStringLiteral("paper.pdf")));
        QVERIFY(paper.open(QIODevice::WriteOnly));
        // The file starts with a PDF header, so it reads as a document and not as a program.
        paper.write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
        paper.close();
        // Marked executable for owner, group and others, the way a FAT or exFAT stick shows every
        // file.
        QVERIFY(paper.setPermissions(paper.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(paper.fileName()) });
        QWidget* target = grid()->viewport();
        const QPoint onFirst = grid()->frameForItem(0).center().toPoint() - grid()->contentOffset();
        QDragEnterEvent enter(onFirst, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Even though the file is executable, the enter event classifies it as files, not
        // executables.
        QCOMPARE(grid()->pasteboardContent(), PasteboardContentType::files);
        QDragMoveEvent move(onFirst, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QVERIFY(move.isAccepted());
        // The test clock is advanced, so the resting delay passes without any real waiting.
        clock->advance(0.8); // resting on the app selects it
        QCOMPARE(grid()->selectionIndexPaths(), QList<int>{ 0 });
        QDropEvent drop(QPointF(onFirst), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Waits up to 20 seconds for the viewer script to run and write its arguments.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 20000);
        QFile args(opened);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The viewer received exactly one argument: the dropped document's path.
        QCOMPARE(args.readAll(), paper.fileName().toUtf8() + "\n");
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "App 1", "App 2" }));
        // The store still holds three apps, so the document was not imported as an app.
        QCOMPARE(context->count(App::fetchRequest()), 3);
    }

    // The whole road of a drop from another program, through the grid's drag events.
    void droppedApplicationIsImportedWhereItFell()
    {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(writeEntry(QStringLiteral("Dropped"))) });
        QWidget* target = grid()->viewport();
        // One pixel inside the top-left corner of item 1 falls between App 0 and App 1, so the
        // drop lands before index 1.
        const QPoint between = grid()->frameForItem(1).toRect().topLeft() - grid()->contentOffset() + QPoint(1, 1);
        QDragEnterEvent enter(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A desktop entry is recognized as executables as soon as the drag enters.
        QCOMPARE(grid()->pasteboardContent(), PasteboardContentType::executables);
        QDragMoveEvent move(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(between), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // Once the drop is handled, the grid's content type is reset.
        QCOMPARE(grid()->pasteboardContent(), PasteboardContentType::undefined);
        // The import runs in the background, so the test waits for it to finish before reading the
        // titles.
        QTRY_VERIFY_WITH_TIMEOUT(!document->importInProgress(), 20000);
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "Dropped", "App 1", "App 2" }));
    }
};

MAVU_TEST_MAIN(TestDragDrop)
#include "tst_dragdrop.moc"
