#include "platform/web/WebProfile.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform {

QWebEngineProfile* sharedWebProfile()
{
    static QWebEngineProfile* profile = [] {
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
