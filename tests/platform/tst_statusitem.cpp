// Status items: made with a menu, removed again (as closing a collection does), a menu that
// goes before its item, and a tray that appears after the item.
#include "platform/core/Bundle.h"
#include "platform/menu/Menu.h"
#include "platform/menu/StatusItem.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

using namespace platform;

class TestStatusItem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addSetMenuRemove()
    {
        StatusBar& bar = StatusBar::system();
        StatusItem* item = bar.addStatusItem();
        QCOMPARE(bar.statusItems(), QList<StatusItem*>{ item });
        auto menu = std::make_unique<Menu>();
        menu->addItem(QStringLiteral("Work"), QStringLiteral("launch"));
        item->setMenu(menu.get());
        item->setToolTip(QStringLiteral("Mavu"));
        item->setImage(QIcon());
        QCOMPARE(item->menu(), menu.get());
        QVERIFY(item->qMenu());
        QCOMPARE(item->qMenu()->actions().size(), 1);
        QCOMPARE(item->qMenu()->actions().first()->text(), QStringLiteral("Work"));

        QPointer<StatusItem> watched(item);
        bar.removeStatusItem(item);
        QVERIFY(bar.statusItems().isEmpty());
        testsupport::endEventLoopPass();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched.isNull());
        bar.removeStatusItem(item); // gone already: ignored
    }

    // A tray that starts after the item (a panel that comes up later at login, or restarts)
    // gets the item then; its shape is drawn in the tray's colour, dark on a light panel and
    // light on a dark one.
    void aTrayThatStartsLaterGetsTheItem_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::newRow("light panel") << QColor(20, 20, 20);
        QTest::newRow("dark panel") << QColor(240, 240, 240);
    }
    void aTrayThatStartsLaterGetsTheItem()
    {
        QFETCH(QColor, foreground);
        const QPalette before = QApplication::palette();
        QPalette look = before;
        look.setColor(QPalette::WindowText, foreground);
        QApplication::setPalette(look);
        testsupport::VirtualClock clock;
        bool trayThere = false;
        StatusBar::setAvailabilityProbe([&trayThere] { return trayThere; });
        StatusItem* item = StatusBar::system().addStatusItem();
        item->setTemplateImage(Bundle::main().image(QStringLiteral("StatusBarIcon")));
        QVERIFY(!item->isShownInTray());
        clock.advance(StatusBar::TrayWatchInterval * 3);
        QVERIFY(!item->isShownInTray());

        trayThere = true;
        clock.advance(StatusBar::TrayWatchInterval);
        QVERIFY(item->isShownInTray());
        const QImage drawn = item->image().pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y).alpha() == 255) {
                    ++opaque;
                    QCOMPARE(drawn.pixelColor(x, y).rgb(), foreground.rgb());
                }
        QVERIFY(opaque > 0);

        // The tray goes with its panel and comes back.
        trayThere = false;
        clock.advance(StatusBar::TrayWatchInterval);
        QVERIFY(!item->isShownInTray());
        trayThere = true;
        clock.advance(StatusBar::TrayWatchInterval);
        QVERIFY(item->isShownInTray());

        StatusBar::system().removeStatusItem(item);
        StatusBar::setAvailabilityProbe({});
        QApplication::setPalette(before);
    }

    void menuMayGoFirst()
    {
        StatusItem* item = StatusBar::system().addStatusItem();
        auto menu = std::make_unique<Menu>();
        item->setMenu(menu.get());
        QPointer<QMenu> shown = item->qMenu();
        menu.reset();
        QVERIFY(!item->menu());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown.isNull());
        item->setMenu(nullptr);
        StatusBar::system().removeStatusItem(item);
    }
};

MAVU_TEST_MAIN(TestStatusItem)
#include "tst_statusitem.moc"
