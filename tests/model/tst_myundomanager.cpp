// The Edit menu titles of the collection's undo action names.
#include "TestSupport.h"
#include "model/MyUndoManager.h"
#include "TestMain.h"

#include <QtTest>

class TestMyUndoManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titles_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("undoTitle");
        QTest::addColumn<QString>("redoTitle");
        // Rows are tagged by action name, except that the empty name is tagged "empty" so the row
        // still gets a readable tag.
        const auto row = [](const char* name, const char* undo, const char* redo) {
            QTest::newRow(*name ? name : "empty") << QString::fromLatin1(name) << QString::fromLatin1(undo)
                                                  << QString::fromLatin1(redo);
        };
        row("CategoryAdded", "Undo New Category", "Redo New Category");
        row("CategoryRenamed", "Undo Rename Category", "Redo Rename Category");
        row("CategoryDeleted", "Undo Delete Category", "Redo Delete Category");
        row("CategoryTypeChanged", "Undo Change Category Type", "Redo Change Category Type");
        row("CategoryIcon", "Undo Change Category Icon", "Redo Change Category Icon");
        row("AppAdded", "Undo Add App", "Redo Add App");
        row("AppRemoved", "Undo Remove App", "Redo Remove App");
        row("AppDeleted", "Undo Delete App", "Redo Delete App");
        row("AppMoved", "Undo Move App", "Redo Move App");
        row("AppRenamed", "Undo Rename App", "Redo Rename App");
        row("AppRating", "Undo Change Rating", "Redo Change Rating");
        row("ChangeWebsiteURL", "Undo Modify Website URL", "Redo Modify Website URL");
        row("ChangeSupportURL", "Undo Modify Support URL", "Redo Modify Support URL");
        row("ModifyIcon", "Undo Modify Icon", "Redo Modify Icon");
        row("TagAdded", "Undo Add Tag", "Redo Add Tag");
        row("TagRenamed", "Undo Rename Tag", "Redo Rename Tag");
        row("TagDeleted", "Undo Delete Tag", "Redo Delete Tag");
        row("TagsAdded", "Undo Add Tags", "Redo Add Tags");
        row("TagsDeleted", "Undo Delete Tags", "Redo Delete Tags");
        row("TagColor", "Undo Color Tag", "Redo Color Tag");
        // Unknown names never show: other case, near misses, the empty name.
        row("appadded", "Undo", "Redo");
        row("AppAdded ", "Undo", "Redo");
        // "Tags" matches only the start of known names such as "TagsAdded", and still gets the
        // plain titles.
        row("Tags", "Undo", "Redo");
        row("", "Undo", "Redo");
    }

    void titles()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, undoTitle);
        QFETCH(QString, redoTitle);
        MyUndoManager manager;
        // Each known name maps to a fixed pair of titles, and any other name gives the bare "Undo"
        // and "Redo".
        QCOMPARE(manager.undoMenuTitleForUndoActionName(actionName), undoTitle);
        QCOMPARE(manager.redoMenuTitleForUndoActionName(actionName), redoTitle);
    }

    void menuTitlesFollowTheSteps()
    {
        MyUndoManager manager;
        int categories = 0;
        // Each call registers its own inverse with the value it replaced. When an undo runs
        // setCategories(old), that call registers the redo. The lambda calls itself through the
        // std::function, which it captures by reference.
        std::function<void(int)> setCategories = [&](int n) {
            const int old = categories;
            categories = n;
            manager.registerUndo(&categories, [&, old] { setCategories(old); });
        };

        manager.setActionName(QStringLiteral("CategoryAdded"));
        setCategories(1);
        // The pass ends the event, which closes the undo group, so the titles are read after it.
        testsupport::endEventLoopPass();
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo New Category"));
        QCOMPARE(manager.redoMenuItemTitle(), QStringLiteral("Redo"));

        // Several operations in one event: the name set last is shown.
        manager.setActionName(QStringLiteral("TagAdded"));
        // One group holds the change to 2, and the action name is set three times; "TagsAdded",
        // set last, gives the title.
        setCategories(2);
        manager.setActionName(QStringLiteral("TagAdded"));
        manager.setActionName(QStringLiteral("TagsAdded"));
        testsupport::endEventLoopPass();
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo Add Tags"));

        // Book-keeping without registration keeps the previous titles.
        manager.disableUndoRegistration();
        // With registration off, categories becomes 3 but no group is added, so the top group is
        // still "TagsAdded".
        setCategories(3);
        manager.enableUndoRegistration();
        testsupport::endEventLoopPass();
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo Add Tags"));

        // The first undo restores 1 from the 2-group and the second restores 0 from the 1-group.
        // The unregistered 3 is overwritten by the first undo.
        manager.undo();
        manager.undo();
        QCOMPARE(categories, 0);
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo"));
        QCOMPARE(manager.redoMenuItemTitle(), QStringLiteral("Redo New Category"));
        // Redo re-applies the "New Category" group, setting categories back to 1, which leaves
        // "Add Tags" as the next redo.
        manager.redo();
        QCOMPARE(manager.undoMenuItemTitle(), QStringLiteral("Undo New Category"));
        QCOMPARE(manager.redoMenuItemTitle(), QStringLiteral("Redo Add Tags"));
    }
};

MAVU_TEST_MAIN(TestMyUndoManager)
#include "tst_myundomanager.moc"
