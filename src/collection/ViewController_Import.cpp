// Importing applications into the current category of a collection window: from the open
// panel, pasted files, a drop onto the grid and the program's Service. The applications among
// the files become apps of the collection (known ones are reused) and are placed together as
// one undo step; documents dropped onto the grid open with the selected app instead.
//
// The run works in the background so the window stays responsive: one work item sorts the
// files (reading desktop entries is file work) and then hands every step that touches the
// collection or its undo manager to the main thread, waiting for it, while toasts and the
// progress text are sent without waiting. The document's importInProgress flag keeps the
// collection from being closed, reloaded or saved, and a second import out, meanwhile.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/Workspace.h"
#include "platform/dialog/OpenPanel.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>

namespace {

constexpr int ImportRefusalIdentifier = 666;
constexpr double ImportRefusalDuration = 8.0;
constexpr double ImportToastDuration = 2.0;
// Per-app toasts below this many apps, a summary from it on.
constexpr int SummaryFromCount = 10;
// A running progress text above this many apps.
constexpr int ProgressAboveCount = 20;

// One run of the import, shared by its background work and its main-thread steps. Only the
// main thread reads or writes the object pointers; the worker reads the lists it was given.
struct ImportRun {
    QPointer<ViewController> controller;
    QPointer<Document> document;
    QPointer<platform::UndoManager> undoManager;
    QList<QUrl> urls;
    PasteboardContentType content = PasteboardContentType::undefined;
    int position = -1;
    QList<QUrl> applications;
    QList<QUrl> documents;
    QPointer<platform::Toast> progress;
    QList<App*> imported;
};

// "the category" stands in for a missing or unnamed current category.
QString currentCategoryName(const ViewController* controller)
{
    Category* category = controller ? controller->currentCategory() : nullptr;
    return category && !category->name().isEmpty() ? category->name() : QStringLiteral("the category");
}

QImage toastPicture(const platform::Image& image)
{
    const QSize pixels = image.largestPixelSize();
    return image.toQImage(pixels.isEmpty() ? QSize(256, 256) : pixels);
}

// Main thread, once the files are sorted: starts placing the applications, or opens the
// documents with the selected app when there are none. False when nothing is to be imported.
bool beginImport(ImportRun& run)
{
    ViewController* controller = run.controller;
    const int n = int(run.applications.size());
    if (n == 0) {
        if (run.document)
            run.document->setImportInProgress(false);
        if (controller && !run.documents.isEmpty())
            controller->launchApp(nullptr, run.documents, true, false);
        return false;
    }
    if (n > ProgressAboveCount) {
        run.progress = platform::Toasts::shared().send(QStringLiteral("Starting import process..."),
                                                       QStringLiteral("Importation in Progress"),
                                                       platform::ToastIcon(platform::ToastIcon::Information));
        if (run.progress)
            run.progress->pin();
    }
    if (run.undoManager)
        run.undoManager->beginUndoGrouping();
    return true;
}

void importOne(ImportRun& run, const QUrl& url, const ViewController::AppFacts& facts)
{
    if (ViewController* controller = run.controller) {
        if (App* app = controller->newAppAt(url, true, &facts))
            run.imported.append(app);
    }
}

void showAddedToast(const std::shared_ptr<ImportRun>& run, int index)
{
    platform::Dispatch::mainAsync([run, index] {
        if (index >= run->imported.size())
            return;
        App* app = run->imported.at(index);
        const QString title = app->title().isEmpty() ? QStringLiteral("App") : app->title();
        const QString text = QStringLiteral("%1 added to \u201C%2\u201C!").arg(title, currentCategoryName(run->controller));
        const QImage picture = toastPicture(Utility::shared().iconForApp(app->icon(), false));
        if (auto toast = platform::Toasts::shared().send(text, QStringLiteral("App Importation"), platform::ToastIcon(picture)))
            toast->setDuration(ImportToastDuration);
    });
}

// Main thread, after every step the work sent: the results, and the collection is free again.
void completeImport(ImportRun& run)
{
    ViewController* controller = run.controller;
    if (controller && controller->managedObjectContext())
        controller->managedObjectContext()->processPendingChanges();
    if (run.progress)
        run.progress->dismiss();
    const int n = int(run.applications.size());
    if (n >= SummaryFromCount) {
        const QString text = QStringLiteral("%1 apps successfully imported into \u201C%2\u201C!")
                                 .arg(n)
                                 .arg(currentCategoryName(controller));
        if (auto toast = platform::Toasts::shared().send(text, QStringLiteral("App Importation"),
                                                         platform::ToastIcon(platform::ToastIcon::Completed)))
            toast->setDuration(ImportToastDuration);
    }
    if (controller) {
        // The desktop's counterpart of a bouncing icon: the window asks for attention.
        if (MainWindow* window = controller->theWindow())
            QApplication::alert(window);
        controller->refreshCollectionView();
    }
    if (run.document)
        run.document->setImportInProgress(false);
}

// The background work of one run.
void performImport(const std::shared_ptr<ImportRun>& run)
{
    // One test of what counts as an application, for drops, pastes, the panel and the Service.
    for (const QUrl& url : std::as_const(run->urls)) {
        const bool application = url.isLocalFile() && platform::Workspace::isApplication(url.toLocalFile());
        if (run->content == PasteboardContentType::files) {
            if (!application)
                run->documents.append(url);
        } else if (application) {
            run->applications.append(url);
        }
    }

    bool started = false;
    if (!platform::Dispatch::mainSync([&] { started = beginImport(*run); }) || !started)
        return;

    const int n = int(run->applications.size());
    for (int i = 0; i < n; ++i) {
        const QUrl url = run->applications.at(i);
        // The icon comes from the icon theme (main thread only); reading the entry and making
        // the PNG data, the slow part, happen here.
        platform::Image icon;
        if (!platform::Dispatch::mainSync([&] { icon = Utility::shared().iconForFile(url); }))
            return;
        ViewController::AppFacts facts;
        facts.title = Utility::shared().nameForBundle(url.toLocalFile()).value_or(QString());
        facts.icon = kit::imagePNGRepresentation(icon);
        icon = platform::Image();
        if (!platform::Dispatch::mainSync([&] { importOne(*run, url, facts); }))
            return;
        if (n < SummaryFromCount)
            showAddedToast(run, i);
        if (n > ProgressAboveCount) {
            const QString text = QStringLiteral("%1/%2 imported...").arg(i + 1).arg(n);
            platform::Dispatch::mainAsync([run, text] {
                if (run->progress)
                    run->progress->setText(text);
            });
        }
    }
    platform::Dispatch::mainAsync([run] {
        if (ViewController* controller = run->controller)
            controller->insertApps(run->imported, run->position);
        if (run->undoManager)
            run->undoManager->endUndoGrouping();
    });
    // The main queue keeps the order of what is sent to it: this runs after the placement.
    platform::Dispatch::mainAsync([run] { completeImport(*run); });
}

} // namespace

void ViewController::importApps(const QList<QUrl>& urls, int position)
{
    auto& toasts = platform::Toasts::shared();
    if (!m_document || m_document->importInProgress()) {
        if (!toasts.find(ImportRefusalIdentifier)) {
            auto toast = toasts.send(
                QStringLiteral("Mavu is importing apps, you cannot modify the collection while this process is underway."),
                QStringLiteral("Import in Progress"), platform::ToastIcon(platform::ToastIcon::Failure));
            if (toast) {
                toast->setIdentifier(ImportRefusalIdentifier);
                toast->setDuration(ImportRefusalDuration);
            }
        }
        return;
    }
    cancelAppsAvailabilityCheckTasks();
    if (m_managedObjectContext)
        m_managedObjectContext->processPendingChanges();

    auto run = std::make_shared<ImportRun>();
    run->controller = this;
    run->document = m_document;
    run->undoManager = m_undoManager;
    run->urls = urls;
    // What a drag onto the grid carries decides between applications and documents; the panel
    // and pasting take the applications.
    run->content = m_appCollectionView ? m_appCollectionView->pasteboardContent() : PasteboardContentType::undefined;
    run->position = position;
    // Set while the files are sorted too, so a second import waits its turn.
    m_document->setImportInProgress(true);
    platform::Dispatch::globalAsync([run] { performImport(run); });
}

void ViewController::importApps(QObject*)
{
    platform::OpenPanel panel;
    panel.title = QStringLiteral("Import Apps");
    panel.prompt = QStringLiteral("Import");
    panel.canChooseFiles = true;
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = true;
    panel.allowedFileTypes = {QStringLiteral("*.desktop")};
    if (!panel.runModal()) {
        platform::Toasts::shared().send(QStringLiteral("Importation cancelled..."), QStringLiteral("App Import"),
                                        platform::ToastIcon(platform::ToastIcon::Information));
        return;
    }
    if (m_appCollectionView)
        m_appCollectionView->setPasteboardContent(PasteboardContentType::executables);
    importApps(panel.urls(), -1);
}
