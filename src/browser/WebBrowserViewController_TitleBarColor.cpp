// The colour of the browser window's title bar: recomputed from what the window shows, and
// picked or reset by the user for a web app, which keeps it.
#include "browser/WebBrowserViewController.h"

#include "browser/TitleBarColors.h"
#include "browser/WebBrowserTitleBarBackground.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/ColorExtensions.h"
#include "model/App.h"
#include "model/Bookkeeping.h"
#include "platform/core/Dispatch.h"

#include <QColorDialog>

namespace {

// How long the colour panel must rest before its colour is stored in the web app: a drag
// through the colours writes once, not at every step.
constexpr double TitlebarColorSettleDelay = 0.5;

} // namespace

// A colour chosen in the panel and not yet stored. Shared with the delayed store, so a colour
// chosen just before the window closes is still kept.
struct TitlebarColorPending {
    QPointer<App> app;
    QString hex;
    quint64 generation = 0;

    void store()
    {
        if (app && !hex.isEmpty()) {
            App* target = app;
            const QString text = hex;
            writeBookkeeping(target, [target, text] { target->setColor(text); });
        }
        hex.clear();
    }
};

void WebBrowserViewController::updateTitleBarColorWithError(bool error)
{
    auto* window = qobject_cast<WebBrowserWindow*>(viewWindow());
    if (!window)
        return;
    browser::TitleBarColorContext context;
    if (App* app = webApp())
        context.ownColor = kit::colorWithHex(app->color());
    context.address = webView()->currentURL();
    context.withError = error;
    context.videoMode = videoMode();
    context.markdownDocument = m_fileType == browser::MarkdownDocumentType;
    const browser::TitleBarColorDecision decision = browser::titleBarColorFor(context);
    if (decision.lightAppearance)
        window->setLightTitleBarAppearance();
    if (WebBrowserTitleBarBackground* background = window->titleBarBackground())
        background->setColor(decision.color);
}

QColorDialog* WebBrowserViewController::colorPanel() const
{
    return m_colorPanel;
}

void WebBrowserViewController::pickTitlebarColor(QObject*)
{
    if (!m_colorPanel) {
        auto* window = qobject_cast<WebBrowserWindow*>(viewWindow());
        // The panel belongs to this browser: it stays over its window and goes with it.
        m_colorPanel = new QColorDialog(window);
        m_colorPanel->setWindowTitle(QStringLiteral("Colors"));
        m_colorPanel->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel
                                 | QColorDialog::DontUseNativeDialog);
        m_colorPanel->setModal(false);
        if (window && window->titleBarBackground())
            m_colorPanel->setCurrentColor(window->titleBarBackground()->color().toQColor());
        connect(m_colorPanel, &QColorDialog::currentColorChanged, this, [this] { changeColor(m_colorPanel); });
        std::shared_ptr<TitlebarColorPending> pending = pendingTitlebarColor();
        connect(m_colorPanel, &QDialog::finished, this, [pending] { pending->store(); });
    }
    m_colorPanel->show();
    m_colorPanel->raise();
    m_colorPanel->activateWindow();
}

void WebBrowserViewController::changeColor(QObject* sender)
{
    auto* window = qobject_cast<WebBrowserWindow*>(viewWindow());
    if (!window || !isTitleBarVisible())
        setTitleBarVisibilityWithHidden(false, true);
    auto* panel = qobject_cast<QColorDialog*>(sender);
    if (!panel)
        panel = m_colorPanel;
    if (!panel)
        return;
    const platform::Color colour = platform::Color::fromQColor(panel->currentColor());
    if (window && window->titleBarBackground())
        window->titleBarBackground()->setColor(colour);
    App* app = webApp();
    if (!app)
        return;
    std::shared_ptr<TitlebarColorPending> pending = pendingTitlebarColor();
    pending->app = app;
    pending->hex = kit::toHex(colour);
    const quint64 generation = ++pending->generation;
    platform::Dispatch::mainAfter(TitlebarColorSettleDelay, [pending, generation] {
        if (pending->generation == generation)
            pending->store();
    });
}

void WebBrowserViewController::resetTitlebarColor(QObject*)
{
    App* app = webApp();
    if (!app)
        return;
    if (m_pendingTitlebarColor)
        m_pendingTitlebarColor->hex.clear();
    writeBookkeeping(app, [app] { app->setColor(QString()); });
    updateTitleBarColorWithError(false);
}

std::shared_ptr<TitlebarColorPending> WebBrowserViewController::pendingTitlebarColor()
{
    if (!m_pendingTitlebarColor)
        m_pendingTitlebarColor = std::make_shared<TitlebarColorPending>();
    return m_pendingTitlebarColor;
}
