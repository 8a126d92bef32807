// When one collection window refuses a change of dock mode (it is in full screen, or docked at
// an edge) and puts "ScrollingDock" back, every collection window ends in the layout the stored
// setting says, and two windows that refuse opposite modes do not ask each other forever.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Animator.h"
#include "TestMain.h"

#include <QtTest>

namespace {

enum class State { Free, FullScreen, DockedTop };

struct Collection {
    std::unique_ptr<Document> document;
    std::unique_ptr<ViewController> vc;
    std::unique_ptr<MainWindow> window;

    // The low one-row strip, not the large grid.
    bool isStrip() const { return window->frame().height() < 500; }
};

void announceDockModeChange()
{
    platform::NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                       {{PreferencesOptionKey(), QVariant::fromValue(PreferencesOptions::scrollingDock)}});
}

} // namespace

class TestDockRefusal : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;
    std::vector<std::unique_ptr<Collection>> collections;
    int dockModeAnnouncements = 0;
    QObject observer;

    Collection& open(State state)
    {
        auto made = std::make_unique<Collection>();
        made->document = std::make_unique<Document>();
        made->vc = std::make_unique<ViewController>();
        made->vc->setDocument(made->document.get());
        made->window = std::make_unique<MainWindow>();
        made->window->setContentView(made->vc->view());
        made->window->setContentViewController(made->vc.get());
        made->window->setFrame(platform::Rect(100, 200, 1300, 900));
        made->window->show(); // it hears the settings from now on
        testsupport::endEventLoopPass();
        made->vc->scrollingDockWithAdd(0, false); // in the layout the setting says
        settle();
        if (state == State::DockedTop)
            made->document->setDocked(DocumentDocked::top);
        made->window->setFullscreenFlag(state != State::Free); // docking sets it too
        settle();
        collections.push_back(std::move(made));
        return *collections.back();
    }

    // The frames glide to their new places.
    void settle()
    {
        testsupport::endEventLoopPass();
        clock->advance(1.5);
        testsupport::endEventLoopPass();
    }

private Q_SLOTS:
    void init()
    {
        platform::Animator::setInstant(true);
        for (const char* key : {"ScrollingDock", "CollectionNormalModeHeight"})
            platform::UserDefaults::standard().remove(QString::fromLatin1(key));
        clock = std::make_unique<testsupport::VirtualClock>();
        dockModeAnnouncements = 0;
        platform::NotificationCenter::defaultCenter().addObserver(&observer, PreferencesUpdatedNotification(), nullptr,
                                                                  [this](const platform::Notification&) {
                                                                      ++dockModeAnnouncements;
                                                                  });
    }

    void cleanup()
    {
        platform::NotificationCenter::defaultCenter().removeObservers(&observer);
        collections.clear();
        clock.reset();
    }

    void fullScreenWindowRefusesDockMode_data()
    {
        QTest::addColumn<bool>("refuserFirst");
        QTest::newRow("the free window hears it first") << false;
        QTest::newRow("the full-screen window hears it first") << true;
    }
    void fullScreenWindowRefusesDockMode()
    {
        QFETCH(bool, refuserFirst);
        Collection& a = open(refuserFirst ? State::FullScreen : State::Free);
        Collection& b = open(refuserFirst ? State::Free : State::FullScreen);
        Collection& free = refuserFirst ? b : a;
        QVERIFY(!free.isStrip());
        Utility::shared().setIsDockMode(true);
        announceDockModeChange();
        settle();
        QVERIFY(!Utility::shared().isDockMode());
        QVERIFY(!free.isStrip()); // back in the layout the setting says
        QVERIFY(dockModeAnnouncements <= 2);
    }

    void dockedWindowRefusesNormalMode()
    {
        Utility::shared().setIsDockMode(true);
        Collection& free = open(State::Free);
        Collection& docked = open(State::DockedTop);
        QVERIFY(free.isStrip());
        QVERIFY(docked.isStrip());
        Utility::shared().setIsDockMode(false);
        announceDockModeChange();
        settle();
        QVERIFY(Utility::shared().isDockMode());
        QVERIFY(free.isStrip());
        QVERIFY(docked.isStrip());
    }

    void oppositeRefusalsEnd()
    {
        Collection& fullScreen = open(State::FullScreen);
        Collection& docked = open(State::DockedTop);
        Utility::shared().setIsDockMode(true);
        announceDockModeChange(); // the full-screen window refuses, the docked one refuses back
        settle();
        QVERIFY(dockModeAnnouncements <= 2);
        // The docked window keeps its strip and the setting; the one in full screen cannot
        // follow and keeps its grid.
        QVERIFY(Utility::shared().isDockMode());
        QVERIFY(docked.isStrip());
        QVERIFY(!fullScreen.isStrip());
    }
};

MAVU_WIDESCREEN_TEST_MAIN(TestDockRefusal)
#include "tst_dockrefusal.moc"
