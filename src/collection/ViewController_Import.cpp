// Importing applications into the current category of a collection window: from the open
// panel, pasted files, a drop onto the grid and the program's Service. The applications among
// the files become apps of the collection (known ones are reused) and are placed together as
// one undo step; documents dropped onto the grid open with the selected app instead.
//
// The run works in the background so the window stays responsive. A work item reads every file
// once (several at a time), looks up each distinct icon once in the theme's folders and draws
// and encodes it once, and then hands the applications to the main thread, which makes their
// apps a turn at a time, each turn within a quarter of a frame, so the window keeps handling
// input and painting in between. The document's importInProgress flag keeps the collection from
// being closed, reloaded or saved, and a second import out, meanwhile.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/Workspace.h"
#include "platform/dialog/OpenPanel.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/graphics/IconTheme.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

namespace {

constexpr int ImportRefusalIdentifier = 666;
constexpr double ImportRefusalDuration = 8.0;
constexpr double ImportToastDuration = 2.0;
// Per-app toasts below this many apps, a summary from it on.
constexpr int SummaryFromCount = 10;
// A running progress text above this many apps.
constexpr int ProgressAboveCount = 20;
// How long one turn of the main thread works on the import before the window may handle input
// and paint again: a quarter of a frame, so that a turn stretched by a busy processor still
// fits in one.
constexpr double TurnSeconds = 0.004;
const QSize IconPixels(256, 256);

// What one file turned out to be, read on a worker.
struct Candidate {
    QUrl url;
    bool application = false;
    QString title;
    QString icon; // a desktop entry's Icon: a theme name or a file; empty for none
};

Candidate classify(const QUrl& url)
{
    Candidate c;
    c.url = url;
    if (!url.isLocalFile())
        return c;
    const QString path = url.toLocalFile();
    if (path.endsWith(QLatin1String(".desktop"))) {
        // The entry is read once for all it tells.
        if (QFileInfo(path).isFile()) {
            if (const auto entry = platform::DesktopEntry::read(path)) {
                c.application = entry->isApplication();
                c.title = entry->name;
                c.icon = entry->icon;
            }
        }
        return c;
    }
    c.application = platform::Workspace::isApplication(path);
    if (c.application)
        c.title = Utility::shared().nameForBundle(path).value_or(QString());
    return c;
}

// One run of the import, shared by its background work and its main-thread steps. Only the
// main thread reads or writes the object pointers; the worker fills the lists before the main
// thread makes the apps.
struct ImportRun {
    QPointer<ViewController> controller;
    QPointer<Document> document;
    QPointer<platform::UndoManager> undoManager;
    QList<QUrl> urls;
    PasteboardContentType content = PasteboardContentType::undefined;
    int position = -1;
    QList<Candidate> applications;
    QList<QUrl> documents;
    QList<QByteArray> icons; // PNG data per application, one shared copy per distinct icon
    platform::Image defaultIcon;
    QString themeName;
    QPointer<platform::Toast> progress;
    QList<App*> imported;
    int next = 0; // the next application to make an app of
    // The apps stored by path, valid while the collection's change count stays `knownAt`.
    QHash<QString, App*> appsByPath;
    quint64 knownAt = 0;
    bool appsByPathMade = false;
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

bool turnIsOver(double start)
{
    return platform::Clock::now() - start >= TurnSeconds;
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
    // Entries whose icon the theme lacks, and programs without an icon of their own, show it.
    run.defaultIcon = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
    run.themeName = platform::IconTheme::themeName();
    return true;
}

// Worker: the PNG data of every application's icon. Each distinct icon is looked up, drawn at
// 256 x 256 and encoded once, however many entries name it.
void makeIcons(ImportRun& run)
{
    QStringList distinct;
    QHash<QString, int> indexOf;
    QList<int> iconIndex;
    for (const Candidate& c : std::as_const(run.applications)) {
        auto it = indexOf.constFind(c.icon);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(c.icon, int(distinct.size()));
            distinct << c.icon;
        }
        iconIndex << *it;
    }
    // Theme icons are found by reading the theme's folders here, so the window never waits for
    // the icon theme.
    platform::IconTheme::FileLookup theme(run.themeName);
    QStringList files;
    for (const QString& icon : std::as_const(distinct))
        files << (QDir::isAbsolutePath(icon) ? icon : theme.find(icon, IconPixels.width()));
    const platform::Image defaultIcon = run.defaultIcon;
    const QList<QByteArray> pngs =
        QtConcurrent::blockingMapped<QList<QByteArray>>(files, [defaultIcon](const QString& file) {
            platform::Image image = file.isEmpty() ? platform::Image() : platform::IconTheme::icon(file, IconPixels);
            if (image.isNull())
                image = defaultIcon;
            return Utility::iconDrawnForFile(image).pngData();
        });
    run.icons.reserve(run.applications.size());
    for (int i : std::as_const(iconIndex))
        run.icons << pngs.at(i);
}

App* storedApp(ImportRun& run, platform::ManagedObjectContext& context, const QString& path)
{
    // Looked up once for the whole run, again only when someone else changed the collection.
    if (!run.appsByPathMade || context.changeCount() != run.knownAt) {
        run.appsByPath.clear();
        if (const auto apps = context.fetch<App>(App::fetchRequest())) {
            run.appsByPath.reserve(apps->size());
            for (App* app : *apps)
                if (!app->path().isNull() && !run.appsByPath.contains(app->path()))
                    run.appsByPath.insert(app->path(), app);
        }
        run.appsByPathMade = true;
    }
    return run.appsByPath.value(path);
}

void showAddedToast(const ImportRun& run, App* app)
{
    const QString title = app->title().isEmpty() ? QStringLiteral("App") : app->title();
    const QString text = QStringLiteral("%1 added to \u201C%2\u201C!").arg(title, currentCategoryName(run.controller));
    const QImage picture = toastPicture(Utility::shared().iconForApp(app->icon(), false));
    if (auto toast = platform::Toasts::shared().send(text, QStringLiteral("App Importation"), platform::ToastIcon(picture)))
        toast->setDuration(ImportToastDuration);
}

// Main thread, after every app is made: the results, and the collection is free again.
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

// Main thread, one turn: makes the apps of the next applications, as many as fit in the turn,
// then lets the window have its turn before the next one. The last turn places them.
void makeApps(const std::shared_ptr<ImportRun>& run)
{
    ViewController* controller = run->controller;
    platform::ManagedObjectContext* context = controller ? controller->managedObjectContext() : nullptr;
    const int n = int(run->applications.size());
    const double start = platform::Clock::now();
    while (context && run->next < n) {
        const Candidate& candidate = run->applications.at(run->next);
        ViewController::AppFacts facts;
        facts.title = candidate.title;
        facts.icon = run->icons.value(run->next);
        facts.lookedUp = true;
        facts.existing = storedApp(*run, *context, candidate.url.toLocalFile());
        ++run->next;
        if (App* app = controller->newAppAt(candidate.url, true, &facts)) {
            run->imported.append(app);
            if (!facts.existing)
                run->appsByPath.insert(app->path(), app);
            if (n < SummaryFromCount)
                showAddedToast(*run, app);
        }
        run->knownAt = context->changeCount();
        if (turnIsOver(start))
            break;
    }
    if (context && run->next < n) {
        if (run->progress && n > ProgressAboveCount)
            run->progress->setText(QStringLiteral("%1/%2 imported...").arg(run->next).arg(n));
        platform::Dispatch::mainAsync([run] { makeApps(run); });
        return;
    }
    if (run->progress && n > ProgressAboveCount)
        run->progress->setText(QStringLiteral("%1/%1 imported...").arg(n));
    if (controller)
        controller->insertApps(run->imported, run->position);
    if (run->undoManager)
        run->undoManager->endUndoGrouping();
    // The results in a turn of their own: the grid reloads there.
    platform::Dispatch::mainAsync([run] { completeImport(*run); });
}

// The background work of one run.
void performImport(const std::shared_ptr<ImportRun>& run)
{
    // One test of what counts as an application, for drops, pastes, the panel and the Service.
    const QList<Candidate> candidates = QtConcurrent::blockingMapped<QList<Candidate>>(run->urls, classify);
    for (const Candidate& c : candidates) {
        if (run->content == PasteboardContentType::files) {
            if (!c.application)
                run->documents.append(c.url);
        } else if (c.application) {
            run->applications.append(c);
        }
    }

    bool started = false;
    if (!platform::Dispatch::mainSync([&] { started = beginImport(*run); }) || !started)
        return;
    makeIcons(*run);
    platform::Dispatch::mainAsync([run] { makeApps(run); });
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

namespace {

// Where the import panel starts: the user's applications folder, else the first applications
// folder that holds entries, else the first there is, else home.
QString importFolder()
{
    const QStringList folders = platform::Workspace::applicationFolders();
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty())
            return folder;
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

} // namespace

void ViewController::importApps(QObject*)
{
    platform::OpenPanel panel;
    panel.title = QStringLiteral("Import Apps");
    panel.prompt = QStringLiteral("Import");
    panel.canChooseFiles = true;
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = true;
    panel.allowedFileTypes = {QStringLiteral("*.desktop"), QStringLiteral("*.AppImage"), QStringLiteral("*.appimage")};
    panel.directoryURL = QUrl::fromLocalFile(importFolder());
    // Entries are listed by the names their applications show, not by file names.
    panel.displayName = [](const QString& path) {
        if (!path.endsWith(QLatin1String(".desktop")))
            return QString();
        const auto entry = platform::DesktopEntry::read(path);
        return entry ? entry->name : QString();
    };
    if (!panel.runModal()) {
        platform::Toasts::shared().send(QStringLiteral("Importation cancelled..."), QStringLiteral("App Import"),
                                        platform::ToastIcon(platform::ToastIcon::Information));
        return;
    }
    if (m_appCollectionView)
        m_appCollectionView->setPasteboardContent(PasteboardContentType::executables);
    importApps(panel.urls(), -1);
}
