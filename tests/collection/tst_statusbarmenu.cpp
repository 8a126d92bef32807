// The status-bar menu built from a collection window: its items for a category, for the
// running applications and in search mode; when it is built, rebuilt and removed; and app items
// that launch the app they carry, whatever the grid shows meanwhile.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MyUndoManager.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Bundle.h"
#include "platform/desktop/Workspace.h"
#include "BuildInfo.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/menu/StatusItem.h"
#include "shell/MainMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>

using platform::Menu;
using platform::MenuItem;

namespace {

// One line per item: "-" for a separator, "[title]" for a disabled title item, else the title.
QStringList describe(const Menu* menu)
{
    QStringList lines;
    for (const MenuItem* item : menu->items()) {
        if (item->isSeparatorItem())
            lines << QStringLiteral("-");
        else if (item->action().isEmpty() && !item->hasSubmenu())
            lines << QLatin1Char('[') + item->title() + QLatin1Char(']');
        else
            lines << item->title();
    }
    return lines;
}

std::shared_ptr<platform::RunningApplication> running(const QString& name, platform::ActivationPolicy policy)
{
    auto app = std::make_shared<platform::RunningApplication>();
    app->localizedName = name;
    app->activationPolicy = policy;
    app->identity.pid = 999999;
    return app;
}

// The mean difference of two pictures of one size, per channel (0 to 255).
double meanDifference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                   + qAbs(qAlpha(p) - qAlpha(q));
        }
    return double(sum) / (4.0 * a.width() * a.height());
}

const QStringList Head{"New Browser", "Search the Web", "More", "-", "Show Mavu", "-", "[Running Applications]"};

} // namespace

class TestStatusBarMenu : public testsupport::ControllerTest {
    Q_OBJECT

    void setMenuWanted(const QVariant& value)
    {
        if (value.isValid())
            platform::UserDefaults::standard().set(AppStatusBarMenuKey(), value);
        else
            platform::UserDefaults::standard().remove(AppStatusBarMenuKey());
    }

    // The window shows the category and its apps.
    void show(const QString& name)
    {
        Category* category = testsupport::categoryNamed(*vc, name);
        vc->setCurrentCategory(category);
        vc->setApps(ShownApps::ofCategory(category));
    }

private Q_SLOTS:
    void init()
    {
        shell::buildMainMenu(platform::Application::shared()->mainMenu());
        makeController();
        testsupport::makeCategories(*vc, {QStringLiteral("@Tools:2"), QStringLiteral("Work:3"), QStringLiteral("Empty")});
        Category* tools = testsupport::categoryNamed(*vc, QStringLiteral("Tools"));
        tools->apps().at(0)->setTitle(QStringLiteral("Hammer"));
        tools->apps().at(1)->setTitle(QString());
        vc->setRunningApps(ViewController::RunningApps{running(QStringLiteral("Editor"), platform::ActivationPolicy::Regular),
                                                       running(QStringLiteral("Daemon"), platform::ActivationPolicy::Accessory),
                                                       running(QString(), platform::ActivationPolicy::Regular)});
        setMenuWanted(true);
    }

    void cleanup()
    {
        collectionpanels::removeStatusBarItem();
        setMenuWanted(QVariant());
        releaseController();
    }

    void itemsFollowTheShownCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("special category") << "Tools" << QStringList{"-", "[Tools]", "Hammer", "Unknow", "-", "Launch All"};
        QTest::newRow("classic category") << "Work" << QStringList{"-", "[Work]", "App 0", "App 1", "App 2"};
        QTest::newRow("no apps") << "Empty" << QStringList();
        QTest::newRow("running applications") << "" << QStringList();
    }

    void itemsFollowTheShownCategory()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, tail);
        if (category.isEmpty()) {
            vc->setIsRunningAppsCategory(true);
            vc->setApps(std::nullopt);
        } else {
            show(category);
        }
        QVERIFY(vc->configureStatusBarItemMenu());
        QVERIFY(collectionpanels::statusBarItem());
        Menu* menu = collectionpanels::statusBarMenu();
        QCOMPARE(menu->title(), QStringLiteral("Mavu"));
        QCOMPARE(describe(menu), (Head + QStringList{"Editor", "Unknow"} + tail));
        QCOMPARE(describe(menu->itemWithTitle(QStringLiteral("More"))->submenu()),
                 (QStringList{"Dock", "Category Switcher", "Show Tags", "-", "Help", "-", "Quit"}));
        // App items carry their index and the app; running applications their process.
        for (MenuItem* item : menu->items()) {
            if (item->action() == QLatin1String("statusBarLauncher")) {
                QCOMPARE(item->target(), vc.get());
                QCOMPARE(item->representedObject().value<QPointer<App>>().data(), vc->apps()->at(item->tag()));
            }
        }
    }

    void searchModeListsTheResults()
    {
        show(QStringLiteral("Work"));
        vc->appCollectionView()->setIsSearching(true);
        vc->setApps(ShownApps::ofList({vc->apps()->at(2)}));
        QVERIFY(vc->configureStatusBarItemMenu());
        QCOMPARE(describe(collectionpanels::statusBarMenu()).mid(Head.size() + 2),
                 (QStringList{"-", "[Work]", "App 2"}));
    }

    void theMenuExistsOnlyWhileTheSettingIsTrue_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<bool>("shown");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("a number") << QVariant(qint64(1)) << false;
    }

    void theMenuExistsOnlyWhileTheSettingIsTrue()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, shown);
        show(QStringLiteral("Work"));
        QVERIFY(vc->configureStatusBarItemMenu());
        Menu* first = collectionpanels::statusBarMenu();
        setMenuWanted(setting);
        QCOMPARE(vc->configureStatusBarItemMenu(), shown);
        QCOMPARE(bool(collectionpanels::statusBarItem()), shown);
        // Rebuilt in place, never a second item.
        if (shown) {
            QCOMPARE(collectionpanels::statusBarMenu(), first);
            QCOMPARE(platform::StatusBar::system().statusItems().size(), 1);
        }
    }

    // The shown apps changing outside search mode, and the preference announced, rebuild it.
    void rebuildsWhenTheAppsOrThePreferenceChange()
    {
        show(QStringLiteral("Work"));
        setMenuWanted(false);
        vc->configureStatusBarItemMenu();
        QVERIFY(!collectionpanels::statusBarItem());
        setMenuWanted(true);
        show(QStringLiteral("Tools"));
        testsupport::endEventLoopPass();
        QVERIFY(collectionpanels::statusBarItem());
        QVERIFY(describe(collectionpanels::statusBarMenu()).contains(QStringLiteral("[Tools]")));
    }

    // Mavu among the running applications reads as the running-applications view shows it: by
    // its name and with its icon, installed (its entry, whose icon the theme may lack) or
    // started from the build tree (no entry: the process bears the program file's name). The
    // menu, as the tray shows it, is at least 220 pixels wide.
    void mavuItselfShowsByItsNameAndIcon_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("from the build tree") << false;
    }
    void mavuItselfShowsByItsNameAndIcon()
    {
        QFETCH(bool, installed);
        const qint64 self = QCoreApplication::applicationPid();
        const QString entryPath = platform::Workspace::applicationFolders().first() + QStringLiteral("/io.brelmot.mavu.desktop");
        const auto removeEntry = qScopeGuard([&] { QFile::remove(entryPath); });
        if (installed) {
            // The entry as the install writes it, naming this program.
            QFile source(QStringLiteral(MAVU_SOURCE_RESOURCES "/desktop/io.brelmot.mavu.desktop"));
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray entry = source.readAll();
            entry.replace("\nExec=mavu ", "\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + ' ');
            QDir().mkpath(QFileInfo(entryPath).path());
            QFile written(entryPath);
            QVERIFY(written.open(QIODevice::WriteOnly) && written.write(entry) == entry.size());
            written.close();
            // The list the program makes of the running applications.
            vc->setRunningApps(std::nullopt);
            vc->updateRunningAppsWithRefresh(false);
            QTRY_VERIFY_WITH_TIMEOUT(vc->runningApps() && std::any_of(vc->runningApps()->begin(), vc->runningApps()->end(),
                                                                      [&](const auto& app) { return app->processIdentifier() == self; }),
                                     10000);
        } else {
            auto mavu = running(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), platform::ActivationPolicy::Regular);
            mavu->identity.pid = self;
            mavu->executablePath = QCoreApplication::applicationFilePath();
            vc->setRunningApps(ViewController::RunningApps{mavu});
        }
        show(QStringLiteral("Work"));
        QVERIFY(vc->configureStatusBarItemMenu());

        QMenu* tray = collectionpanels::statusBarItem()->qMenu();
        QVERIFY(tray);
        tray->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(tray));
        QVERIFY2(tray->width() >= 220, qPrintable(QString::number(tray->width())));
        // The entries after "Running Applications" up to the next separator, as shown (without
        // the marks of their underlined letters).
        const auto shownText = [](const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); };
        QStringList names;
        QAction* mavu = nullptr;
        const QList<QAction*> actions = tray->actions();
        const auto title = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
            return shownText(a) == QLatin1String("Running Applications");
        });
        QVERIFY(title != actions.end());
        for (auto it = title + 1; it != actions.end() && !(*it)->isSeparator(); ++it) {
            names << shownText(*it);
            if (!mavu && names.constLast() == QLatin1String("Mavu"))
                mavu = *it;
        }
        // (Other test programs of this build may run beside this one, and match the entry too.)
        QVERIFY2(mavu, qPrintable(names.join(QLatin1Char(','))));
        QVERIFY(!names.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        const QImage shown = mavu->icon().pixmap(26, 26).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage mavuIcon = platform::Bundle::main().image(QStringLiteral("MavuIcon")).toQImage(QSize(26, 26))
                                    .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), mavuIcon.size());
        QVERIFY2(meanDifference(shown, mavuIcon) < 24, qPrintable(QString::number(meanDifference(shown, mavuIcon))));
        tray->close();
    }

    // The grid changed after the menu was built: the item still launches the app it showed.
    void anAppItemLaunchesTheAppItCarries()
    {
        show(QStringLiteral("Tools"));
        QVERIFY(vc->configureStatusBarItemMenu());
        MenuItem* hammer = collectionpanels::statusBarMenu()->itemWithTitle(QStringLiteral("Hammer"));
        QVERIFY(hammer);
        show(QStringLiteral("Work"));
        platform::Toasts::shared().dismissAll();
        vc->statusBarLauncher(hammer);
        testsupport::endEventLoopPass();
        QStringList texts;
        for (platform::Toast* toast : platform::Toasts::shared().messages())
            texts << toast->title() + QLatin1Char('|') + toast->text();
        QVERIFY2(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Application \"Hammer\" file not found!")),
                 qPrintable(texts.join(QLatin1Char(' '))));
        platform::Toasts::shared().dismissAll();
    }
};

MAVU_TEST_MAIN(TestStatusBarMenu)
#include "tst_statusbarmenu.moc"
