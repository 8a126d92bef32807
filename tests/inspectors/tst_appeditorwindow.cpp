// The side bar's app editor as a person uses it in a collection window: a dozen tags wrap in the
// token field, Return takes what the field shows, the editor follows the grid's selection and
// empties when its app is deselected or deleted, and the arrow keys and Esc act after a click on
// the editor's background.
#include "AlertResponder.h"
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/EditorView.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/TagsTokenField.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/Tag.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Animator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Mail gets exactly these twelve names, mixing a long name and a one-letter one; the dozen-tags
// test expects one token per entry, so adding a name here raises the expected count.
const QStringList mailTags { "work", "office", "a rather long tag name", "mail", "daily", "news", "todo",
    "reading list", "x", "communication", "inbox zero", "personal" };

// "Work" holds Mail (a dozen tags), Notes and Chat; the collection also has tag1, tag10 and tag2.
void collectionWithTaggedApps(platform::ManagedObjectContext& context)
{
    // Builds the data inside whatever context the fixture passes in, so each window starts from
    // the same three apps and fifteen tags.
    auto* work = context.insertNew<Category>();
    work->setName(QStringLiteral("Work"));
    for (const char* title : { "Mail", "Notes", "Chat" }) {
        App* app = context.insertNew<App>();
        app->setTitle(QString::fromLatin1(title));
        app->setPath(QStringLiteral("https://%1.example.org/").arg(QString::fromLatin1(title).toLower()));
        work->apps().append(app);
    }
    // Mail was appended first, so it sits at index 0; edit(0) in the tests below always opens
    // Mail.
    App* mail = work->apps().at(0);
    // Fifteen tags are inserted, but only the twelve from mailTags go on Mail; tag1, tag10 and
    // tag2 stay unattached and give typed "ta" or "tag" something to complete.
    for (const QString& name : mailTags + QStringList { "tag1", "tag10", "tag2" }) {
        auto* tag = context.insertNew<Tag>();
        tag->setName(name);
        if (mailTags.contains(name))
            mail->tags().add(tag);
    }
}

} // namespace

// init gives each test a fresh virtual clock and collection window, and cleanup drops the window
// before the clock, in the reverse of creation order.
class TestAppEditorWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;
    std::unique_ptr<testsupport::CollectionWindowFixture> collection;

    // These accessors walk from the view controller on every call, so they see whatever editor,
    // field and apps are current after a selection or deletion.
    ViewController* vc() const { return collection->viewController(); }
    AppCollectionView* grid() const { return vc()->appCollectionView(); }
    EditorViewController* editor() const { return vc()->editorController(); }
    TagsTokenField* field() const { return editor()->tokenField(); }
    QLineEdit* line() const { return field()->lineEdit(); }
    // The index goes into the current category's apps, so after a deletion the same index can name
    // a different app.
    App* app(int index) const { return vc()->currentCategory()->apps().at(index); }

    void clickItem(int index)
    {
        // QVERIFY here only leaves the helper; the failure is still recorded for the calling test.
        platform::CollectionViewItem* item = grid()->itemAtIndex(index);
        QVERIFY(item);
        // The item's centre is used in viewport coordinates, which is where the grid receives
        // mouse clicks.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, item->geometry().center());
        // One event loop pass lets the selection reach the editor before the caller checks it.
        testsupport::endEventLoopPass();
    }

    // Selects the app at `index` and opens the side bar from the View menu.
    void edit(int index)
    {
        clickItem(index);
        // The menu title carries the app's title, so index 0 chooses "Edit Mail".
        QVERIFY(collection->choose(QStringLiteral("View"), QStringLiteral("Edit %1").arg(app(index)->title())));
        testsupport::endEventLoopPass();
        QVERIFY(!vc()->isSidebarCollapsed());
        QCOMPARE(editor()->app(), app(index));
    }

    // Keys go where the application sends them: to an open popup (the completion list) first.
    void key(Qt::Key pressed)
    {
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : line();
        QTest::keyClick(target, pressed);
    }

    void type(const QString& text)
    {
        line()->setFocus();
        for (const QChar c : text) {
            // The popup check is repeated for each character, so the rest of a word follows a
            // completion list that opens partway through the typing.
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : line();
            QTest::keyClicks(target, QString(c));
        }
    }

    QStringList tagsOf(App* app) const
    {
        QStringList names;
        for (Tag* tag : app->tags().toList())
            names << tag->name();
        // Sorted, so the comparison does not depend on the order in which the tag set hands back
        // its members.
        names.sort();
        return names;
    }

    bool tagExists(const QString& name) const
    {
        const auto tags = collection->document()->managedObjectContext()->fetch<Tag>(Tag::fetchRequest());
        // A failed fetch gives an empty list here, so the answer is then false.
        for (Tag* tag : tags.value_or(QList<Tag*>())) {
            if (tag->name() == name)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<testsupport::VirtualClock>();
        collection = std::make_unique<testsupport::CollectionWindowFixture>(collectionWithTaggedApps);
        QVERIFY(collection->isOpen());
        // A fixed window size gives the token field a known width for the wrapping and grid checks
        // below.
        collection->window()->resize(720, 620);
        testsupport::endEventLoopPass();
    }

    void cleanup()
    {
        collection.reset();
        clock.reset();
    }

    void aDozenTagsWrapAndKeepTheirNames()
    {
        edit(0);
        // The Mail editor should hold one token view per tag.
        const QList<QWidget*> tokens = field()->tokenViews();
        QCOMPARE(tokens.size(), mailTags.size());
        QSet<int> rows;
        for (int i = 0; i < tokens.size(); ++i) {
            auto* token = qobject_cast<QLabel*>(tokens.at(i));
            // Every name whole, at its own width.
            QVERIFY2(!token->text().contains(QChar(0x2026)), qPrintable(token->text()));
            // A token narrower than its size hint would be squeezed; equal widths show none was
            // shrunk to fit a row.
            QCOMPARE(token->width(), token->sizeHint().width());
            QVERIFY(field()->rect().contains(token->geometry()));
            // Each token is checked against every earlier one, so every pair is tested exactly
            // once for overlap.
            for (int j = 0; j < i; ++j)
                QVERIFY(!token->geometry().intersects(tokens.at(j)->geometry()));
            // Distinct y positions count the rows; more than one means the twelve tokens wrapped.
            rows << token->y();
        }
        QVERIFY(rows.size() > 1);
        // Beside the wrapped tokens, the typing line keeps at least the field's minimum width and
        // overlaps none of them.
        QVERIFY(line()->width() >= TagsTokenField::minimumLineWidth);
        for (QWidget* token : tokens)
            QVERIFY(!token->geometry().intersects(line()->geometry()));

        type(QStringLiteral("ta"));
        // The typing line is in view, whatever the rows above it.
        QWidget* area = field()->parentWidget();
        // The line's rectangle is mapped into the field's parent and must lie wholly inside that
        // parent's visible rect.
        QVERIFY(area->rect().contains(QRect(line()->mapTo(area, QPoint(0, 0)), line()->size())));
        // Half a second on the virtual clock passes before the completion list is expected; the
        // test does not check it any earlier.
        clock->advance(0.5);
        QAbstractItemView* list = field()->completionList();
        QVERIFY(list->isVisible());
        // The completion list spans the full width of the token field.
        QCOMPARE(list->width(), field()->width());
    }

    void returnTakesWhatTheFieldShows_data()
    {
        // downs is the number of Down presses, shown is the line's text after them, and attached
        // is the one tag Notes should end up with.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("attached");
        QTest::newRow("an existing name, the list open") << "tag1" << 0 << "tag1"
                                                         << "tag1";
        // "ta" begins tag1, tag10 and tag2, yet with no Down press Return still attaches the typed
        // "ta" as a new name.
        QTest::newRow("a new name, prefix of others") << "ta" << 0 << "ta"
                                                      << "ta";
        // One Down press shows tag1 and two show tag10, so the list offers tag1, tag10, tag2 in
        // that order.
        QTest::newRow("the first completion chosen") << "tag" << 1 << "tag1"
                                                     << "tag1";
        QTest::newRow("the second completion chosen") << "tag" << 2 << "tag10"
                                                      << "tag10";
    }

    void returnTakesWhatTheFieldShows()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(QString, shown);
        QFETCH(QString, attached);
        // Notes, at index 1, starts with no tags, so after Return its sorted tags must be exactly
        // the single attached name.
        edit(1);
        type(typed);
        clock->advance(0.5);
        QVERIFY(field()->completionList()->isVisible());
        QVERIFY(!field()->completionList()->currentIndex().isValid()); // nothing chosen for the person
        for (int i = 0; i < downs; ++i)
            key(Qt::Key_Down);
        QCOMPARE(line()->text(), shown);
        key(Qt::Key_Return);
        QCOMPARE(tagsOf(app(1)), QStringList { attached });
        // After Return, the completion list closes and the line is cleared for the next tag.
        QVERIFY(!field()->completionList()->isVisible());
        QCOMPARE(line()->text(), QString());
    }

    void aClickOnTheGridsBackgroundEmptiesTheEditor()
    {
        edit(0);
        const QRectF content = grid()->frameForItem(grid()->numberOfItems() - 1);
        // A point 5 pixels in from the viewport's bottom-right corner; the next check makes sure
        // it is outside the last item's frame.
        const QPoint below(grid()->viewport()->width() - 5, grid()->viewport()->height() - 5);
        QVERIFY(!content.contains(below));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, below);
        testsupport::endEventLoopPass();
        QVERIFY(grid()->selectionIndexPaths().isEmpty());
        QVERIFY(!editor()->app());
        QVERIFY(field()->tokenViews().isEmpty());
        QCOMPARE(editor()->appNameTextField()->text(), QString());
        // With no app, the field accepts no tags, so typing and Return below must not create a tag
        // called "orphan".
        QVERIFY(!field()->isEditable());
        type(QStringLiteral("orphan"));
        key(Qt::Key_Return);
        QVERIFY(!tagExists(QStringLiteral("orphan")));
        // Selecting again fills it again.
        clickItem(2);
        QCOMPARE(editor()->app(), app(2));
        QCOMPARE(editor()->appNameTextField()->text(), QStringLiteral("Chat"));
    }

    void deletingTheEditedAppEmptiesTheEditor()
    {
        edit(0);
        // Instant animations keep the removal from waiting on an animation before the counts are
        // read.
        platform::Animator::setInstant(true);
        testsupport::AlertResponder confirm; // "Delete "Mail""
        QVERIFY(collection->choose(QStringLiteral("App"), QStringLiteral("Delete from Collection…")));
        clock->advance(1);
        testsupport::endEventLoopPass();
        // Exactly one alert is raised, and two apps are left afterwards, so the deletion went
        // through after that single confirmation.
        QCOMPARE(confirm.alerts().size(), 1);
        QCOMPARE(vc()->currentCategory()->apps().count(), 2);
        QVERIFY(!editor()->app());
        QCOMPARE(editor()->appNameTextField()->text(), QString());
        QVERIFY(field()->tokenViews().isEmpty());
        type(QStringLiteral("orphan"));
        key(Qt::Key_Return);
        QVERIFY(!tagExists(QStringLiteral("orphan")));
    }

    void arrowsAndEscAfterAClickOnTheBackground()
    {
        edit(0);
        EditorView* background = editor()->editorView();
        const QPoint margin(3, 3); // no control there
        // With no child widget at the margin, the click lands on the editor's own background,
        // which then has to take focus.
        QCOMPARE(background->childAt(margin), nullptr);
        QTest::mouseClick(background, Qt::LeftButton, {}, margin);
        QVERIFY(background->hasFocus());
        QTest::keyClick(background, Qt::Key_Right);
        testsupport::endEventLoopPass();
        // A single Right press moves the grid's selection from Mail at 0 to Notes at 1, and the
        // editor follows.
        QCOMPARE(grid()->selectionIndexPaths(), QList<int> { 1 }); // one app on, not two
        QCOMPARE(editor()->app(), app(1));
        QTest::keyClick(background, Qt::Key_Left);
        testsupport::endEventLoopPass();
        QCOMPARE(grid()->selectionIndexPaths(), QList<int> { 0 });
        // With the background focused, Esc collapses the side bar.
        QTest::keyClick(background, Qt::Key_Escape);
        QVERIFY(vc()->isSidebarCollapsed());
    }

    void resetButtonsShowTheTintedArrowAndThePathIsFaded()
    {
        edit(0);
        // Both reset buttons must be icon-only with a tooltip: no text, a non-null icon and a
        // tooltip that is not empty.
        for (QPushButton* button : { editor()->resetAppNameButton(), editor()->resetAppIconButton() }) {
            QVERIFY(button->text().isEmpty());
            QVERIFY(!button->icon().isNull());
            QVERIFY(!button->toolTip().isEmpty());
        }
        // The path field is faded to 0.6 opacity.
        QCOMPARE(platform::alphaValue(editor()->appPathTextField()), 0.6);
    }
};

MAVU_TEST_MAIN(TestAppEditorWindow)
#include "tst_appeditorwindow.moc"
