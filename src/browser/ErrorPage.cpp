#include "browser/ErrorPage.h"

#include "browser/PageWriting.h"

namespace browser {

namespace {
// Chromium's network error codes that mean the load was stopped, not that it failed.
constexpr int ErrAborted = -3;
constexpr int ErrBlockedByClient = -20;
// Chromium keeps its certificate errors between these two codes.
constexpr int FirstCertificateError = -299;
constexpr int LastCertificateError = -200;

struct ErrorText {
    int code;
    const char* text;
};

// The failures a person meets, by the engine's network error code.
constexpr ErrorText ErrorTexts[] = {
    {-6, "The file could not be found."},
    {-7, "The server took too long to answer."},
    {-10, "The file could not be read: access was denied."},
    {-21, "The network connection changed while the page was loading."},
    {-100, "The server closed the connection."},
    {-101, "The connection to the server was reset."},
    {-102, "The server refused the connection."},
    {-103, "The connection to the server was interrupted."},
    {-104, "The connection to the server failed."},
    {-105, "The server's address could not be found."},
    {-106, "There is no connection to the Internet."},
    {-107, "The secure connection to the server failed."},
    {-108, "The address is not valid."},
    {-109, "The server cannot be reached from this network."},
    {-113, "The server offers no secure connection this browser accepts."},
    {-118, "The connection to the server timed out."},
    {-130, "The proxy server could not be reached."},
    {-137, "The server's name could not be looked up."},
    {-200, "The server's certificate belongs to another site."},
    {-201, "The server's certificate has expired or is not valid yet."},
    {-202, "The server's certificate is not signed by a trusted authority."},
    {-300, "The address is not valid."},
    {-301, "This kind of address cannot be opened here."},
    {-310, "The page redirects too many times."},
    {-320, "The server's answer could not be understood."},
    {-324, "The server sent no data."},
    {-501, "The server's answer is not secure."},
};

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

QString errorDescription(int code)
{
    for (const ErrorText& entry : ErrorTexts)
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    if (code >= FirstCertificateError && code <= LastCertificateError)
        return QStringLiteral("The server's certificate is not valid.");
    return QStringLiteral("The page could not be loaded (error %1).").arg(code);
}

QString errorPageScript(const QString& pageTemplate, const QString& description, const QUrl& address)
{
    QString body = pageTemplate;
    body.replace(QStringLiteral("#DESCRIPTION#"), description.toHtmlEscaped());
    body.replace(QStringLiteral("#ADDRESS#"), address.toDisplayString().toHtmlEscaped());
    return documentWriteScript(body);
}

} // namespace browser
