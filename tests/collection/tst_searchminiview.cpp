// The search mini view: shown after the pointer rests on it, hidden after it leaves, its
// controls sliding in one after another; the window's find action toggles it.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/SearchMiniView.h"
#include "model/MyUndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Animator.h"

#include "ControllerTest.h"
#include "TestMain.h"

#include <QGraphicsOpacityEffect>
#include <QtTest>

#include <algorithm>

namespace {

// Reads a control's opacity from its QGraphicsOpacityEffect; a widget with no such effect reads
// 1.0, the same as a fully opaque one.
double opacityOf(QWidget* view)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace

class TestSearchMiniView : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<SearchMiniView> panel;
    // These are the four plain widgets that init makes children of the panel, all started hidden.
    // They stand in for the panel's controls, and the tests read their visibility and opacity.
    QList<QWidget*> controls;

private Q_SLOTS:
    void init()
    {
        makeController();
        // Each test gets a new panel, so a show delay, hide delay or slide begun in one test
        // cannot reach the next.
        panel = std::make_unique<SearchMiniView>();
        controls.clear();
        for (int i = 0; i < 4; ++i) {
            auto* control = new QWidget(panel.get());
            control->hide();
            controls << control;
        }
    }

    void cleanup()
    {
        // Destroying the panel also deletes the four controls, because Qt deletes a widget's
        // children with it.
        panel.reset();
        releaseController();
    }

    // The rest delay lies between 0.39 and 0.41 seconds. Leaving at 0.39 s drops the pending show,
    // so even a further second shows nothing. A fresh entry then needs its own full delay.
    void pointerMustRestBeforeShowing()
    {
        panel->mouseEntered();
        clock->advance(0.39);
        QVERIFY(!panel->isDisplayed());
        panel->mouseExited();
        clock->advance(1.0);
        QVERIFY(!panel->isDisplayed());
        panel->mouseEntered();
        clock->advance(0.41);
        QVERIFY(panel->isDisplayed());
        QCOMPARE(platform::alphaValue(panel.get()), 1.0);
    }

    // The hide delay after exit lies between 0.49 and 0.51 seconds. Re-entering at 0.45 s cancels
    // it, and after the second exit the clock totals 0.49 s and then 0.51 s. After the fade's
    // default duration, the alpha is 0 and every control is hidden.
    void leavingHidesAfterAPauseUnlessThePointerComesBack()
    {
        panel->mouseEntered();
        clock->advance(0.4);
        QVERIFY(panel->isDisplayed());
        panel->mouseExited();
        clock->advance(0.45);
        panel->mouseEntered(); // back in time: no hide
        clock->advance(2.0);
        QVERIFY(panel->isDisplayed());
        QCOMPARE(platform::alphaValue(panel.get()), 1.0);
        panel->mouseExited();
        clock->advance(0.49);
        QVERIFY(panel->isDisplayed());
        clock->advance(0.02);
        QVERIFY(!panel->isDisplayed());
        clock->advance(platform::Animator::defaultDuration);
        QCOMPARE(platform::alphaValue(panel.get()), 0.0);
        for (QWidget* control : controls)
            QVERIFY(control->isHidden());
    }

    // A click on the panel's own background hides it at once, with no clock advance.
    void clickOnTheBackgroundHides()
    {
        panel->showView();
        panel->mouseDown();
        QVERIFY(!panel->isDisplayed());
    }

    // The last control is opaque as soon as the panel shows, and each earlier one becomes opaque
    // 0.1 s after the one after it. For example, controls[2] reaches 1.0 at 0.1 s, and controls[0]
    // at 0.3 s.
    void controlsSlideInLastFirst()
    {
        panel->showView();
        for (QWidget* control : controls)
            QVERIFY(!control->isHidden());
        QCOMPARE(opacityOf(controls[3]), 1.0);
        QCOMPARE(opacityOf(controls[2]), 0.0);
        clock->advance(0.1);
        QCOMPARE(opacityOf(controls[2]), 1.0);
        QCOMPARE(opacityOf(controls[1]), 0.0);
        clock->advance(0.1);
        QCOMPARE(opacityOf(controls[1]), 1.0);
        QCOMPARE(opacityOf(controls[0]), 0.0);
        clock->advance(0.1);
        QCOMPARE(opacityOf(controls[0]), 1.0);
    }

    void findTogglesTheWindowsPanel()
    {
        SearchMiniView* own = vc->searchMiniView();
        QVERIFY(own);
        // The window's panel reports the controller as its delegate. The find action, sent with a
        // null sender, toggles the panel.
        QCOMPARE(own->delegate(), vc.get());
        QVERIFY(!own->isDisplayed());
        vc->find(nullptr);
        QVERIFY(own->isDisplayed());
        vc->find(nullptr);
        QVERIFY(!own->isDisplayed());
    }

    // After the slides, each control of the window's panel ends where the panel's
    // layout puts it: beside the one before, none on top of another.
    void controlsEndSideBySide()
    {
        // The view is shown at a real size so the panel's layout gives its controls true geometry.
        QWidget* view = vc->view();
        view->resize(1200, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        SearchMiniView* own = vc->searchMiniView();
        vc->find(nullptr);
        // Forty ticks of 0.05 s give two seconds of clock, far past the slides. processEvents
        // between ticks lets each layout and repaint run.
        for (int step = 0; step < 40; ++step) {
            clock->advance(0.05);
            QCoreApplication::processEvents();
        }
        QList<QWidget*> shown;
        for (QWidget* control : own->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible())
                shown << control;
        QVERIFY(shown.size() > 2);
        // The controls are sorted by left edge. Each right edge must then fall strictly left of
        // the next control's left edge, and the failing control's "text" property names it.
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QCOMPARE(shown.last(), own->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last()); // "✕" ends the row
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY2(shown.at(i - 1)->geometry().right() < shown.at(i)->x(), qPrintable(shown.at(i)->property("text").toString()));
    }
};

MAVU_TEST_MAIN(TestSearchMiniView)
#include "tst_searchminiview.moc"
