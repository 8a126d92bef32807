// What a person reads speaks of Linux: no menu, window, toast or alert text of the program, and
// no line of README.md or of the help pages, carries another platform's key signs (⌘ ⌥ ⇧ ⌃) or
// names a facility of that platform. The menus are walked as the program shows them (the menu
// bar of a collection window, validated as when it opens; an app's context menu; the tray menu;
// the site and size menus of a browser); windows by their widgets; toasts and alerts by the
// texts the program builds them from; README and help line by line, in any letter case.
#include "BuildInfo.h"
#include "CollectionFixtures.h"
#include "TestSupport.h"
#include "UntitledCollection.h"
#include "browser/WebsiteActions.h"
#include "browser/api/PredefinedSizes.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/Constants.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

using platform::Application;
using platform::Menu;
using platform::MenuItem;
using platform::NotificationCenter;
using platform::UserDefaults;

namespace {

// The key signs and the facility names of the other platform, as whole words.
const QRegularExpression& foreignWords()
{
    static const QRegularExpression pattern(QStringLiteral(
        "[\u2318\u2325\u21E7\u2303]|\\b(Touch Bar|Finder|Spotlight|App Store|Quick Look|AppleScript|applescript|"
        "scpt|macOS|Mac OS|OS X|Launchpad|Mission Control|Get Info|Status-Bar|Cmd|Command-|Option-|"
        "in the dock|the Dock(?! Mode))\\b"));
    return pattern;
}

// The other platform's names that remain on purpose: the identity browsers claim in their agent
// strings ("Mac OS X"), which pages read and people do not.
bool isAgentString(const QString& text)
{
    return text.startsWith(QLatin1String("Mozilla/5.0"));
}

// The same words in any letter case ("touch bar", "status-bar menu"), for prose.
const QRegularExpression& foreignWordsInProse()
{
    static const QRegularExpression pattern(foreignWords().pattern(), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

void check(const QString& where, const QString& text, const QRegularExpression& words = foreignWords())
{
    if (text.isEmpty() || isAgentString(text))
        return;
    const QRegularExpressionMatch match = words.match(text);
    QVERIFY2(!match.hasMatch(), qPrintable(where + QStringLiteral(": \"") + text + QStringLiteral("\"")));
}

// Every item of a menu and its submenus, validated as when the menu opens.
void checkMenu(const QString& where, Menu* menu)
{
    menu->update();
    for (MenuItem* item : menu->items()) {
        if (item->isSeparatorItem())
            continue;
        check(where, item->title());
        check(where, item->toolTip());
        if (item->submenu())
            checkMenu(where + QStringLiteral(" > ") + item->title(), item->submenu());
    }
}

// The string literals of a C++ source file (comments and character literals are passed over).
QStringList literalsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString code = QString::fromUtf8(file.readAll());
    QStringList literals;
    QString current;
    enum { Code, String, Char, LineComment, BlockComment } state = Code;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/')
                state = LineComment;
            else if (c == u'/' && next == u'*')
                state = BlockComment;
            else if (c == u'"')
                state = String;
            else if (c == u'\'' && !(i > 0 && code.at(i - 1).isLetterOrNumber())) // not a digit separator
                state = Char;
            break;
        case String:
            if (c == u'\\') {
                current += c;
                current += next;
                ++i;
            } else if (c == u'"') {
                literals << current;
                current.clear();
                state = Code;
            } else {
                current += c;
            }
            break;
        case Char:
            if (c == u'\\')
                ++i;
            else if (c == u'\'')
                state = Code;
            break;
        case LineComment:
            if (c == u'\n')
                state = Code;
            break;
        case BlockComment:
            if (c == u'*' && next == u'/') {
                ++i;
                state = Code;
            }
            break;
        }
    }
    return literals;
}

} // namespace

class TestUserTexts : public QObject {
    Q_OBJECT

    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<::Document> m_document;
    QPointer<MainWindow> m_window;
    ::ViewController* controller() const { return qobject_cast<::ViewController*>(m_window->contentViewController()); }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }

    void init()
    {
        QVERIFY(testsupport::openUntitledCollection(m_delegate, m_document, m_window));
        testsupport::makeCategories(*controller(), {QStringLiteral("Games:2"), QStringLiteral("@Tools:3"),
                                                    QStringLiteral("@RunningApps")});
        controller()->setCurrentCategory(testsupport::categoryNamed(*controller(), QStringLiteral("Games")));
        m_window->makeKeyAndOrderFront();
        QTRY_COMPARE(Application::shared()->keyWindow(), m_window.data());
    }

    void cleanup()
    {
        testsupport::closeUntitledCollection(m_delegate, m_document);
        UserDefaults::standard().remove(AppStatusBarMenuKey());
    }

    void theMenusAPersonOpens()
    {
        checkMenu(QStringLiteral("menu bar"), Application::shared()->mainMenu());

        // An app's context menu, where a right click opens it.
        AppCollectionView* grid = controller()->appCollectionView();
        QTRY_VERIFY(grid->numberOfItems() > 0);
        const QPoint at = grid->frameForItem(0).center().toPoint() - grid->contentOffset();
        Menu* context = grid->menuForEvent(at);
        QVERIFY(context);
        checkMenu(QStringLiteral("app context menu"), context);

        // The tray menu, once the preference is on.
        UserDefaults::standard().set(AppStatusBarMenuKey(), true);
        NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                 {{PreferencesOptionKey(), QVariant::fromValue(PreferencesOptions::showStatusBarMenu)}});
        QVERIFY(collectionpanels::statusBarMenu());
        checkMenu(QStringLiteral("tray menu"), collectionpanels::statusBarMenu());

        // A browser's menus: its sizes and the menus of the sites it knows.
        std::unique_ptr<MenuItem> sizes(browser::makePredefinedSizeMenu());
        checkMenu(QStringLiteral("Browser Size"), sizes->submenu());
        for (auto site : {WebBrowserWebsite::youtube, WebBrowserWebsite::facebook, WebBrowserWebsite::twitter,
                          WebBrowserWebsite::vimeo}) {
            std::unique_ptr<Menu> menu(browser::makeWebsiteActionsSubmenu(site, QString(), nullptr));
            checkMenu(browser::websiteName(site), menu.get());
        }
    }

    void theWindowsAPersonSees()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            const QString where = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                + widget->objectName();
            check(where, widget->windowTitle());
            check(where, widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                check(where, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                check(where, button->text());
            if (auto* line = qobject_cast<QLineEdit*>(widget))
                check(where, line->placeholderText());
        }
    }

    void theTextsTheProgramBuildsToastsAndAlertsFrom()
    {
        const QString sources = QStringLiteral(MAVU_SOURCE_RESOURCES "/../src");
        int files = 0;
        for (QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            ++files;
            for (const QString& literal : literalsOf(path))
                check(QDir(sources).relativeFilePath(path), literal);
        }
        QVERIFY(files > 100);
    }

    // What a person reads first (README.md) and the help pages the Help menu opens.
    void theReadmeAndTheHelpPages()
    {
        const QString root = QStringLiteral(MAVU_SOURCE_RESOURCES "/..");
        QStringList documents{ QStringLiteral("README.md") };
        for (const QString& page : QDir(root + QStringLiteral("/resources/Help")).entryList({ QStringLiteral("*.md") }))
            documents << QStringLiteral("resources/Help/") + page;
        QVERIFY(documents.size() >= 4);
        for (const QString& document : std::as_const(documents)) {
            QFile file(root + QLatin1Char('/') + document);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(document));
            // A paragraph at a time, so words broken over two lines are found.
            const QStringList paragraphs = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"));
            for (QString paragraph : paragraphs)
                check(document, paragraph.replace(QLatin1Char('\n'), QLatin1Char(' ')), foreignWordsInProse());
        }
    }
};

MAVU_TEST_MAIN(TestUserTexts)
#include "tst_usertexts.moc"
