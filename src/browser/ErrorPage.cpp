#include "browser/ErrorPage.h"

#include "browser/PageWriting.h"

namespace browser {

namespace {
// Chromium's network error codes that mean the load was stopped, not that it failed.
constexpr int ErrAborted = -3;
constexpr int ErrBlockedByClient = -20;
} // namespace

bool showsErrorPage(QWebEngineLoadingInfo::ErrorDomain domain, int code)
{
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::CertificateErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
        // Chromium reports its network errors (negative codes) in these domains.
        return code != ErrAborted && code != ErrBlockedByClient && code < 0;
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::InternalErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return false;
    }
    return false;
}

QString errorPageScript(const QString& pageTemplate, const QString& description)
{
    QString body = pageTemplate;
    body.replace(QStringLiteral("#DESCRIPTION#"), description.toHtmlEscaped());
    return documentWriteScript(body);
}


} // namespace browser
