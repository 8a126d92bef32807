// Status items: made with a menu, removed again (as closing a collection does), and a menu that
// goes before its item.
#include "platform/menu/Menu.h"
#include "platform/menu/StatusItem.h"

#include "TestSupport.h"
#include "TestMain.h"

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
