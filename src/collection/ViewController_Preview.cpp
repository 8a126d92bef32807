// The preview of the selected app in the program's floating preview window: toggled by its
// command, kept in step with the grid's selection, closed first by Esc. A web app shows its
// page (in the browser module's web view), a native app its desktop entry or program file, a
// missing app the collection file.
#include "collection/ViewController.h"

#include "browser/api/BrowserModule.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Dispatch.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/window/Appearance.h"
#include "platform/text/UrlText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWindow>

using platform::PreviewPanel;

namespace {

// Shown when no app is selected: the desktop's applications folder.
const QString applicationsFolder = QStringLiteral("/usr/share/applications/");
// The panel floats beside the window, which takes the keyboard back after this long.
constexpr double keyWindowDelay = 0.2;

// The window's side of the panel: one item, the selected app's.
class PreviewSource : public QObject, public platform::PreviewPanelDataSource {
public:
    explicit PreviewSource(ViewController* vc) : QObject(vc), m_vc(vc) { setObjectName(QStringLiteral("previewSource")); }
    ~PreviewSource() override
    {
        if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::shared()->dataSource() == this)
            PreviewPanel::shared()->setDataSource(nullptr);
    }
    int numberOfPreviewItems(PreviewPanel*) override { return 1; }
    QUrl previewItemAtIndex(PreviewPanel*, int) override { return m_vc ? m_vc->previewItemURL() : QUrl(); }
    QString previewItemTitleAtIndex(PreviewPanel*, int) override
    {
        App* app = m_vc ? m_vc->selectedApp() : nullptr;
        return app ? app->title() : QString();
    }

private:
    QPointer<ViewController> m_vc;
};

PreviewSource* previewSource(ViewController* vc)
{
    auto* source = vc->findChild<PreviewSource*>(QStringLiteral("previewSource"), Qt::FindDirectChildrenOnly);
    return source ? source : new PreviewSource(vc);
}

// The panel opens beside the collection window, on its screen, so the grid stays in view.
void placeBesideWindow(PreviewPanel* panel, MainWindow* window)
{
    if (!window)
        return;
    const platform::Rect frame = window->frame();
    const std::optional<platform::Screen> screen = window->screen();
    const platform::Rect visible = screen ? screen->visibleFrame() : frame;
    const double width = qMax(panel->frame().width(), double(panel->width()));
    const double height = qMax(panel->frame().height(), double(panel->height()));
    double x = frame.maxX() + 8;
    if (x + width > visible.maxX())
        x = frame.minX() - 8 - width >= visible.minX() ? frame.minX() - 8 - width : visible.maxX() - width;
    x = qMax(x, visible.minX());
    // Top-aligned with the window, yet wholly on the screen: a low window lifts the panel.
    double top = qMin(frame.maxY(), visible.maxY());
    if (top - height < visible.minY())
        top = qMin(visible.minY() + height, visible.maxY());
    panel->setFrameTopLeftPoint(platform::Point{x, top});
}

} // namespace

QUrl ViewController::previewItemURL() const
{
    QUrl fallback;
    if (m_document && !m_document->fileURL().isEmpty())
        fallback = m_document->fileURL();
    else
        fallback = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
    App* app = selectedApp();
    if (!app || app->path().isEmpty())
        return QUrl::fromLocalFile(applicationsFolder);
    const QString path = app->path();
    if (path.startsWith(QLatin1String("http"))) {
        if (const std::optional<QUrl> url = platform::parseUrlStrictly(path); url && url->isValid())
            return *url;
    }
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    return fallback;
}

void ViewController::showQuickLookPreview(QObject* sender)
{
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::shared()->isVisible()) {
        PreviewPanel::shared()->orderOut(this);
        return;
    }
    if (!m_appCollectionView || m_appCollectionView->selectedAppIndex() < 0)
        return;
    browser::installWebPreview(); // a web app's page shows in the browser module's web view
    PreviewPanel* panel = PreviewPanel::shared();
    beginPreviewPanelControl(panel);
    panel->reloadData();
    // A window of the collection window's own: window managers keep it above that window,
    // which takes the keyboard back below.
    if (MainWindow* window = theWindow()) {
        // Light or dark like the window it previews for.
        platform::followAppearanceOf(panel, window);
        panel->winId();
        window->winId();
        panel->windowHandle()->setTransientParent(window->windowHandle());
    }
    panel->orderFront(sender);
    placeBesideWindow(panel, theWindow()); // once shown: the window manager places new windows itself
    QPointer<QObject> from = sender;
    platform::Dispatch::mainAfter(keyWindowDelay, this, [this, from] {
        // The grid keeps the keyboard while the panel floats beside the window.
        if (MainWindow* window = theWindow())
            window->makeKeyAndOrderFront(from);
    });
}

void ViewController::beginPreviewPanelControl(PreviewPanel* panel)
{
    panel->setCanHide(true);
    PreviewSource* source = previewSource(this);
    panel->setDataSource(source);
    connect(panel, &PreviewPanel::closed, source, [this, panel] { endPreviewPanelControl(panel); },
            Qt::SingleShotConnection);
}

void ViewController::endPreviewPanelControl(PreviewPanel* panel)
{
    if (panel->dataSource() == previewSource(this))
        panel->setDataSource(nullptr);
}

bool ViewController::closeQuickLookPreviewPanel()
{
    if (!PreviewPanel::sharedPreviewPanelExists() || !PreviewPanel::shared()->isVisible())
        return false;
    PreviewPanel::shared()->orderOut(this);
    return true;
}

void ViewController::reloadQuickLookPreviewPanel()
{
    if (!PreviewPanel::sharedPreviewPanelExists())
        return;
    PreviewPanel* panel = PreviewPanel::shared();
    if (panel->isVisible() && panel->dataSource() == previewSource(this))
        panel->reloadData();
}
