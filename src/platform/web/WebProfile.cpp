#include "platform/web/WebProfile.h"

#include "platform/core/Folders.h"
#include "platform/graphics/HardwareOpenGL.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform {

namespace {

// Where the profile keeps what a person's browser keeps between runs (cookies, local storage,
// the sites' databases) and what it can make again (the HTTP cache). Empty when a folder cannot
// be made: the pages then keep nothing, rather than not opening.
QString profileFolder(const QString& home)
{
    const QString folder = home + QLatin1Char('/') + Folders::programIdentifier + QStringLiteral("/WebEngine");
    return Folders::ensureFolder(folder) ? folder : QString();
}

// A profile with a storage name starts in a folder the engine chooses (under the application's
// name) and writes its settings file there at once; once it has moved to the program's own
// folder, that first folder holds nothing else and goes, up to the data home.
void removeEnginesOwnFolder(const QString& folder, const QString& moved)
{
    if (folder.isEmpty() || folder == moved)
        return;
    QFile::remove(folder + QStringLiteral("/user_prefs.json"));
    const QString dataHome = QDir(Folders::dataHome()).absolutePath();
    for (QDir dir(folder); dir.absolutePath().startsWith(dataHome + QLatin1Char('/'));) {
        const QString name = dir.dirName();
        if (!dir.cdUp() || !dir.rmdir(name)) // only an empty folder
            break;
    }
}

// The engine writes the cookies and storage it still holds in memory when its profile goes,
// and a profile must outlive its pages (the engine warns, and may crash, otherwise). So at quit
// the pages go first, wherever they are, then the profile.
void releaseAtQuit(QWebEngineProfile* profile)
{
    QList<QPointer<QWebEnginePage>> pages;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QWebEnginePage* page : window->findChildren<QWebEnginePage*>())
            if (page->profile() == profile)
                pages << page;
    for (const QPointer<QWebEnginePage>& page : pages)
        delete page.data();
    delete profile;
}

} // namespace

QWebEngineProfile* sharedWebProfile()
{
    static QPointer<QWebEngineProfile> profile = [] {
        // Without a graphics processor the engine draws in software, as its own browser does with
        // --disable-gpu, and the pages are put on screen without OpenGL on the main thread. Set
        // before the engine starts, which reads it.
        if (!hasHardwareOpenGL())
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // One profile on disk for every browser of the program, so that a web app's sign-in
        // (its cookies, its local storage) is still there after a quit: the engine's default
        // profile keeps nothing. Cookies a page sets for the session only are kept too: a web
        // app is quit and started like any other application, and is expected to stay signed
        // in as its desktop version does.
        const QString data = profileFolder(Folders::dataHome());
        const QString cache = profileFolder(Folders::cacheHome());
        QWebEngineProfile* p = data.isEmpty() || cache.isEmpty() ? new QWebEngineProfile()
                                                                 : new QWebEngineProfile(QStringLiteral("Browser"));
        if (!p->isOffTheRecord()) {
            const QString enginesOwnFolder = p->persistentStoragePath();
            p->setPersistentStoragePath(data);
            removeEnginesOwnFolder(enginesOwnFolder, data);
            p->setCachePath(cache);
            p->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        }
        QWebEngineSettings* settings = p->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, p, [p] { releaseAtQuit(p); });
        return QPointer<QWebEngineProfile>(p);
    }();
    return profile;
}

LocalFileGuard::LocalFileGuard(Rule allowed, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_allowed(std::move(allowed))
{
}

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (url.isLocalFile() && !(m_allowed && m_allowed(url.toLocalFile())))
        info.block(true);
    if (!m_userAgent.isEmpty())
        info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
}

} // namespace platform
