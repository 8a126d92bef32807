// Converting a Markdown document into its page and showing the page. A local document is read
// and converted on a worker thread, so the window stays responsive and the engine can make ready
// the empty page a long page is written into at the same time. A page short enough for one HTML
// string is loaded as such; a longer one is written into the empty page in two parts, so its
// first screen is painted before the rest is parsed, and the rest in pieces, so that handing it
// over never holds the window for long.
#include "browser/WebBrowserViewController.h"

#include "browser/PageWriting.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "platform/core/Dispatch.h"
#include "rendering/MavuPlugin.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent>

namespace {

// The converted page fades in this long after the conversion.
constexpr double FadeInDelay = 0.2;

// A Markdown file this long always makes a page too long for one HTML string (its page is at
// least as long, and percent-encoding at least doubles ordinary text): its empty page is loaded
// while the text converts. Shorter files wait for the page to tell.
constexpr qint64 SurelyLongMarkdownBytes = 768 * 1024;

const QString EmptyPageHTML = QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>");

// The page of a Markdown text; none for a text that is a page already (it holds one of the
// three closing tags). Any thread, with a plug-in whose parts are all read.
std::optional<browser::ReadyPage> pageOfText(const QString& text, const QUrl& url, MavuPlugin& plugin)
{
    if (text.contains(QLatin1String("</head>")) || text.contains(QLatin1String("</html>"))
        || text.contains(QLatin1String("</body>")))
        return std::nullopt;
    std::optional<QString> page = Utility::convertMarkdown(text, url, plugin);
    if (!page)
        return std::nullopt;
    return browser::readyPage(std::move(*page));
}

// Reads and converts a local Markdown file; any thread. None when the file cannot be read or
// is not UTF-8.
std::optional<browser::ReadyPage> pageOfFile(const QString& path, const QUrl& url, MavuPlugin& plugin)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return pageOfText(text, url, plugin);
}

} // namespace

void WebBrowserViewController::convertMarkdownPage(const QUrl& url)
{
    const int conversion = ++m_markdownConversions;
    if (!url.isLocalFile()) {
        // A remote document: the text the engine has just shown, without fetching it again.
        m_markdownConverted = true;
        QPointer<WebBrowserViewController> self = this;
        webView()->page()->toPlainText([self, url, conversion](const QString& text) {
            if (self && self->m_markdownConversions == conversion)
                self->showConvertedMarkdown(url, pageOfText(text, url, *Utility::shared().loadedMdplug()));
        });
        return;
    }
    const QString path = url.toLocalFile();
    if (m_emptyPage == EmptyPage::None && QFileInfo(path).size() > SurelyLongMarkdownBytes)
        loadEmptyPage(url);
    m_markdownConverting = true;
    const std::shared_ptr<MavuPlugin> plugin = Utility::shared().loadedMdplug();
    QtConcurrent::run([path, url, plugin] { return pageOfFile(path, url, *plugin); })
        .then(this, [this, url, conversion](const std::optional<browser::ReadyPage>& page) {
            if (conversion != m_markdownConversions)
                return; // a newer conversion has started
            m_markdownConverting = false;
            showConvertedMarkdown(url, page);
        });
}

void WebBrowserViewController::prepareMarkdownPage()
{
    // The first load may start: a long local document's empty page starts loading now, while
    // the load itself waits for its turn on the main queue.
    if (m_fileType != browser::MarkdownDocumentType || webApp() || !m_requestedURL.isLocalFile())
        return;
    if (m_emptyPage == EmptyPage::None && QFileInfo(m_requestedURL.toLocalFile()).size() > SurelyLongMarkdownBytes)
        loadEmptyPage(m_requestedURL);
}

void WebBrowserViewController::showConvertedMarkdown(const QUrl& url, const std::optional<browser::ReadyPage>& page)
{
    WebBrowserWKWebView* web = webView();
    if (page) {
        if (page->fitsInline) {
            m_emptyPage = EmptyPage::None;
            m_pendingPage.clear();
            web->setHtml(page->html, url);
        } else {
            // The engine takes HTML strings of 2 MB at most once percent-encoded: a long page
            // is written into an empty one of the same address.
            m_pendingPage = page->html;
            if (m_emptyPage == EmptyPage::Ready)
                writePendingPage();
            else if (m_emptyPage == EmptyPage::None)
                loadEmptyPage(url);
            // else the empty page's finish writes it
        }
    } else if (url.isLocalFile()) {
        // Text that is not UTF-8, or that is a page already: the document is shown as the engine
        // shows the file itself.
        m_emptyPage = EmptyPage::None;
        m_pendingPage.clear();
        web->load(url);
    }
    QPointer<WebBrowserWKWebView> view = web;
    platform::Dispatch::mainAfter(FadeInDelay, [view] {
        if (view)
            view->fadeIn();
    });
    m_markdownConverted = true;
}

void WebBrowserViewController::rewriteRestoredMarkdownPage(const QUrl& url)
{
    // Back or forward to a long page: the engine's history keeps only the empty page it was
    // written into. Such a page is converted again and written into the empty page restored.
    if (!url.isLocalFile() || webApp())
        return;
    QPointer<WebBrowserViewController> self = this;
    const int navigation = m_committedNavigations;
    webView()->page()->runJavaScript(
        QStringLiteral("document.head !== null && document.body !== null"
                       " && document.head.childElementCount === 0 && document.body.childElementCount === 0"),
        [self, url, navigation](const QVariant& empty) {
            if (!self || !empty.toBool() || self->m_committedNavigations != navigation || self->m_markdownConverting
                || self->webView()->currentURL() != url)
                return;
            self->m_emptyPage = EmptyPage::Ready;
            self->convertMarkdownPage(url);
        });
}

void WebBrowserViewController::loadEmptyPage(const QUrl& url)
{
    m_emptyPage = EmptyPage::Loading;
    webView()->setHtml(EmptyPageHTML, url);
}

void WebBrowserViewController::writePendingPage()
{
    m_emptyPage = EmptyPage::None;
    // The beginning first, so the engine paints the first screen while the rest is on its way;
    // the rest only into the same document, never into a page navigated to meanwhile.
    const browser::PageParts parts = browser::splitPageForWriting(m_pendingPage);
    m_pendingPage.clear();
    if (parts.rest.isEmpty()) {
        webView()->page()->runJavaScript(browser::documentWriteScript(parts.beginning));
        return;
    }
    QPointer<WebBrowserViewController> self = this;
    const int navigation = m_committedNavigations;
    // A page going away answers its scripts with nothing, from its destructor.
    webView()->page()->runJavaScript(
        browser::documentOpenScript(parts.beginning), [self, navigation, rest = parts.rest](const QVariant& written) {
            if (self && written.toBool())
                self->writeRestOnceShown(rest, navigation);
        });
}

void WebBrowserViewController::writeRestOnceShown(const QString& rest, int navigation)
{
    // Asked again each frame or so until the beginning is on the screen.
    if (m_committedNavigations != navigation)
        return;
    QPointer<WebBrowserViewController> self = this;
    webView()->page()->runJavaScript(browser::beginningShownScript(), [self, navigation, rest](const QVariant& shown) {
        if (!self || !shown.isValid() || self->m_committedNavigations != navigation)
            return;
        if (shown.toBool()) {
            self->writeRestPieces(rest, navigation);
            return;
        }
        // On the wall clock, as the engine's frames are.
        QTimer::singleShot(16, self, [self, rest, navigation] {
            if (self)
                self->writeRestOnceShown(rest, navigation);
        });
    });
}

void WebBrowserViewController::writeRestPieces(const QString& rest, int navigation)
{
    // Two pieces on their way at a time, the first two handed over together: the engine parses one
    // while the next comes, and never has more than that waiting for it.
    const auto writing = std::make_shared<RestWriting>(RestWriting { rest, 0, navigation });
    writeRestPiece(writing);
    writeRestPiece(writing);
}

void WebBrowserViewController::writeRestPiece(const std::shared_ptr<RestWriting>& writing)
{
    // Each further piece is handed over in a turn of the event loop of its own, once the engine has
    // taken the one before the last, and never into a page navigated to meanwhile.
    if (m_committedNavigations != writing->navigation || writing->written == writing->rest.size())
        return;
    const qsizetype from = writing->written;
    writing->written = browser::pieceEnd(writing->rest, from);
    const bool last = writing->written == writing->rest.size();
    const QString script
        = browser::documentPieceScript(QStringView(writing->rest).sliced(from, writing->written - from), last);
    if (last) {
        webView()->page()->runJavaScript(script);
        return;
    }
    QPointer<WebBrowserViewController> self = this;
    webView()->page()->runJavaScript(script, [self, writing](const QVariant& taken) {
        if (self && taken.toBool())
            self->writeRestPiece(writing);
    });
}
