// Toast messages: shown after the pass, unique identifiers, durations on the virtual clock,
// pinning and dismissal, text changes, plain text, stacking and the content view's lifetime.
#include "TestSupport.h"
#include "platform/core/Clock.h"
#include "platform/dialog/ToastOverlay.h"
#include "platform/dialog/Toasts.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QtTest>

using namespace platform;

namespace {

// All tests act on the object Toasts::shared() returns; init sets its view, top offset, delay and
// style before each test, and cleanup dismisses its toasts afterwards.
Toasts& centre()
{
    return Toasts::shared();
}

// The callers' pattern for a toast that must not be doubled.
void sendUnique(const QString& text)
{
    // The lookup runs before anything is sent, so a second call finds the first toast and sends
    // nothing; identifierKeepsAToastUnique shows this works even for a toast sent in the same pass
    // and not drawn yet.
    if (centre().find(666))
        return;
    // send can return null, as sendingOffTheMainThreadIsRefused shows for a worker thread, so the
    // guard below skips setting the identifier and the 8 s duration in that case.
    QPointer<Toast> toast = centre().send(text, QStringLiteral("Import in Progress"), ToastIcon::Failure);
    if (toast) {
        toast->setIdentifier(666);
        toast->setDuration(8.0);
    }
}

// Only direct children of the view are searched. The result is null until some toast has made an
// overlay, which dismissedBeforeItShowsNeverAppears allows for.
ToastOverlay* overlayOf(QWidget& view)
{
    return view.findChild<ToastOverlay*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestToasts : public QObject {
    Q_OBJECT
private:
    // The content view for one test, made in init and destroyed in cleanup or, in
    // contentViewDestroyedWhileShowing, during the test itself.
    std::unique_ptr<QWidget> m_view;
    // Durations are checked by advancing this clock by hand, in seconds, instead of waiting in
    // real time.
    std::unique_ptr<testsupport::VirtualClock> m_clock;

private Q_SLOTS:
    void init()
    {
        // Each test gets a new virtual clock, so the advance() calls in that test start from a
        // fresh timeline.
        m_clock = std::make_unique<testsupport::VirtualClock>();
        m_view = std::make_unique<QWidget>();
        m_view->resize(800, 500);
        m_view->show();
        // Per-test defaults: some tests change the offset and delay, and
        // appearsAfterTheCurrentPass expects a toast sent without a style to take style 1 from
        // here.
        centre().setContentView(m_view.get());
        centre().setTopOffset(10);
        centre().setDelay(3.0);
        centre().setStyle(1);
    }

    void cleanup()
    {
        // Dismissing every toast first leaves the centre's message list empty for the next test.
        // The view is destroyed before the clock.
        centre().dismissAll();
        m_view.reset();
        m_clock.reset();
    }

    // send only queues the toast. It counts as on screen and is listed, but it has no bubble until
    // the pass ends. Then the overlay is a direct child of the view that lets mouse events through
    // and takes no focus, so the line edit keeps the focus.
    void appearsAfterTheCurrentPass()
    {
        auto* field = new QLineEdit(m_view.get());
        field->show();
        field->setFocus();
        QCOMPARE(m_view->focusWidget(), field);
        // Information is expected to map to standard icon 0, which standardIconsDiffer uses as the
        // information image.
        QPointer<Toast> toast = centre().send(QStringLiteral("Starting import process..."),
                                              QStringLiteral("Importation in Progress"), ToastIcon::Information);
        QVERIFY(toast);
        QVERIFY(toast->isOnScreen());
        QVERIFY(!toast->isShown());
        QVERIFY(!toast->bubble());
        QCOMPARE(centre().messages(), QList<Toast*>{toast.data()});

        // Toasts are drawn only here: before this call isShown() is false and bubble() is null.
        testsupport::endEventLoopPass();
        QVERIFY(toast->isShown());
        ToastOverlay* overlay = overlayOf(*m_view);
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), m_view.get());
        QVERIFY(overlay->isVisible());
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(overlay->focusPolicy(), Qt::NoFocus);
        QCOMPARE(m_view->focusWidget(), field);
        QCOMPARE(toast->bubble()->parentWidget(), overlay);
        QCOMPARE(toast->bubble()->titleLabel()->text(), QStringLiteral("Importation in Progress"));
        QCOMPARE(toast->bubble()->textLabel()->text(), QStringLiteral("Starting import process..."));
        // No style was passed to send, so the toast takes the style set on the centre in init.
        QCOMPARE(toast->style(), 1); // the centre's style
        QCOMPARE(toast->icon().standard, 0);
        QVERIFY(!toast->bubble()->iconLabel()->pixmap().isNull());
    }

    void textIsPlain()
    {
        // The markup is passed as data. Because both labels are PlainText, the tags must show up
        // verbatim and unchanged instead of being rendered.
        QPointer<Toast> toast = centre().send(QStringLiteral("<b>x</b> & <a href=\"y\">y</a>"), QStringLiteral("<i>t</i>"));
        testsupport::endEventLoopPass();
        for (QLabel* label : {toast->bubble()->titleLabel(), toast->bubble()->textLabel()})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(toast->bubble()->textLabel()->text(), QStringLiteral("<b>x</b> & <a href=\"y\">y</a>"));
        QCOMPARE(toast->bubble()->titleLabel()->text(), QStringLiteral("<i>t</i>"));
    }

    // Trace: "first" gets identifier 666 and 8 s. At 7.9 s it is still found, so the two later
    // sends do nothing. At 8.1 s it has expired, find(666) is null, and "again" becomes the new
    // toast with that identifier.
    void identifierKeepsAToastUnique()
    {
        sendUnique(QStringLiteral("first"));
        sendUnique(QStringLiteral("same pass")); // found although not drawn yet
        QCOMPARE(centre().messages().size(), 1);
        testsupport::endEventLoopPass();
        sendUnique(QStringLiteral("while shown"));
        m_clock->advance(7.9);
        sendUnique(QStringLiteral("still shown"));
        QCOMPARE(centre().messages().size(), 1);
        QCOMPARE(centre().find(666)->text(), QStringLiteral("first"));
        // No toast was given identifier 0, and looking it up finds nothing even while the toast
        // with 666 is listed.
        QVERIFY(!centre().find(0));

        m_clock->advance(0.2); // its 8 s are over
        QVERIFY(!centre().find(666));
        sendUnique(QStringLiteral("again"));
        QCOMPARE(centre().find(666)->text(), QStringLiteral("again"));
    }

    // A delay of 0 falls back to Toasts::FallbackDuration. An own duration replaces the delay
    // whether it is longer, as in 8 over 3, or shorter, as in 2 over 4.
    void staysForItsDuration_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<double>("duration"); // < 0: unset
        QTest::addColumn<double>("expected");
        QTest::newRow("default is the delay setting") << 3.0 << -1.0 << 3.0;
        QTest::newRow("another delay setting") << 4.0 << -1.0 << 4.0;
        QTest::newRow("no delay setting") << 0.0 << -1.0 << Toasts::FallbackDuration;
        QTest::newRow("own duration") << 3.0 << 8.0 << 8.0;
        QTest::newRow("short own duration") << 4.0 << 2.0 << 2.0;
    }

    void staysForItsDuration()
    {
        QFETCH(double, delay);
        QFETCH(double, duration);
        QFETCH(double, expected);
        centre().setDelay(delay);
        QPointer<Toast> toast = centre().send(QStringLiteral("Hello"));
        // duration() is an optional: it stays empty until setDuration is called, and
        // displayDuration() then falls back to the centre's delay.
        if (duration >= 0)
            toast->setDuration(duration);
        QCOMPARE(toast->duration().has_value(), duration >= 0);
        QCOMPARE(toast->displayDuration(), expected);

        // Shown at once: no wait before it appears, the countdown starts when it shows.
        m_clock->advance(0);
        QVERIFY(toast->isShown());
        // For expected 3.0: at 2.99 s the toast is still up, and at 3.01 s it is gone. The
        // QPointer may have become null by then, so the checks accept either a deleted toast or
        // one that is off screen.
        m_clock->advance(expected - 0.01);
        QVERIFY(toast && toast->isOnScreen());
        QVERIFY(toast->bubble());
        m_clock->advance(0.02);
        QVERIFY(!toast || !toast->isOnScreen());
        QVERIFY(centre().messages().isEmpty());
        // Dereferenced without a null check because the toast was drawn; the overlay hides once
        // its last toast has gone.
        QVERIFY(!overlayOf(*m_view)->isVisible());
    }

    // Trace: after 2 s of the default 3 s, setDuration(2.0) starts a fresh 2 s countdown. At 3.9 s
    // from sending, both 3 s and 2 s-from-send have passed, yet the toast stays up. At 4.1 s, 2.1
    // s have passed since the reset and it is gone.
    void settingTheDurationWhileShownRestartsTheCountdown()
    {
        QPointer<Toast> toast = centre().send(QStringLiteral("Hello"));
        m_clock->advance(2.0); // of its default 3 s
        toast->setDuration(2.0);
        m_clock->advance(1.9);
        QVERIFY(toast->isOnScreen());
        m_clock->advance(0.2);
        QVERIFY(!toast || !toast->isOnScreen());
    }

    // pinned is pinned before it shows, and pinnedAfterShowing after 1 s on screen. Unpinned
    // "later" expires after the 3 s delay, while both pinned toasts survive 600 s.
    void pinnedStaysUntilDismissed()
    {
        QPointer<Toast> pinned = centre().send(QStringLiteral("Starting import process..."));
        pinned->pin();
        QPointer<Toast> later = centre().send(QStringLiteral("other"));
        m_clock->advance(0);
        QPointer<Toast> pinnedAfterShowing = centre().send(QStringLiteral("pinned once shown"));
        m_clock->advance(1.0);
        pinnedAfterShowing->pin();
        pinnedAfterShowing->setDuration(1.0); // a duration does not unpin
        m_clock->advance(600);
        QVERIFY(pinned->isOnScreen());
        QVERIFY(pinned->isPinned());
        QVERIFY(pinnedAfterShowing->isOnScreen());
        QVERIFY(!later || !later->isOnScreen());

        // Changing the text of a shown toast updates its bubble label at once, without waiting for
        // a pass.
        pinned->setText(QStringLiteral("25/25 imported..."));
        QCOMPARE(pinned->text(), QStringLiteral("25/25 imported..."));
        QCOMPARE(pinned->bubble()->textLabel()->text(), QStringLiteral("25/25 imported..."));

        // "later" had already expired, so after this dismissal only pinnedAfterShowing is left in
        // the list.
        pinned->dismiss(); // at once, without a pass
        QVERIFY(!pinned->isOnScreen());
        QVERIFY(!pinned->bubble());
        QCOMPARE(centre().messages(), QList<Toast*>{pinnedAfterShowing.data()});
        // The Toast object is still alive after dismissal here, since it is dereferenced again.
        pinned->dismiss(); // twice is harmless
        pinned->setText(QStringLiteral("after dismissal")); // harmless too
    }

    void dismissedBeforeItShowsNeverAppears()
    {
        QPointer<Toast> toast = centre().send(QStringLiteral("gone"));
        toast->dismiss();
        testsupport::endEventLoopPass();
        // A toast dismissed before the pass may never create an overlay, so both a missing overlay
        // and a hidden one are accepted.
        QVERIFY(!overlayOf(*m_view) || !overlayOf(*m_view)->isVisible());
        QVERIFY(centre().messages().isEmpty());
    }

    void toastsStackFromTheTopOffsetDownwards()
    {
        centre().setTopOffset(40);
        QPointer<Toast> first = centre().send(QStringLiteral("first"), QStringLiteral("One"), ToastIcon::Completed);
        // A non-square image is used as the icon, and an empty title should hide the title label.
        QPointer<Toast> second = centre().send(QStringLiteral("second"), QString(), QImage(64, 32, QImage::Format_ARGB32));
        testsupport::endEventLoopPass();
        ToastOverlay* overlay = overlayOf(*m_view);
        // The overlay's top is the top offset plus ToastOverlay::Margin, here 40 + Margin.
        QCOMPARE(overlay->y(), 40 + ToastOverlay::Margin);
        // Horizontally centred: at width 800 the overlay's middle is at 400, and after the resize
        // below it is at 150.
        QCOMPARE(overlay->x() + overlay->width() / 2, m_view->width() / 2);
        QVERIFY(second->bubble()->y() > first->bubble()->y());
        QVERIFY(second->icon().isImage());
        // isVisibleTo(bubble) checks the label's own visibility within the bubble, regardless of
        // whether the window is shown.
        QVERIFY(!second->bubble()->titleLabel()->isVisibleTo(second->bubble()));

        // The layout follows the resize without a pass; the overlay also narrows so it fits inside
        // the 300-pixel view.
        m_view->resize(300, 400);
        QCOMPARE(overlay->x() + overlay->width() / 2, 150);
        QVERIFY(overlay->width() <= 300);

        // When the first goes, the second moves up.
        const int secondY = second->bubble()->y();
        // Dismissal lays out the remaining bubbles at once, so the second one's y shrinks without
        // a pass.
        first->dismiss();
        QVERIFY(second->bubble()->y() < secondY);
    }

    // Each toast keeps the view that was current when it was sent. Switching the content view
    // later does not move toasts already sent.
    void appearsOverTheViewSetWhenSent()
    {
        QWidget other;
        QPointer<Toast> here = centre().send(QStringLiteral("here"));
        centre().setContentView(&other);
        QPointer<Toast> there = centre().send(QStringLiteral("there"));
        testsupport::endEventLoopPass();
        QCOMPARE(here->view(), m_view.get());
        QVERIFY(m_view->isAncestorOf(here->bubble()));
        QVERIFY(other.isAncestorOf(there->bubble()));
        // The local "other" is destroyed when the test returns, so the centre is pointed back at
        // m_view first.
        centre().setContentView(m_view.get());
    }

    // Destroying the view clears contentView(), takes the shown pinned toast off screen and keeps
    // the pending one from ever appearing. The message list is then empty.
    void contentViewDestroyedWhileShowing()
    {
        QPointer<Toast> shown = centre().send(QStringLiteral("shown"));
        shown->pin();
        testsupport::endEventLoopPass();
        QPointer<Toast> pending = centre().send(QStringLiteral("pending"));
        m_view.reset();
        QVERIFY(!centre().contentView());
        QVERIFY(!shown || !shown->isOnScreen());
        testsupport::endEventLoopPass();
        QVERIFY(!pending || !pending->isOnScreen());
        QVERIFY(centre().messages().isEmpty());

        // Without a content view toasts are kept and timed, only not drawn.
        QPointer<Toast> headless = centre().send(QStringLiteral("no window"));
        QVERIFY(headless);
        // Without a view, the toast still goes through the shown state and expires after the 3 s
        // delay from init, but it never gets a bubble.
        m_clock->advance(0);
        QVERIFY(headless->isShown());
        QVERIFY(!headless->bubble());
        m_clock->advance(3.0);
        QVERIFY(!headless || !headless->isOnScreen());
    }

    void lookFollowsTheSettings()
    {
        // A style passed to send overrides the centre's style 1.
        QPointer<Toast> toast = centre().send(QStringLiteral("look"), QString(), ToastIcon(), 4);
        testsupport::endEventLoopPass();
        QCOMPARE(toast->style(), 4);
        // Sampled inside the bubble, beside the texts.
        auto background = [&] {
            // The bubble is grabbed again on each call, so a change of appearance must reach a
            // bubble that is already shown, without a pass. The sample is taken 6 pixels in from
            // the right edge at mid-height.
            const QImage image = toast->bubble()->grab().toImage();
            return QColor(image.pixel(image.width() - 6, image.height() / 2)).lightness();
        };
        const int dark = background();
        centre().setAppearance(Toasts::Appearance::Light);
        centre().setVibrant(true);
        // Light and vibrant must be clearly lighter than the starting look, by more than 100
        // lightness steps.
        QVERIFY(background() > dark + 100);
        centre().setAppearance(Toasts::Appearance::Dark);
        centre().setVibrant(false);
        // Switching back to Dark and non-vibrant must give exactly the starting lightness, so the
        // starting look matches those settings.
        QCOMPARE(background(), dark);
        QCOMPARE(centre().appearance(), Toasts::Appearance::Dark);
    }

    void sendingOffTheMainThreadIsRefused()
    {
        // Declares the warning the refused send is expected to print, so it is not reported as an
        // unexpected message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off the main thread")));
        bool refused = false;
        std::unique_ptr<QThread> worker(QThread::create([&] { refused = !centre().send(QStringLiteral("from a worker")); }));
        worker->start();
        // wait() joins the worker before "refused" is read, so the flag written on the other
        // thread is complete.
        worker->wait();
        QVERIFY(refused);
        QVERIFY(centre().messages().isEmpty());
    }

    void standardIconsDiffer()
    {
        const QImage information = standardToastIcon(0, 32).toImage();
        const QImage failure = standardToastIcon(1, 32).toImage();
        const QImage completed = standardToastIcon(2, 32).toImage();
        QVERIFY(information != failure);
        QVERIFY(failure != completed);
        QVERIFY(information != completed);
        // Index 7 is outside 0 to 2 and is expected to give the same image as index 0.
        QCOMPARE(standardToastIcon(7, 32).toImage(), information);
        // The third argument scales the size: 32 at 2.0 gives a 64 by 64 pixmap.
        QCOMPARE(standardToastIcon(2, 32, 2.0).size(), QSize(64, 64));
    }
};

MAVU_TEST_MAIN(TestToasts)
#include "tst_toasts.moc"
