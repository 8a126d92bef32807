// Window contents go to the X server through the display connection: the setting that tells Qt
// so is in the environment only while the application object connects, so the programs Mavu
// starts do not inherit it, and a setting of the user's own is kept.
#include "platform/window/WindowUpload.h"

#include "TestMain.h"

#include <QtTest>

class TestWindowUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSettingIsMadeForTheConnectionOnly_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::newRow("not set") << false << QByteArray();
        QTest::newRow("set by the user") << true << QByteArray("1");
        QTest::newRow("set empty by the user") << true << QByteArray("");
    }

    void theSettingIsMadeForTheConnectionOnly()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        constexpr char name[] = "QT_XCB_NO_MITSHM";
        if (userSet)
            qputenv(name, userValue);
        else
            qunsetenv(name);

        platform::chooseWindowUpload();
        QVERIFY(qEnvironmentVariableIsSet(name)); // what Qt's display connection asks
        platform::windowUploadChosen();

        QCOMPARE(qEnvironmentVariableIsSet(name), userSet);
        if (userSet)
            QCOMPARE(qgetenv(name), userValue);
        qunsetenv(name);
    }
};

MAVU_TEST_MAIN(TestWindowUpload)
#include "tst_windowupload.moc"
