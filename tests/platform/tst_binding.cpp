// Bindings of a property to a user default or to another object's property: the initial value,
// following changes, writing back both ways, type rules and unbinding.
#include "platform/window/Binding.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

// A target with typed properties that announce their changes.
class Target : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool flag READ flag WRITE setFlag NOTIFY flagChanged)
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    bool flag() const { return m_flag; }
    // Setters emit only on a real change, so writing back an unchanged value produces no
    // notification.
    void setFlag(bool v) { if (v != m_flag) { m_flag = v; Q_EMIT flagChanged(); } }
    int number() const { return m_number; }
    void setNumber(int v) { if (v != m_number) { m_number = v; Q_EMIT numberChanged(); } }
    QString text() const { return m_text; }
    void setText(const QString& v) { if (v != m_text) { m_text = v; Q_EMIT textChanged(); } }
Q_SIGNALS:
    void flagChanged();
    void numberChanged();
    void textChanged();
private:
    // Non-empty start values (true, 7, "start") let tests tell a bound value from the initial one,
    // e.g. a missing default turns flag from true to false.
    bool m_flag = true;
    int m_number = 7;
    QString m_text = QStringLiteral("start");
};

class TestBinding : public QObject {
    Q_OBJECT
private:
    // Each test gets a fresh UserDefaults over the same file path in this folder, and cleanup
    // deletes the file, so stored values never carry over between tests.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;

private Q_SLOTS:
    // Qt Test calls init before every test function.
    void init() { m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json"))); }
    void cleanup()
    {
        m_defaults.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("defaults.json")));
    }

    // A window hides on deactivation as the user default says, and follows its changes.
    void windowFollowsHidesOnDeactivate()
    {
        Window window;
        window.setHidesOnDeactivate(true);
        // bind applies the default's current value at once, overwriting the true set just before.
        QVERIFY(Binding::bind(&window, QStringLiteral("hidesOnDeactivate"), m_defaults.get(), QStringLiteral("HidesOnDeactivate")));
        QVERIFY(!window.hidesOnDeactivate()); // missing counts as false
        m_defaults->set(QStringLiteral("HidesOnDeactivate"), true);
        QVERIFY(window.hidesOnDeactivate());
        // Changing an unrelated key leaves the bound property alone.
        m_defaults->set(QStringLiteral("Other"), false);
        QVERIFY(window.hidesOnDeactivate());
        Binding::unbind(&window, QStringLiteral("hidesOnDeactivate"));
        m_defaults->set(QStringLiteral("HidesOnDeactivate"), false);
        QVERIFY(window.hidesOnDeactivate()); // unbound: stays
        // Unbinding also removes the name from the list of bound properties.
        QVERIFY(Binding::boundNames(&window).isEmpty());
    }

    // Each row names a Target property, the value stored under Key (an invalid QVariant means
    // nothing is stored) and the value the property must hold after binding.
    void defaultsKeepTheirTypes_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << "flag" << QVariant(true) << QVariant(true);
        // Values are never converted across kinds: an integer 1 does not become true, and an unfit
        // value gives the property type's empty value (false, 0 or an empty string).
        QTest::newRow("integer is no bool") << "flag" << QVariant(1) << QVariant(false);
        QTest::newRow("text is no bool") << "flag" << QVariant(QStringLiteral("true")) << QVariant(false);
        QTest::newRow("int") << "number" << QVariant(3) << QVariant(3);
        // A 64-bit integer still counts as an integer and is narrowed to int.
        QTest::newRow("long long to int") << "number" << QVariant(qint64(4)) << QVariant(4);
        QTest::newRow("text is no number") << "number" << QVariant(QStringLiteral("2")) << QVariant(0);
        // A double is rejected even when it is whole, so 2.0 yields 0.
        QTest::newRow("double is no int") << "number" << QVariant(2.0) << QVariant(0);
        QTest::newRow("text") << "text" << QVariant(QStringLiteral("hello")) << QVariant(QStringLiteral("hello"));
        QTest::newRow("bool is no text") << "text" << QVariant(true) << QVariant(QString());
        QTest::newRow("missing") << "text" << QVariant() << QVariant(QString());
    }
    void defaultsKeepTheirTypes()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        if (stored.isValid())
            m_defaults->set(QStringLiteral("Key"), stored);
        Target target;
        QVERIFY(Binding::bind(&target, property, m_defaults.get(), QStringLiteral("Key")));
        QCOMPARE(target.property(property.toUtf8().constData()), expected);
    }

    void twoWayWritesBack()
    {
        Target target;
        // TwoWay also writes changes of the property back to the default.
        QVERIFY(Binding::bind(&target, QStringLiteral("flag"), m_defaults.get(), QStringLiteral("Flag"), Binding::TwoWay));
        // flag starts true and the missing default first sets it to false, so this setFlag(true)
        // is a real change and triggers the write-back.
        target.setFlag(true);
        QCOMPARE(m_defaults->object(QStringLiteral("Flag")), QVariant(true)); // kept as a Bool

        Target other;
        QVERIFY(Binding::bind(&target, QStringLiteral("text"), &other, QStringLiteral("text"), Binding::TwoWay));
        // On binding, the target takes the source's value; here both start as "start".
        QCOMPARE(target.text(), QStringLiteral("start"));
        target.setText(QStringLiteral("typed"));
        QCOMPARE(other.text(), QStringLiteral("typed"));
        other.setText(QStringLiteral("changed"));
        QCOMPARE(target.text(), QStringLiteral("changed"));

        // One way: the source is never written.
        Target oneWay;
        QVERIFY(Binding::bind(&oneWay, QStringLiteral("number"), &other, QStringLiteral("number")));
        // A one-way binding leaves the source's number at 7.
        oneWay.setNumber(99);
        QCOMPARE(other.number(), 7);
    }

    // A title label shows the window's title.
    void labelFollowsWindowTitle()
    {
        auto window = std::make_unique<Window>();
        QLabel label;
        window->setTitle(QStringLiteral("Work"));
        // The source is read through its property name, here windowTitle.
        Binding* binding = Binding::bind(&label, QStringLiteral("text"), window.get(), QStringLiteral("windowTitle"));
        QVERIFY(binding);
        QCOMPARE(binding->source(), window.get());
        QCOMPARE(label.text(), QStringLiteral("Work"));
        window->setTitle(QStringLiteral("Play (XML)"));
        QCOMPARE(label.text(), QStringLiteral("Play (XML)"));
        // After the source is destroyed the label keeps its last text and the binding reports no
        // source.
        window.reset(); // the source goes: the binding stays quiet
        QCOMPARE(label.text(), QStringLiteral("Play (XML)"));
        QVERIFY(!binding->source());
    }

    void bindingAgainReplacesAndBadNamesFail()
    {
        Target target;
        Target a;
        Target b;
        a.setText(QStringLiteral("a"));
        b.setText(QStringLiteral("b"));
        QVERIFY(Binding::bind(&target, QStringLiteral("text"), &a, QStringLiteral("text")));
        // Binding the same target property again replaces the first binding instead of adding a
        // second one.
        QVERIFY(Binding::bind(&target, QStringLiteral("text"), &b, QStringLiteral("text")));
        QCOMPARE(Binding::boundNames(&target), QStringList{ "text" });
        a.setText(QStringLiteral("a2"));
        // Changes to the replaced source no longer reach the target.
        QCOMPARE(target.text(), QStringLiteral("b"));

        // bind returns null for an unknown target or source property and for a null defaults
        // object.
        QVERIFY(!Binding::bind(&target, QStringLiteral("nothing"), &a, QStringLiteral("text")));
        QVERIFY(!Binding::bind(&target, QStringLiteral("text"), &a, QStringLiteral("nothing")));
        QVERIFY(!Binding::bind(&target, QStringLiteral("text"), static_cast<UserDefaults*>(nullptr), QStringLiteral("Key")));

        // exposedBindings lists properties that can be bound, whether or not they are bound now.
        QVERIFY(Binding::exposedBindings(&target).contains(QStringLiteral("flag")));
        Binding::bind(&target, QStringLiteral("flag"), m_defaults.get(), QStringLiteral("Flag"));
        // unbindAll drops every binding of the target, to defaults and to objects alike.
        Binding::unbindAll(&target);
        QVERIFY(Binding::boundNames(&target).isEmpty());
    }
};

MAVU_TEST_MAIN(TestBinding)
#include "tst_binding.moc"
