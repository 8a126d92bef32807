#include "platform/web/WebProfile.h"

#include "platform/graphics/HardwareOpenGL.h"

#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform {

QWebEngineProfile* sharedWebProfile()
{
    static QWebEngineProfile* profile = [] {
        // Without a graphics processor the engine draws in software, as its own browser does with
        // --disable-gpu, and the pages are put on screen without OpenGL on the main thread. Set
        // before the engine starts, which reads it.
        if (!hasHardwareOpenGL())
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QWebEngineProfile* p = QWebEngineProfile::defaultProfile();
        QWebEngineSettings* settings = p->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        return p;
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
