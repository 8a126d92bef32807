/*
 * Tests MavuPlugin, which reads the html, css and js parts of a page plug-in from
 * Web/<name>.mavuplugin under the resources root and builds the JavaScript that injects them into
 * a page. init gives each test a fresh temporary root and cleanup clears it, so files made by
 * write() never carry over between tests. The tests pin that parts are read on first access and
 * then kept, and that parts which are absent or not valid UTF-8 count as missing. They also pin
 * that plug-in names cannot leave the root, and that the program's own plug-ins hold no text that
 * the injection escaping would break.
 */
#include "rendering/MavuPlugin.h"
#include "rendering/PageResources.h"
#include "TestMain.h"
#include "BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMavuPlugin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void escapesForJavaScript_data();
    void escapesForJavaScript();
    void readsNothingWhenMade();
    void readsEachPartOnce();
    void missingPartStaysMissing();
    void invalidUtf8IsMissing();
    void namesCannotLeaveTheResources();
    void injectionScript();
    void injectionScriptWithoutParts();
    void emptyPartsAddNothing();
    void shippedPluginsSurviveInjection_data();
    void shippedPluginsSurviveInjection();

private:
    void write(const QString& name, const QString& extension, const QByteArray& bytes);
    // Remade in init for each test, unlike a plain member directory that would live for the whole
    // test case.
    std::unique_ptr<QTemporaryDir> m_resources;
};

void TestMavuPlugin::init()
{
    // Assigning the new directory destroys the previous test's one, and its files with it.
    m_resources = std::make_unique<QTemporaryDir>();
    QVERIFY(m_resources->isValid());
    rendering::setPageResourcesRoot(m_resources->path());
}

void TestMavuPlugin::cleanup()
{
    rendering::setPageResourcesRoot(QString());
}

void TestMavuPlugin::write(const QString& name, const QString& extension, const QByteArray& bytes)
{
    // The part goes to Web/<name>.mavuplugin/<name>.<extension>, the layout pagePluginFile
    // resolves.
    const QString folder = m_resources->filePath(QStringLiteral("Web/%1.mavuplugin").arg(name));
    QVERIFY(QDir().mkpath(folder));
    QFile file(QStringLiteral("%1/%2.%3").arg(folder, name, extension));
    // Truncate lets a test replace a part with shorter contents.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestMavuPlugin::escapesForJavaScript_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only two characters change: a double quote gets a backslash and a line feed becomes a space,
    // so the text fits one string literal on one line.
    QTest::newRow("quote and line feed") << "a \"b\"\nc" << "a \\\"b\\\" c";
    // Backslash, carriage return, tab and apostrophe pass unchanged.
    QTest::newRow("others pass") << "x\\ny\r\tz'" << "x\\ny\r\tz'";
    QTest::newRow("empty") << "" << "";
}

void TestMavuPlugin::escapesForJavaScript()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Code{text}.escapedForJavaScript(), expected);
}

void TestMavuPlugin::readsNothingWhenMade()
{
    write(QStringLiteral("p"), QStringLiteral("css"), "early");
    // The constructor reads no file: css() returns the contents written after construction.
    MavuPlugin plugin(QStringLiteral("p"));
    write(QStringLiteral("p"), QStringLiteral("css"), "late");
    QCOMPARE(plugin.name(), QStringLiteral("p"));
    QCOMPARE(plugin.css().value_or(Code()).string, QStringLiteral("late"));
}

void TestMavuPlugin::readsEachPartOnce()
{
    write(QStringLiteral("p"), QStringLiteral("html"), "<b>1</b>");
    write(QStringLiteral("p"), QStringLiteral("css"), "b{}");
    write(QStringLiteral("p"), QStringLiteral("js"), "one();");
    MavuPlugin plugin(QStringLiteral("p"));
    QCOMPARE(plugin.html().value_or(Code()).string, QStringLiteral("<b>1</b>"));
    QCOMPARE(plugin.css().value_or(Code()).string, QStringLiteral("b{}"));
    QCOMPARE(plugin.script().value_or(Code()).string, QStringLiteral("one();"));

    // With the whole Web folder deleted, every part still comes back, because each is kept after
    // its first read.
    QVERIFY(QDir(m_resources->filePath(QStringLiteral("Web"))).removeRecursively());
    QCOMPARE(plugin.html().value_or(Code()).string, QStringLiteral("<b>1</b>"));
    QCOMPARE(plugin.css().value_or(Code()).string, QStringLiteral("b{}"));
    QCOMPARE(plugin.script().value_or(Code()).string, QStringLiteral("one();"));
}

void TestMavuPlugin::missingPartStaysMissing()
{
    MavuPlugin plugin(QStringLiteral("p"));
    // A missing part is remembered as missing; only a new MavuPlugin object sees the file written
    // later.
    QVERIFY(!plugin.script());
    write(QStringLiteral("p"), QStringLiteral("js"), "late();");
    QVERIFY(!plugin.script());
    QCOMPARE(MavuPlugin(QStringLiteral("p")).script().value_or(Code()).string, QStringLiteral("late();"));
}

void TestMavuPlugin::invalidUtf8IsMissing()
{
    // The trailing bytes are not valid UTF-8, so the whole part counts as missing.
    write(QStringLiteral("p"), QStringLiteral("css"), "b{}\xff\xfe");
    QVERIFY(!MavuPlugin(QStringLiteral("p")).css());
}

void TestMavuPlugin::namesCannotLeaveTheResources()
{
    write(QStringLiteral("p"), QStringLiteral("js"), "x();");
    QVERIFY(rendering::pagePluginFile(QStringLiteral("p"), QStringLiteral("js")).endsWith(QStringLiteral("/Web/p.mavuplugin/p.js")));
    // Names that climb out of Web, and the empty name, give an empty path instead of a file.
    QVERIFY(rendering::pagePluginFile(QStringLiteral("../p"), QStringLiteral("js")).isEmpty());
    QVERIFY(rendering::pagePluginFile(QStringLiteral(".."), QStringLiteral("js")).isEmpty());
    QVERIFY(rendering::pagePluginFile(QString(), QStringLiteral("js")).isEmpty());
}

void TestMavuPlugin::injectionScript()
{
    // The expected script creates one shared #mavu-plugins container only while mavuplugins is
    // undefined, then a div tagged with data-plugin. The html goes in as its innerHTML, the css in
    // a style element and the js in a script element, each text escaped as escapedForJavaScript
    // shows.
    write(QStringLiteral("demo"), QStringLiteral("html"), "<p class=\"x\">a\nb</p>\n");
    write(QStringLiteral("demo"), QStringLiteral("css"), "p{color:red}");
    write(QStringLiteral("demo"), QStringLiteral("js"), "go(\"now\");\nthen();");
    MavuPlugin plugin(QStringLiteral("demo"));
    QCOMPARE(plugin.injectionScript(),
             QStringLiteral(
                 "if (\"undefined\"===typeof mavuplugins){ var mavuplugins = document.createElement(\"DIV\"); "
                 "mavuplugins.id = \"mavu-plugins\"; document.body.appendChild(mavuplugins); }; "
                 "var mavuplugin = document.createElement(\"DIV\"); mavuplugin.dataset[\"plugin\"] = \"demo\";"
                 "mavuplugin.innerHTML = \"<p class=\\\"x\\\">a b</p> \";"
                 "var mavucss = document.createElement(\"style\"); mavucss.innerHTML = \"p{color:red}\"; "
                 "mavuplugin.appendChild(mavucss);"
                 "var mavuscript = document.createElement(\"script\"); mavuscript.type = \"text/javascript\"; "
                 "mavuscript.text = \"go(\\\"now\\\"); then();\"; mavuplugin.appendChild(mavuscript); "
                 "mavuplugins.appendChild(mavuplugin);"));
}

void TestMavuPlugin::injectionScriptWithoutParts()
{
    // No files exist for "empty", so only the container and the tagged div are made.
    MavuPlugin plugin(QStringLiteral("empty"));
    QCOMPARE(plugin.injectionScript(),
             QStringLiteral(
                 "if (\"undefined\"===typeof mavuplugins){ var mavuplugins = document.createElement(\"DIV\"); "
                 "mavuplugins.id = \"mavu-plugins\"; document.body.appendChild(mavuplugins); }; "
                 "var mavuplugin = document.createElement(\"DIV\"); mavuplugin.dataset[\"plugin\"] = \"empty\";"
                 "mavuplugins.appendChild(mavuplugin);"));
}

void TestMavuPlugin::emptyPartsAddNothing()
{
    write(QStringLiteral("e"), QStringLiteral("html"), "");
    write(QStringLiteral("e"), QStringLiteral("css"), "");
    write(QStringLiteral("e"), QStringLiteral("js"), "");
    MavuPlugin plugin(QStringLiteral("e"));
    // An empty file is a present part, yet injectionScript leaves empty parts out just as it does
    // missing ones.
    QVERIFY(plugin.html());  // present, yet empty
    const QString js = plugin.injectionScript();
    QVERIFY(!js.contains(QStringLiteral("innerHTML")));
    QVERIFY(!js.contains(QStringLiteral("mavuscript")));
}

void TestMavuPlugin::shippedPluginsSurviveInjection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("needle");
    QTest::newRow("markdown") << "markdown" << QStringList{"css", "js"} << ".markdown-body";
    QTest::newRow("search") << "search" << QStringList{"html", "css", "js"} << "var MavuFilter";
    QTest::newRow("moviecurtain") << "moviecurtain" << QStringList{"html", "css", "js"} << "mavu-curtain";
}

void TestMavuPlugin::shippedPluginsSurviveInjection()
{
    // The program's own plug-ins: every line becomes one when injected, so their texts may hold
    // no carriage return, no backslash and no line comment.
    QFETCH(QString, name);
    QFETCH(QStringList, parts);
    QFETCH(QString, needle);
    // Uses the source tree's resources instead of the temporary root; cleanup resets it after this
    // test.
    rendering::setPageResourcesRoot(QStringLiteral(MAVU_SOURCE_RESOURCES));
    MavuPlugin plugin(name);
    QString all;
    for (const QString& extension : parts) {
        const std::optional<Code> code = plugin.load(extension);
        QVERIFY2(code && !code->string.isEmpty(), qPrintable(extension));
        QVERIFY(!code->string.contains(u'\r'));
        QVERIFY(!code->string.contains(u'\\'));
        if (extension == u"js") {
            // "</script" would end the script element early in a page that writes this script
            // inline, as the Markdown page does.
            QVERIFY(!code->string.contains(QStringLiteral("//")));
            QVERIFY(!code->string.contains(QStringLiteral("</script")));
        }
        all += code->string;
    }
    // The needle shows that the files read are this plug-in's own.
    QVERIFY(all.contains(needle));
}

MAVU_TEST_MAIN(TestMavuPlugin)
#include "tst_mavuplugin.moc"
