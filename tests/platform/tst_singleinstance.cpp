// One program per session: a later launch hands its arguments to the first and ends.
#include "platform/core/SingleInstance.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QtTest>

using platform::SingleInstance;

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLaterLaunchHandsItsArgumentsToTheFirst()
    {
        const QString name = QStringLiteral("io.brelmot.mavu.test%1").arg(QCoreApplication::applicationPid());
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first"));
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later"));
        {
            SingleInstance first(name, QStringLiteral("first"));
            first.requestClaim(); // as the program starts: the answer taken later
            QVERIFY(first.claim());
            QVERIFY(first.claim()); // claiming again keeps it

            SingleInstance later(name, QStringLiteral("later"));
            QVERIFY(!later.claim());
            QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
            const QStringList files{QStringLiteral("file:///home/me/Work.mavulibrary")};
            // With the focus its launcher asked for.
            const QVariantMap launch { { QStringLiteral("desktop-startup-id"),
                QStringLiteral("files-1-host_TIME4242") } };
            QVERIFY(later.forward(files, launch));
            QTRY_COMPARE(reopened.size(), 1); // heard after the answer
            QCOMPARE(reopened.at(0).at(0).toStringList(), files);
            QCOMPARE(
                SingleInstance::activationTokenOf(reopened.at(0).at(1).toMap()), QByteArray("files-1-host_TIME4242"));
            QVERIFY(later.forward({}));
            QTRY_COMPARE(reopened.size(), 2);
            QCOMPARE(reopened.at(1).at(0).toStringList(), QStringList());
            QSignalSpy actions(&first, &SingleInstance::actionRequested);
            QVERIFY(later.forwardAction(
                QStringLiteral("toggle"), { { QStringLiteral("activation-token"), QStringLiteral("wl-7") } }));
            QTRY_COMPARE(actions.size(), 1);
            QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("toggle"));
            QCOMPARE(SingleInstance::activationTokenOf(actions.at(0).at(1).toMap()), QByteArray("wl-7"));

            // Quitting gives the name up before the last saves: a launch meanwhile starts anew.
            first.release();
            QVERIFY(later.claim());
            later.release();
        }
        // One that asked and was gone before it heard the answer gives the name up too.
        {
            SingleInstance abandoned(name, QStringLiteral("later"));
            abandoned.requestClaim();
        }
        // The first one gone, the name is free for the next launch.
        SingleInstance next(name, QStringLiteral("first"));
        QVERIFY(next.claim());
        QDBusConnection::disconnectFromBus(QStringLiteral("first"));
        QDBusConnection::disconnectFromBus(QStringLiteral("later"));
    }

    void nobodyToForwardToIsAFailure()
    {
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("alone"));
        SingleInstance alone(QStringLiteral("io.brelmot.mavu.nobody"), QStringLiteral("alone"));
        QVERIFY(!alone.forward({}));
        QDBusConnection::disconnectFromBus(QStringLiteral("alone"));
    }
};

MAVU_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
