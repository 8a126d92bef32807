// The page plug-ins at work in a real web page: injection, the find bar's MavuFilter, and the
// script of the Markdown page.
#include "browser/PageInjection.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"
#include "rendering/PageResources.h"
#include "PageScript.h"
#include "TestMain.h"
#include "BuildInfo.h"

#include <QApplication>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>

class TestPluginsInPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void injectsIntoOneSharedContainer();
    void searchFindsAndSteps();
    void markdownPageGivesHeadingsIds();

private:
    void load(const QString& html);
    QVariant evaluate(const QString& script);
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
};

void TestPluginsInPage::initTestCase()
{
    // The plug-ins shipped in the source tree serve the whole test case.
    rendering::setPageResourcesRoot(QStringLiteral(MAVU_SOURCE_RESOURCES));
    m_profile = std::make_unique<QWebEngineProfile>();  // off the record: nothing on disk
}

void TestPluginsInPage::init()
{
    // Each test gets a fresh page on the shared profile, so no injected container survives from an
    // earlier test.
    m_page = std::make_unique<QWebEnginePage>(m_profile.get());
}

void TestPluginsInPage::cleanup()
{
    // Each page is released here, before the profile it was made with.
    m_page.reset();
}

void TestPluginsInPage::load(const QString& html)
{
    QSignalSpy finished(m_page.get(), &QWebEnginePage::loadFinished);
    // The base URL gives the page a file address; the folder need not exist.
    m_page->setHtml(html, QUrl(QStringLiteral("file:///nonexistent/")));
    // Waits up to 20 s. The first argument of loadFinished is the success flag, and it must be
    // true.
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.first().first().toBool());
}

QVariant TestPluginsInPage::evaluate(const QString& script)
{
    return testsupport::evaluateInPage(m_page.get(), script, 20000);
}

void TestPluginsInPage::injectsIntoOneSharedContainer()
{
    load(QStringLiteral("<html><body><p>Film</p></body></html>"));
    MavuPlugin curtain(QStringLiteral("moviecurtain"));
    browser::injectPlugin(curtain, m_page.get());
    // Injecting twice makes the container once and reuses it, while each injection adds its own
    // plug-in div, style and curtain, hence the counts of 1 and 2.
    browser::injectPlugin(curtain, m_page.get());
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('#mavu-plugins').length")).toInt(), 1);
    QCOMPARE(evaluate(QStringLiteral(
                 "document.querySelectorAll('#mavu-plugins > div[data-plugin=\"moviecurtain\"]').length")).toInt(), 2);
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('#mavu-plugins style').length")).toInt(), 2);
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('.mavu-curtain-left').length")).toInt(), 2);
}

void TestPluginsInPage::searchFindsAndSteps()
{
    load(QStringLiteral("<html><body><p>Alpha beta alpha</p><p>gamma ALPHA</p></body></html>"));
    MavuPlugin search(QStringLiteral("search"));
    browser::injectPlugin(search, m_page.get());
    QCOMPARE(evaluate(QStringLiteral("typeof MavuFilter.next")).toString(), QStringLiteral("function"));
    // Injecting the search plug-in shows its bar at once.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('mavu-search-bar').classList.contains('mavu-search-hidden')")).toBool(), false);

    const QString count = QStringLiteral("document.getElementById('mavu-search-count').textContent");
    // Setting the value fires no input event by itself, so one is dispatched.
    evaluate(QStringLiteral("var f = document.getElementById('mavu-search-field'); f.value = 'alpha';"
                            "f.dispatchEvent(new Event('input')); 0"));
    // Matching ignores case: "Alpha", "alpha" and "ALPHA" give three marks, and the first is the
    // current one.
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('mark.mavu-search-match').length")).toInt(), 3);
    QCOMPARE(evaluate(count).toString(), QStringLiteral("1/3"));
    evaluate(QStringLiteral("if(MavuFilter){MavuFilter.next();}"));
    QCOMPARE(evaluate(count).toString(), QStringLiteral("2/3"));
    evaluate(QStringLiteral("if(MavuFilter){MavuFilter.previous();}"));
    // Two steps back from 2/3 go to 1/3 and then wrap round to 3/3.
    evaluate(QStringLiteral("if(MavuFilter){MavuFilter.previous();}"));
    QCOMPARE(evaluate(count).toString(), QStringLiteral("3/3"));

    // Toggling off removes every mark and leaves the original text; toggling on again shows the
    // bar.
    evaluate(QStringLiteral("if(MavuFilter){MavuFilter.toggle();}"));
    QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('mark').length")).toInt(), 0);
    QCOMPARE(evaluate(QStringLiteral("document.body.innerText.indexOf('Alpha beta alpha') >= 0")).toBool(), true);
    evaluate(QStringLiteral("if(MavuFilter){MavuFilter.toggle();}"));
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('mavu-search-bar').classList.contains('mavu-search-hidden')")).toBool(), false);
}

void TestPluginsInPage::markdownPageGivesHeadingsIds()
{
    MavuPlugin markdown(QStringLiteral("markdown"));
    const auto page = rendering::renderMarkdownPage(QStringLiteral("# Getting Started\n\n## Getting Started\n\n## Ça va? 2\n"),
                                         QUrl(), markdown);
    QVERIFY(page);
    load(*page);
    // Ids are lower-cased, spaces become dashes and "?" is dropped. The second "Getting Started"
    // gets "-1", and the accented letter is kept.
    QCOMPARE(evaluate(QStringLiteral("Array.from(document.querySelectorAll('h1, h2')).map(function (h) { return h.id; }).join(' ')")).toString(),
             QStringLiteral("getting-started getting-started-1 ça-va-2"));
}

MAVU_TEST_MAIN(TestPluginsInPage)
#include "tst_pluginsinpage.moc"
