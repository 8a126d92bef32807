#include "browser/ErrorPage.h"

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

QString documentWriteScript(const QString& html)
{
    static const QString head = QStringLiteral("var doc = document.open(\"text/html\"); doc.write(\"");
    static const QString tail = QStringLiteral("\"); doc.close();");
    // One pass over the page, which may be megabytes long.
    QString script;
    script.reserve(head.size() + html.size() + html.size() / 16 + tail.size());
    script += head;
    const QChar* const begin = html.constData();
    const QChar* const end = begin + html.size();
    const QChar* copied = begin;
    for (const QChar* c = begin; c != end; ++c) {
        const char16_t u = c->unicode();
        const char* escape = nullptr;
        switch (u) {
        case u'\\': escape = "\\\\"; break;
        case u'"': escape = "\\\""; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case 0x2028: escape = "\\u2028"; break;
        case 0x2029: escape = "\\u2029"; break;
        default: continue;
        }
        script.append(copied, c - copied);
        script += QLatin1String(escape);
        copied = c + 1;
    }
    script.append(copied, end - copied);
    script += tail;
    return script;
}

bool fitsInlinePage(const QString& html)
{
    // The engine's limit on an address, less room for "data:text/html;charset=UTF-8,".
    constexpr qsizetype limit = 2 * 1024 * 1024 - 64;
    if (html.size() > limit)
        return false;
    const QByteArray utf8 = html.toUtf8();
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto c = uchar(byte);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                          || c == '.' || c == '_' || c == '~';
        length += kept ? 1 : 3;
        if (length > limit)
            return false;
    }
    return true;
}

} // namespace browser
