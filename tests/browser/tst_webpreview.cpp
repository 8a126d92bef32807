// The preview panel shows a web address in the browser module's web view, and only a web
// address: a local file's preview never goes through the web engine.
#include "browser/api/BrowserModule.h"
#include "platform/preview/PreviewPanel.h"
#include "TestMain.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Answers the panel with exactly one item, the address the row puts in url; the panel reads it
// when reloadData is called.
class OneItem : public platform::PreviewPanelDataSource {
public:
    QUrl url;
    int numberOfPreviewItems(platform::PreviewPanel*) override { return 1; }
    QUrl previewItemAtIndex(platform::PreviewPanel*, int) override { return url; }
};

} // namespace

class TestWebPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void webAddressesShowInTheModulesWebView_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("webView");
        QTest::newRow("web app") << QUrl(QStringLiteral("http://127.0.0.1:9/app")) << "web" << true;
        // The path in this row does not exist, so the panel reports the kind "missing" and builds
        // no web view for it.
        QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral("/nonexistent/app.desktop")) << "missing" << false;
    }
    void webAddressesShowInTheModulesWebView()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, kind);
        QFETCH(bool, webView);
        // The module's preview hook is installed before the panel loads, so a web address can
        // reach the module's web view.
        browser::installWebPreview();
        OneItem source;
        source.url = url;
        // The panel is shared across rows, so the source, which lives on this row's stack, is
        // detached again at the end of each row.
        platform::PreviewPanel* panel = platform::PreviewPanel::shared();
        panel->setDataSource(&source);
        panel->reloadData();
        QCOMPARE(panel->currentKind(), kind);
        auto* view = panel->findChild<QWebEngineView*>();
        QCOMPARE(view != nullptr, webView);
        if (view)
            QCOMPARE(view->page()->requestedUrl(), url);
        panel->setDataSource(nullptr);
    }
};

MAVU_TEST_MAIN(TestWebPreview)
#include "tst_webpreview.moc"
