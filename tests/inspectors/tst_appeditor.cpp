// The side bar's app editor: filled from its app, each edit under its undo name, the tags token
// field's look-ups, completions and removals, and an editor without an app.
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "inspectors/AppRatingControl.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/LinksEditorViewController.h"
#include "inspectors/TagsTokenField.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtTest>

// Each test edits the app "Mail" from init, which has three tags, plus a spare "Workshop" tag that
// is on no app. All of it is made with undo registration off, so only the test's own edits become
// undo steps.
class TestAppEditor : public testsupport::ControllerTest {
    Q_OBJECT

    EditorViewController* editor = nullptr;
    App* app = nullptr;

    // Inserts a tag into the shared context without attaching it to any app.
    Tag* tag(const QString& name)
    {
        auto* made = context->insertNew<Tag>();
        made->setName(name);
        return made;
    }

    // The token field's values read back as tag names, in the field's own order.
    QStringList tokens() const
    {
        QStringList names;
        for (const QVariant& object : editor->tokenField()->objectValue())
            names << qobject_cast<Tag*>(object.value<QObject*>())->name();
        return names;
    }

    QStringList appTags() const
    {
        QStringList names;
        for (Tag* t : app->tags().toList())
            names << t->name();
        // This sort is case-sensitive, so capitals come first and "work10" precedes "work9":
        // "Office", "Untitled", "Workshop", "work10", "work9".
        names.sort();
        return names;
    }

private Q_SLOTS:
    void init()
    {
        makeController();
        editor = vc->editorController();
        QVERIFY(editor); // the side bar holds one
        undo->disableUndoRegistration();
        app = context->insertNew<App>();
        app->setTitle(QStringLiteral("Mail"));
        app->setPath(QStringLiteral("/usr/share/applications/mail.desktop"));
        app->setRating(2);
        app->setLaunch(7);
        app->setDatecreated(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        auto* work = context->insertNew<Category>();
        work->apps().append(app);
        for (const char* name : {"work10", "Office", "work9"})
            app->tags().add(tag(QString::fromLatin1(name)));
        tag(QStringLiteral("Workshop"));
        // Pending changes are processed while registration is still off, keeping the setup out of
        // the undo stack.
        context->processPendingChanges();
        undo->enableUndoRegistration();
        // The context is given before the app. Without it the token field is not editable, as
        // withoutAnAppNothingIsShownOrEdited shows.
        editor->setManagedObjectContext(context.get());
        editor->setApp(app);
    }

    void cleanup()
    {
        editor = nullptr;
        app = nullptr;
        releaseController();
    }

    void filledFromTheApp()
    {
        QCOMPARE(editor->appNameTextField()->text(), QStringLiteral("Mail"));
        QCOMPARE(editor->appPathTextField()->text(), QStringLiteral("/usr/share/applications/mail.desktop"));
        QCOMPARE(editor->appRating()->intValue(), 2);
        QCOMPARE(editor->categoriesCountLabel()->text(), QStringLiteral("1"));
        QCOMPARE(editor->tagsCountLabel()->text(), QStringLiteral("3"));
        QCOMPARE(editor->launchCountLabel()->text(), QStringLiteral("7"));
        QVERIFY(editor->dateAddedTextField()->text().contains(QStringLiteral("2026")));
        // The field lists "work9" before "work10", comparing the digits by value, unlike appTags'
        // plain sort.
        QCOMPARE(tokens(), (QStringList{"Office", "work9", "work10"}));
        QVERIFY(editor->tagsAreEditable());

        undo->disableUndoRegistration();
        app->setTitle(QString());
        app->setPath(QString());
        undo->enableUndoRegistration();
        // After the title and path are cleared, configureEditor refills the fields, and an empty
        // value shows as "-".
        editor->configureEditor();
        QCOMPARE(editor->appNameTextField()->text(), QStringLiteral("-"));
        QCOMPARE(editor->appPathTextField()->text(), QStringLiteral("-"));
        QCOMPARE(editor->appPathTextField()->toolTip(), QStringLiteral("-"));
    }

    void editsAndTheirUndoNames_data()
    {
        // `edit` picks both the change to make and the property `read` returns. `undoName` is the
        // name the undo step must carry.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("undoName");
        QTest::newRow("rename") << 0 << "AppRenamed";
        QTest::newRow("rating") << 1 << "AppRating";
        QTest::newRow("custom icon") << 2 << "ModifyIcon";
        QTest::newRow("website") << 3 << "ChangeWebsiteURL";
        QTest::newRow("support") << 4 << "ChangeSupportURL";
    }

    void editsAndTheirUndoNames()
    {
        QFETCH(int, edit);
        QFETCH(QString, undoName);
        // Every property is read as a string, with the icon as Base64, so its value before the
        // edit and after the undo compare the same way.
        auto read = [&] {
            switch (edit) {
            case 0: return app->title();
            case 1: return QString::number(app->rating());
            case 2: return QString::fromLatin1(app->icon().toBase64());
            case 3: return app->website();
            default: return app->support();
            }
        };
        const QString before = read();
        if (edit == 0) {
            // Surrounding spaces are trimmed before the title is stored.
            editor->appNameTextField()->setText(QStringLiteral("  Post  "));
            editor->nameEditingDidEnd();
            QCOMPARE(app->title(), QStringLiteral("Post"));
        } else if (edit == 1) {
            editor->rate(4);
            QCOMPARE(app->rating(), qint16(4));
        } else if (edit == 2) {
            // A 100×50 picture is stored as a 256×256 PNG.
            editor->setCustomIcon(platform::Image::fromData(testsupport::pngData(QSize(100, 50), Qt::red)));
            const QImage stored = QImage::fromData(app->icon(), "PNG");
            QCOMPARE(stored.size(), QSize(256, 256));
        } else {
            // Cases 3 and 4 go through a links editor, whose URL is stored as typed, spaces
            // included, unlike the name.
            LinksEditorViewController links;
            links.setApp(app);
            links.setIsWebsite(edit == 3);
            links.setViewcontroller(vc.get());
            // Called for its side effect of building the view before urlTextField is used.
            links.view();
            QCOMPARE(links.urlTextField()->text(), QString());
            links.urlTextField()->setText(QStringLiteral(" https://example.org "));
            links.textDidEndEditing();
            QCOMPARE(read(), QStringLiteral(" https://example.org "));
        }
        // Every one of these edits also sets the modification date.
        QVERIFY(app->datemodified().isValid());
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), undoName);
        undo->undo();
        QCOMPARE(read(), before);
    }

    void anUnchangedNameMakesNoUndoStep()
    {
        // " Mail " trims to the current title, so nothing changes and no undo step is registered.
        editor->appNameTextField()->setText(QStringLiteral(" Mail "));
        editor->nameEditingDidEnd();
        testsupport::endEventLoopPass();
        QVERIFY(!undo->canUndo());
    }

    void aBlankNameResetsAWebAppToItsHost()
    {
        undo->disableUndoRegistration();
        app->setPath(QStringLiteral("https://www.mail.www.example.org/inbox"));
        undo->enableUndoRegistration();
        editor->appNameTextField()->setText(QStringLiteral("   "));
        editor->nameEditingDidEnd();
        QCOMPARE(app->title(), QStringLiteral("Mail.example.org"));
        QCOMPARE(editor->appNameTextField()->text(), QStringLiteral("Mail.example.org"));
    }

    void aPictureThatDoesNotDecodeChangesNothing()
    {
        const QByteArray icon = app->icon();
        QSignalSpy changed(editor->iconImageView(), &EditorIconImageView::imageChanged);
        // Rejected data emits no imageChanged, so the app's icon bytes stay as they were.
        QVERIFY(!editor->iconImageView()->acceptImageData("not a picture"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(app->icon(), icon);
    }

    void withoutAnAppNothingIsShownOrEdited()
    {
        // Detaching the app leaves "Mail" itself untouched, so the checks below show that no edit
        // reaches it.
        editor->setApp(nullptr);
        QCOMPARE(editor->appNameTextField()->text(), QString());
        QVERIFY(editor->tokenField()->objectValue().isEmpty());
        QVERIFY(!editor->appRating()->isEnabled());
        QVERIFY(editor->appNameTextField()->isReadOnly());
        QVERIFY(!editor->tagsAreEditable());
        QVERIFY(!editor->tokenField()->isEditable());
        editor->rate(5);
        editor->appNameTextField()->setText(QStringLiteral("Other"));
        editor->nameEditingDidEnd();
        QVERIFY(!editor->tagForEditingString(QStringLiteral("new")));
        QCOMPARE(app->rating(), qint16(2));
        QCOMPARE(app->title(), QStringLiteral("Mail"));
        // Without the collection's context no tag can be looked up or made either.
        editor->setApp(app);
        // With the app back but no context, tag lookup and the field's editing stay off.
        editor->setManagedObjectContext(nullptr);
        QVERIFY(!editor->tokenField()->isEditable());
        QVERIFY(!editor->tagForEditingString(QStringLiteral("new")));
    }

    void completions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        // Prefix matches ignore case and include tags the app does not have. They are listed as
        // plain strings, capitals first and "work10" before "work9"; "Office" is not a prefix
        // match.
        QTest::newRow("prefix in any case") << "WOR" << QStringList{"Workshop", "work10", "work9"};
        QTest::newRow("trimmed") << " off " << QStringList{"Office"};
        // Blank input offers nothing.
        QTest::newRow("blanks") << "   " << QStringList{};
    }

    void completions()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        // An empty optional counts as no completions.
        QCOMPARE(editor->completionsForSubstring(typed).value_or(QStringList()), offered);
    }

    void typedNamesFindOrMakeTags()
    {
        // The typed name is trimmed and matched regardless of case. "Workshop" is not on the app
        // yet, so tagsToAdd keeps it.
        Tag* existing = editor->tagForEditingString(QStringLiteral(" workshop "));
        QCOMPARE(existing->name(), QStringLiteral("Workshop")); // regardless of case
        QCOMPARE(editor->tagsToAdd({existing}).size(), 1);
        // A blank name makes a new tag called "Untitled".
        Tag* made = editor->tagForEditingString(QStringLiteral("   "));
        QCOMPARE(made->name(), QStringLiteral("Untitled"));
        editor->tagsToAdd({made});
        Tag* carried = editor->tagForEditingString(QStringLiteral("OFFICE"));
        QCOMPARE(carried->name(), QStringLiteral("Office"));
        QVERIFY(editor->tagsToAdd({carried}).isEmpty()); // already there: dropped
        QCOMPARE(appTags(), (QStringList{"Office", "Untitled", "Workshop", "work10", "work9"}));
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("TagAdded"));
    }

    void tokensTypedAndRemovedInTheField()
    {
        // tokenizePendingText turns the typed text into a new tag and attaches it to the app
        // straight away.
        editor->tokenField()->lineEdit()->setText(QStringLiteral("travel"));
        editor->tokenField()->tokenizePendingText();
        QCOMPARE(tokens(), (QStringList{"Office", "work9", "work10", "travel"}));
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("TagAdded"));
        // Removing index 0 twice drops "Office", then "work9".
        editor->tokenField()->removeTokenAt(0);
        editor->tokenField()->removeTokenAt(0);
        QCOMPARE(appTags().size(), 4); // detached only when the editing ends
        // Emitted by hand, standing in for the field's own end of editing, which is when the
        // removals are detached.
        Q_EMIT editor->tokenField()->editingDidEnd();
        QCOMPARE(appTags(), (QStringList{"travel", "work10"}));
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("TagsDeleted"));
        // One undo brings back both removed tags, so the removal was a single step.
        undo->undo();
        QCOMPARE(appTags(), (QStringList{"Office", "travel", "work10", "work9"}));
    }

    void anotherAppEndsTheEditingOfThePreviousOne()
    {
        undo->disableUndoRegistration();
        App* other = context->insertNew<App>();
        other->setTitle(QStringLiteral("Other"));
        undo->enableUndoRegistration();
        QTest::keyClicks(editor->tokenField()->lineEdit(), QStringLiteral("draft"));
        // Text still typed for the old app is turned into a tag on it when the app changes, before
        // the editor shows the new app.
        editor->setApp(other);
        QCOMPARE(appTags(), (QStringList{"Office", "draft", "work10", "work9"}));
        QVERIFY(other->tags().isEmpty());
        QVERIFY(editor->tokenField()->objectValue().isEmpty());
    }

    void aTokenTurnedBackIntoTextIsDetached()
    {
        Tag* office = app->tags().toList().first();
        // Turning a token back into text returns the tag's name and detaches the tag from the app
        // at once.
        QCOMPARE(editor->editingStringForTag(office), office->name());
        QVERIFY(!app->tags().contains(office));
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("TagDeleted"));
    }
};

MAVU_TEST_MAIN(TestAppEditor)
#include "tst_appeditor.moc"
