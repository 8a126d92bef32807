// The web-app form: its button follows the texts, and it makes a web app in the current
// category only for an http or https address with a host.
#include "CollectionFixtures.h"
#include "CollectionWindowFixture.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

// Each test function gets `vc` and `context` from ControllerTest through makeController() in
// init(), and releaseController() drops them in cleanup().
class TestWebAppForm : public testsupport::ControllerTest {
    Q_OBJECT

    // The form on the screen, once App › New Web App… has opened it.
    static WebAppEditorViewController* shownForm()
    {
        // Scans every top-level widget and returns the content controller of the first visible
        // platform::Window whose controller is a WebAppEditorViewController; null when no form is
        // showing.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<platform::Window*>(top); window && window->isVisible())
                if (auto* form = qobject_cast<WebAppEditorViewController*>(window->contentViewController()))
                    return form;
        return nullptr;
    }

private Q_SLOTS:
    void init() { makeController(); }
    void cleanup() { releaseController(); }

    void addresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("made");
        QTest::newRow("https") << "Mail" << "https://mail.example.org/inbox" << true;
        QTest::newRow("http") << "Wiki" << "http://wiki.example.org" << true;
        // A two-character name is refused even with a good address, so the name's length also
        // decides.
        QTest::newRow("two characters") << "Ma" << "https://mail.example.org" << false;
        QTest::newRow("bare host") << "Mail" << "mail.example.org" << false;
        // Upper case in the scheme is accepted, while "httpx", "javascript:", a missing host and
        // "http:" with no "//" are all refused.
        QTest::newRow("capitals") << "Mail"
                                  << "HTTP://mail.example.org" << true;
        QTest::newRow("no host") << "Mail" << "https:///inbox" << false;
        QTest::newRow("http-like scheme") << "Mail" << "httpx://mail.example.org" << false;
        QTest::newRow("javascript") << "Mail" << "javascript:alert(1)" << false;
        QTest::newRow("http in the path only") << "Mail" << "http:relative/path" << false;
    }

    void addresses()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, made);
        testsupport::makeCategories(*vc, {"Work"});
        vc->setCurrentCategory(testsupport::categoryNamed(*vc, QStringLiteral("Work")));
        WebAppEditorViewController form;
        form.setViewcontroller(vc.get());
        // view() is called first so that the fields and the button exist before they are read.
        form.view();
        // With both texts empty the button starts out disabled.
        QVERIFY(!form.createButton()->isEnabled());
        form.nameTextField()->setText(name);
        form.urlTextField()->setText(address);
        QCOMPARE(form.createButton()->isEnabled(), made);
        // QPushButton::click() does nothing on a disabled button, so rows that expect no app also
        // check that the click made nothing.
        form.createButton()->click();
        Category* work = testsupport::categoryNamed(*vc, QStringLiteral("Work"));
        QCOMPARE(work->apps().count(), made ? 1 : 0);
        if (made) {
            App* app = work->apps().at(0);
            QCOMPARE(app->title(), name);
            // The stored path is compared with cleanedAddress() of the text, not with the raw
            // text.
            QCOMPARE(app->path(), WebAppEditorViewController::cleanedAddress(address));
            QVERIFY(!app->icon().isEmpty()); // the default icon
        }
    }

    void typedAndPastedTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        // Besides marking that no app is made, an empty `stored` also means the button must be
        // disabled.
        QTest::addColumn<QString>("stored"); // empty: no app made
        const QString mail = QStringLiteral("https://mail.example.org/inbox");
        // Two emoji (four UTF-16 units) and two decomposed letters (four code points) are refused
        // like "Ma", while three emoji pass, so the name is counted in visible characters.
        QTest::newRow("two emoji") << QStringLiteral("\U0001F600\U0001F4EC") << mail << ""
                                   << "";
        QTest::newRow("three emoji") << QStringLiteral("\U0001F600\U0001F4EC\U0001F4E8") << mail << "" << mail;
        QTest::newRow("two decomposed letters") << QStringLiteral("e\u0301e\u0301") << mail << ""
                                                << "";
        // Blanks at the ends are trimmed before storing, while a blank inside the path is stored
        // as "%20".
        QTest::newRow("blanks at the ends") << "Mail"
                                            << " https://mail.example.org/inbox \n"
                                            << "" << mail;
        QTest::newRow("a blank inside") << "Mail"
                                        << "https://mail.example.org/my inbox"
                                        << ""
                                        << "https://mail.example.org/my%20inbox";
        QTest::newRow("bare host") << "Mail"
                                   << "mail.example.org"
                                   << "The address must begin with http:// or https://."
                                   << "";
        QTest::newRow("no host") << "Mail"
                                 << "https:///inbox"
                                 << "The address names no host."
                                 << "";
    }

    // The texts arrive as a person pastes them.
    void typedAndPastedTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        testsupport::makeCategories(*vc, { "Work" });
        vc->setCurrentCategory(testsupport::categoryNamed(*vc, QStringLiteral("Work")));
        WebAppEditorViewController form;
        form.setViewcontroller(vc.get());
        form.view();
        // Each field receives its text as a single Ctrl+V paste from the clipboard, name first and
        // then address, instead of as typed keys.
        for (auto [field, text] :
            { std::pair { form.nameTextField(), name }, std::pair { form.urlTextField(), address } }) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(form.createButton()->isEnabled(), !stored.isEmpty());
        // The message label must be hidden exactly when no message is expected, and must show the
        // given text otherwise.
        QCOMPARE(form.addressMessage()->text(), message);
        QCOMPARE(form.addressMessage()->isHidden(), message.isEmpty());
        // A click on a disabled button makes nothing, so rows with an empty `stored` expect no
        // app.
        QTest::mouseClick(form.createButton(), Qt::LeftButton);
        Category* work = testsupport::categoryNamed(*vc, QStringLiteral("Work"));
        QCOMPARE(work->apps().count(), stored.isEmpty() ? 0 : 1);
        if (!stored.isEmpty())
            QCOMPARE(work->apps().at(0)->path(), stored);
    }

    // Schemes and host names know no case: an address typed in capitals is taken, stored in
    // lower case, and is the same web app as the one already kept in lower case.
    void anAddressTypedInCapitals()
    {
        testsupport::makeCategories(*vc, { "Work", "Home" });
        vc->setCurrentCategory(testsupport::categoryNamed(*vc, QStringLiteral("Work")));
        // Builds a new form for each call, types both texts key by key, and records whether the
        // button was enabled and the message if its label is visible (an empty string when hidden)
        // before clicking.
        const auto typeIntoTheForm = [&](const QString& name, const QString& address) {
            WebAppEditorViewController form;
            form.setViewcontroller(vc.get());
            form.view();
            QTest::keyClicks(form.nameTextField(), name);
            QTest::keyClicks(form.urlTextField(), address);
            const bool enabled = form.createButton()->isEnabled();
            const QString message = form.addressMessage()->isHidden() ? QString() : form.addressMessage()->text();
            QTest::mouseClick(form.createButton(), Qt::LeftButton);
            return std::pair { enabled, message };
        };
        QCOMPARE(typeIntoTheForm(QStringLiteral("Mail"), QStringLiteral("HTTPS://Mail.Example.ORG/Inbox?Folder=A")),
            std::pair(true, QString()));
        Category* work = testsupport::categoryNamed(*vc, QStringLiteral("Work"));
        QCOMPARE(work->apps().count(), 1);
        // Only the scheme and the host are lowered; the path and query keep their capitals
        // ("Inbox?Folder=A").
        QCOMPARE(work->apps().at(0)->path(), QStringLiteral("https://mail.example.org/Inbox?Folder=A"));

        vc->setCurrentCategory(testsupport::categoryNamed(*vc, QStringLiteral("Home")));
        // A different name and different capitals for the same address are still accepted without
        // a message.
        QCOMPARE(typeIntoTheForm(QStringLiteral("Post"), QStringLiteral("Https://MAIL.example.org/Inbox?Folder=A")),
            std::pair(true, QString()));
        // The store still holds one App, and Home now lists it, so the second entry added the
        // existing web app to Home instead of making another one.
        QCOMPARE(context->count(App::fetchRequest()), 1);
        QCOMPARE(testsupport::categoryNamed(*vc, QStringLiteral("Home"))->apps().count(), 1);
    }

    void theMenuItemOpensTheFormInFrontOfTheCollection()
    {
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); });
        QVERIFY(collection.isOpen());
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("New Web App…")));
        WebAppEditorViewController* form = shownForm();
        QVERIFY(form);
        // The form's window is compared with the collection window in both level and position.
        platform::Window* window = form->viewWindow();
        // The collection window floats above other windows; the form stays in front of it.
        QVERIFY(window->level() > collection.window()->level());
        QVERIFY(collection.window()->geometry().contains(window->geometry().center()));
        // Esc cancels it, as any dialog.
        const QPointer<platform::Window> shown(window);
        window->activateWindow();
        // The window is activated and the test waits for it, so that the Esc key reaches a focused
        // form.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(form->nameTextField(), Qt::Key_Escape);
        QTRY_VERIFY(!shown || !shown->isVisible());
    }

    // The icon well says what it is for: a frame, and a hint while it holds no picture; a picture
    // dropped on it takes the hint's place.
    void theIconWellShowsItTakesADroppedPicture()
    {
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); });
        QVERIFY(collection.isOpen());
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("New Web App…")));
        WebAppEditorViewController* form = shownForm();
        QVERIFY(form);
        QWidget* well = form->iconImageView();
        QTRY_VERIFY(well->isVisible());
        // Each pixel is compared with the well's own background colour.
        const QColor background = well->palette().color(QPalette::Window);
        const auto differs = [&](const QImage& image, const QRect& area) {
            // Counts the pixels in `area` whose lightness differs from the background by more than
            // 40.
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += std::abs(c.lightness() - background.lightness()) > 40 ? 1 : 0;
                }
            return count;
        };
        // The grab is converted to RGB32 so that pixelColor() reads opaque colours.
        const QImage empty = well->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int w = empty.width();
        const int h = empty.height();
        // The frame along each edge.
        QVERIFY(differs(empty, QRect(w / 4, 0, w / 2, 4)) > 0);
        QVERIFY(differs(empty, QRect(w / 4, h - 4, w / 2, 4)) > 0);
        QVERIFY(differs(empty, QRect(0, h / 4, 4, h / 2)) > 0);
        QVERIFY(differs(empty, QRect(w - 4, h / 4, 4, h / 2)) > 0);
        // The hint inside.
        QVERIFY(differs(empty, QRect(8, 8, w - 16, h - 16)) > 20);

        // A green picture dropped on it.
        QMimeData picture;
        QImage green(64, 64, QImage::Format_RGB32);
        green.fill(Qt::green);
        picture.setImageData(green);
        const QPoint middle = well->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(well, &enter);
        // The drop is sent only after the well has accepted the drag enter, as during a real drag.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(well, &drop);
        QVERIFY(!form->iconImageView()->image().isNull());
        const QImage filled = well->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The centre of the well now shows the dropped picture's green.
        QCOMPARE(filled.pixelColor(filled.width() / 2, filled.height() / 2), QColor(Qt::green));
        form->close(nullptr);
    }

    void theAddressIsCheckedAgainWhenMade()
    {
        WebAppEditorViewController form;
        form.setViewcontroller(vc.get());
        form.view();
        form.nameTextField()->setText(QStringLiteral("Local"));
        form.urlTextField()->setText(QStringLiteral("file:///etc/passwd"));
        // Calling makeWebApp() directly skips the button's enabled state, so only the check made
        // at creation time can refuse the file: address.
        form.makeWebApp(nullptr);
        QCOMPARE(context->count(App::fetchRequest()), 0);
    }

    void withoutItsCollectionWindowNothingHappens()
    {
        // No setViewcontroller() call is made, so the form has no collection window to add to.
        WebAppEditorViewController form;
        form.view();
        form.nameTextField()->setText(QStringLiteral("Mail"));
        form.urlTextField()->setText(QStringLiteral("https://mail.example.org"));
        form.makeWebApp(nullptr);
        QCOMPARE(context->count(App::fetchRequest()), 0);
    }
};

MAVU_TEST_MAIN(TestWebAppForm)
#include "tst_webappform.moc"
