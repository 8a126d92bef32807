// The title-bar capsule button: its hover area reaching left of it, the alternate action of a
// Ctrl-click along the responder chain, and its colours drawn offscreen.
#include "kit/CenterTitleButton.h"
#include "platform/core/Application.h"
#include "platform/graphics/Color.h"
#include "platform/window/Window.h"
#include "TestMain.h"

#include <QMouseEvent>
#include <QWindow>
#include <QtTest>

namespace {

// Stands as the window's content view controller. Each invokable method records a label and its
// sender, so a row can check which named action arrived and from where. Q_INVOKABLE makes the
// methods reachable by name through Qt's meta-object system, and the names match the strings given
// to setAction and setAlternateAction.
class Receiver : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    QList<QObject*> senders;
    Q_INVOKABLE void scrollingDockUpdated(QObject* sender) { calls << QStringLiteral("alternate"); senders << sender; }
    Q_INVOKABLE void toggleTitle(QObject* sender) { calls << QStringLiteral("action"); senders << sender; }
};

// Expected colours are given as 0..1 fractions and go through platform::Color's conversion, so
// they land on the 0..255 channels that pixelColor reports.
QColor colorOf(double r, double g, double b, double a = 1) { return platform::Color::rgb(r, g, b, a).toQColor(); }

// Allows 2 of 255 on every channel, alpha included, so rounding from premultiplied rendering and
// from the fraction-to-byte conversion still matches. For example, alpha 0.2 is 51, and a pixel
// read back as 50 or 52 passes.
bool closeColor(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
        && qAbs(a.alpha() - b.alpha()) <= 2;
}

} // namespace

class TestCenterTitleButton : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::Window> m_window;
    // A child of the content widget, so Qt deletes it with that widget. It is only valid between
    // init and cleanup, which rebuild the window for every test function and data row.
    CenterTitleButton* m_button = nullptr;
    // Outlives every window. Its lists are cleared only after the window is exposed, so calls made
    // while showing never count.
    Receiver m_receiver;

    // The move goes to the window's QWindow rather than to the button. This lets points outside
    // the button's own rectangle, such as x = -50, still reach the code that decides the hover.
    void moveTo(const QPointF& buttonPoint)
    {
        const QPointF inWindow = m_button->mapTo(m_window.get(), buttonPoint);
        QMouseEvent move(QEvent::MouseMove, inWindow, m_window->mapToGlobal(inWindow), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_window->windowHandle(), &move);
    }

    // Renders without DrawWindowBackground onto a transparent image, so any pixel the button
    // leaves unpainted keeps alpha 0.
    QImage render()
    {
        QImage image(m_button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        m_button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<platform::Window>();
        auto* content = new QWidget;
        m_window->setContentView(content);
        m_window->resize(300, 100);
        m_button = new CenterTitleButton(content);
        // The button sits at window x 120, so button x -60 is window x 60, still inside the
        // 300-wide window.
        m_button->setGeometry(120, 10, 40, 15);
        m_button->setAction(QStringLiteral("toggleTitle"));
        m_window->setContentViewController(&m_receiver);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_receiver.calls.clear();
        m_receiver.senders.clear();
    }
    void cleanup() { m_window.reset(); }

    // The rows bound the hover strip from both sides. It reaches at least 60 left of the button
    // but not 70. Inside the 40-wide button it ends between x = 10 and x = 16. It stops before y =
    // 16 of the 15-high button.
    void hoverArea_data()
    {
        QTest::addColumn<QPointF>("point"); // in the button's coordinates
        QTest::addColumn<bool>("hover");
        QTest::newRow("on the button") << QPointF(10, 7) << true;
        QTest::newRow("on its right part, outside the area") << QPointF(20, 7) << false;
        QTest::newRow("50 left") << QPointF(-50, 7) << true;
        QTest::newRow("60 left") << QPointF(-60, 1) << true;
        QTest::newRow("70 left") << QPointF(-70, 7) << false;
        QTest::newRow("below the strip") << QPointF(5, 16) << false;
        QTest::newRow("right of it") << QPointF(16, 7) << false;
    }
    void hoverArea()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, hover);
        moveTo(point);
        QCOMPARE(m_button->cell()->hover(), hover);
        moveTo(QPointF(-100, 50)); // away again
        QVERIFY(!m_button->cell()->hover());
    }

    // The pointer never moves out; the window's Leave event alone must clear the hover.
    void leavingTheWindowEndsTheHover()
    {
        moveTo(QPointF(-10, 5));
        QVERIFY(m_button->cell()->hover());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_window->windowHandle(), &leave);
        QVERIFY(!m_button->cell()->hover());
    }

    // Only Control picks the alternate action, with or without Alt. Alt alone, or an empty
    // alternate name, falls back to the plain action.
    void clicks_data()
    {
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain click") << "scrollingDockUpdated" << int(Qt::NoModifier) << "action";
        QTest::newRow("Ctrl-click") << "scrollingDockUpdated" << int(Qt::ControlModifier) << "alternate";
        QTest::newRow("Ctrl-Alt-click") << "scrollingDockUpdated" << int(Qt::ControlModifier | Qt::AltModifier) << "alternate";
        QTest::newRow("Ctrl-click without alternate") << "" << int(Qt::ControlModifier) << "action";
        QTest::newRow("Alt-click") << "scrollingDockUpdated" << int(Qt::AltModifier) << "action";
    }
    void clicks()
    {
        QFETCH(QString, alternate);
        QFETCH(int, modifiers);
        QFETCH(QString, sent);
        m_window->makeKeyAndOrderFront();
        QVERIFY(m_window->isKeyWindow());
        m_button->setAlternateAction(alternate);
        // (20, 7) lies on the button but outside the hover strip (see hoverArea_data), so the
        // click does not depend on hover.
        QTest::mouseClick(m_button, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(20, 7));
        QCOMPARE(m_receiver.calls, QStringList{ sent });
        // Exactly one call, and the button itself is passed as sender.
        QCOMPARE(m_receiver.senders, QList<QObject*>{ m_button });
    }

    // Four states are checked in order: not key and not hovered, hovered, pressed, and key without
    // hover.
    void colours()
    {
        const QColor idle = colorOf(1, 1, 1, 0.2);
        const QColor active = colorOf(0, 0.492, 0.851);
        const QColor pressed = colorOf(0.12, 0.341, 0.637);
        const QColor glyph = colorOf(0, 0.224, 0.385);
        const QPoint capsule(30, 7); // clear of the star
        const QPoint star(7, 7);

        // Making another window key leaves m_window inactive; capsule and star then share the same
        // idle colour.
        platform::Window other;
        other.show();
        other.makeKeyAndOrderFront();
        QVERIFY(!m_window->isKeyWindow());
        QImage image = render();
        QVERIFY(closeColor(image.pixelColor(capsule), idle));
        QVERIFY(closeColor(image.pixelColor(star), idle));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // inset by one point

        moveTo(QPointF(-30, 5));
        image = render();
        QVERIFY(closeColor(image.pixelColor(capsule), active));
        QVERIFY(closeColor(image.pixelColor(star), glyph));

        m_button->setDown(true);
        QVERIFY(closeColor(render().pixelColor(capsule), pressed));
        // Once down, the pressed colour stays after the pointer leaves the strip.
        moveTo(QPointF(-100, 50));
        QVERIFY(closeColor(render().pixelColor(capsule), pressed));
        m_button->setDown(false);

        // Key but not hovered: the capsule turns active without needing the pointer.
        m_window->makeKeyAndOrderFront();
        QVERIFY(m_window->isKeyWindow());
        image = render();
        QVERIFY(closeColor(image.pixelColor(capsule), active));
        QVERIFY(closeColor(image.pixelColor(star), active)); // no star without hover
    }
};

MAVU_TEST_MAIN(TestCenterTitleButton)
#include "tst_centertitlebutton.moc"
