// Synchronous delivery, registration order, sender filtering, lifetimes and typed user info.
#include "platform/core/NotificationCenter.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;

class TestNotificationCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // post() is expected to call every matching observer before it returns, in the order they were
    // added; the observer for "Other" never runs, so the log holds exactly first, second, then
    // after.
    void deliversSynchronouslyInRegistrationOrder()
    {
        NotificationCenter center;
        QObject context;
        QStringList log;
        center.addObserver(&context, QStringLiteral("N"), nullptr, [&](const Notification&) { log << "first"; });
        center.addObserver(&context, QStringLiteral("N"), nullptr, [&](const Notification&) { log << "second"; });
        center.addObserver(&context, QStringLiteral("Other"), nullptr, [&](const Notification&) { log << "other"; });
        center.post(QStringLiteral("N"));
        log << "after";
        QCOMPARE(log, QStringList({ "first", "second", "after" }));
    }

    // An observer given senderA hears only posts from senderA, and one with an empty name and no
    // sender hears every post; posting from senderB and then senderA gives any:N, then onlyA
    // before any:N, because the senderA observer was added first.
    void objectFilterAndAnyName()
    {
        NotificationCenter center;
        QObject context, senderA, senderB;
        QStringList log;
        center.addObserver(&context, QStringLiteral("N"), &senderA, [&](const Notification&) { log << "onlyA"; });
        center.addObserver(&context, QString(), nullptr, [&](const Notification& n) { log << "any:" + n.name; });
        center.post(QStringLiteral("N"), &senderB);
        center.post(QStringLiteral("N"), &senderA);
        QCOMPARE(log, QStringList({ "any:N", "onlyA", "any:N" }));
    }

    // The context is created on the heap so it can be deleted partway through; the post after the
    // deletion must not reach the lambda, which leaves calls at 1.
    void observerGoesAwayWithItsContext()
    {
        NotificationCenter center;
        int calls = 0;
        auto* context = new QObject;
        center.addObserver(context, QStringLiteral("N"), nullptr, [&](const Notification&) { ++calls; });
        center.post(QStringLiteral("N"));
        delete context;
        center.post(QStringLiteral("N"));
        QCOMPARE(calls, 1);
    }

    // The first observer removes the second one by its token during the same post; the test
    // expects the removed observer to be skipped for the rest of that delivery, so second stays 0.
    void removalDuringDeliveryStopsLaterObservers()
    {
        NotificationCenter center;
        QObject context;
        int second = 0;
        // Zero until addObserver returns; the first lambda captures it by reference, so it reads
        // the real token when it runs during the post.
        NotificationCenter::Token secondToken = 0;
        center.addObserver(&context, QStringLiteral("N"), nullptr,
                           [&](const Notification&) { center.removeObserver(secondToken); });
        secondToken = center.addObserver(&context, QStringLiteral("N"), nullptr, [&](const Notification&) { ++second; });
        center.post(QStringLiteral("N"));
        QCOMPARE(second, 0);
    }

    // The values in userInfo keep their QVariant types through post: 4 stays an Int, true stays a
    // Bool, and "2" stays a QString rather than becoming a number.
    void userInfoKeepsItsTypes()
    {
        NotificationCenter center;
        QObject context;
        QVariantMap seen;
        center.addObserver(&context, QStringLiteral("N"), nullptr, [&](const Notification& n) { seen = n.userInfo; });
        center.post(QStringLiteral("N"), nullptr, { { "option", 4 }, { "flag", true }, { "text", QStringLiteral("2") } });
        QCOMPARE(seen.value("option").typeId(), QMetaType::Int);
        QCOMPARE(seen.value("flag").typeId(), QMetaType::Bool);
        QCOMPARE(seen.value("text").typeId(), QMetaType::QString);
    }
};

MAVU_TEST_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
