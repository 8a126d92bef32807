/*
 * Turns a failed page load into the text of an error page. showsErrorPage decides from the error's
 * domain and code whether a page is shown at all. errorDescription picks a sentence through a
 * fixed order of lookups: the unsafe-port case, the exact table, the proxy set, the
 * secure-connection set, the group ranges and a final default. errorPageScript escapes that
 * sentence and the address, puts them into a template and answers what documentWriteScript makes
 * of the filled page.
 */
#include "browser/ErrorPage.h"

#include "browser/PageWriting.h"

namespace browser {

namespace {
// Chromium's network error codes that mean the load was stopped, not that it failed.
constexpr int ErrAborted = -3;
constexpr int ErrBlockedByClient = -20;
// Not a stopped load: it gets a sentence of its own that names the refused port.
constexpr int ErrUnsafePort = -312;

// One code with its sentence; the table is scanned in order and the first equal code wins.
struct ErrorText {
    int code;
    const char* text;
};

// What failed, in a person's words, by the engine's network error code.
constexpr ErrorText ErrorTexts[] = {
    // this computer and the request itself
    {-2, "The page could not be loaded."},
    {-6, "The file could not be found."},
    {-7, "The server took too long to answer."},
    {-8, "The file is too large to be opened."},
    {-10, "The file could not be read: access was denied."},
    {-11, "This kind of page cannot be opened here."},
    {-12, "The computer ran short of resources while loading the page."},
    {-13, "The computer ran out of memory while loading the page."},
    {-14, "A file to be sent with the page changed while it was being sent."},
    {-16, "The file exists already."},
    {-17, "The file's name or folder is too long."},
    {-18, "There is not enough room left on the disk."},
    {-19, "The file was refused because it holds a virus."},
    {-21, "The network connection changed while the page was loading."},
    {-22, "The page is blocked by this computer's administrator."},
    {-26, "The browser was closing while the page was loading."},
    {-27, "The site does not allow this page to be shown here."},
    {-29, "Pages without encryption are not allowed here."},
    {-30, "The site's security rules do not allow this page."},
    {-32, "The site's security rules do not allow this content."},
    // the connection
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
    {-110, "The server asks for a personal certificate, and none was given."},
    {-113, "The server offers no secure connection this browser accepts."},
    {-117, "The server did not accept the personal certificate."},
    {-118, "The connection to the server timed out."},
    {-119, "Too many addresses were being looked up at once."},
    {-130, "The proxy server could not be reached."},
    {-131, "The proxy settings of this computer could not be used."},
    {-136, "The proxy server's certificate is not valid."},
    {-137, "The server's name could not be looked up."},
    {-138, "Access to the network was denied, perhaps by a firewall."},
    {-139, "Too many requests were sent to the server in a short time."},
    {-166, "The server's name is reserved and leads nowhere."},
    {-172, "The server offers only a secure connection that is no longer safe."},
    {-180, "The secure connection was tampered with on the way to the server."},
    // certificates
    {-200, "The server's certificate belongs to another site."},
    {-201, "The server's certificate has expired or is not valid yet."},
    {-202, "The server's certificate is not signed by a trusted authority."},
    {-206, "The server's certificate has been revoked."},
    {-208, "The server's certificate is signed in a way that is no longer safe."},
    {-211, "The server's certificate has a key that is too weak."},
    {-213, "The server's certificate is valid for too long to be trusted."},
    {-218, "The server offers only a secure connection that is no longer safe."},
    // the request and the server's answer
    {-300, "The address is not valid."},
    {-301, "This kind of address cannot be opened here."},
    {-302, "This kind of address is not known to the browser."},
    {-303, "The server sent the browser to an address that is not valid."},
    {-310, "The page redirects too many times."},
    {-311, "The server tried to send the browser to an address it may not open."},
    {-320, "The server's answer could not be understood."},
    {-322, "The server does not accept this kind of request."},
    {-324, "The server sent no data."},
    {-325, "The server's answer is too large to be read."},
    {-328, "The server cannot send the part of the file that was asked for."},
    {-330, "The server's answer could not be unpacked."},
    {-338, "The sign-in to the server failed."},
    {-341, "The sign-in to the server needs credentials this computer does not have."},
    {-354, "The server's answer ended before all of it had arrived."},
    {-355, "The server's answer ended before all of it had arrived."},
    {-357, "The server's answer ended before all of it had arrived."},
    // the browser's cache
    {-400, "This page answered a sent form; the browser keeps no copy of it and does not send the form again by itself."},
    // further safety checks
    {-501, "The server's answer is not secure."},
    // name resolution
    {-800, "The server's address could not be found: the name server's answer could not be understood."},
    {-802, "The server's address could not be found: the name server did not answer."},
};

// Both bounds are inclusive and first >= last because the codes are negative: -250 falls in
// -200..-299, since -250 <= -200 and -250 >= -299.
struct ErrorRange {
    int first; // the code nearer zero
    int last;
    const char* text;
};

// What failed for the codes of each of the engine's groups that have no sentence of their own.
constexpr ErrorRange ErrorRanges[] = {
    {-1, -99, "The page could not be loaded."},
    {-107, -199, "The connection to the server failed."},
    {-200, -299, "The server's certificate is not valid."},
    {-300, -399, "The server's answer could not be understood."},
    {-400, -499, "The page could not be read from the browser's cache."},
    {-500, -599, "The page could not be opened safely."},
    {-600, -699, "The file server could not send the file."},
    {-700, -799, "A certificate of this computer could not be used."},
    {-800, -899, "The server's address could not be found."},
};

// The connection's codes that concern its encryption (the rest of the connection group fails as
// a connection).
bool isSecureConnectionError(int code)
{
    // Checked only after the exact table, so a code in both places, such as -113 or -180, gets the
    // table's own sentence.
    static constexpr int codes[] = {-110, -112, -113, -114, -117, -123, -125, -126, -134, -135, -141, -148, -149,
                                    -150, -151, -153, -156, -159, -164, -167, -172, -177, -180, -181, -182,
                                    -183, -184};
    for (int each : codes)
        if (each == code)
            return true;
    return false;
}

// The proxy's codes of the connection group.
bool isProxyError(int code)
{
    // -336 lies in the -300 group, but this set catches it first, so it reads as a proxy failure
    // rather than an unreadable answer. No code is in both this set and the secure set, so their
    // order does not matter.
    static constexpr int codes[] = {-111, -115, -120, -121, -127, -130, -131, -136, -140, -336};
    for (int each : codes)
        if (each == code)
            return true;
    return false;
}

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
    // A server's status answer, such as 404, gets no error page from here.
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return false;
    }
    // Reached only for a domain value outside the listed enumerators.
    return false;
}

QString errorDescription(int code, const QUrl& address)
{
    if (code == ErrUnsafePort) {
        // The engine refuses ports that belong to other services (mail, file sharing), so that a
        // page cannot make it talk to them.
        const int port = address.port();
        return port > 0 ? QStringLiteral("Pages on port %1 are not opened: the port belongs to other services than "
                                         "the web.")
                              .arg(port)
                        : QStringLiteral("Pages on this port are not opened: the port belongs to other services than "
                                         "the web.");
    }
    // The exact sentence comes before any set or range, so a listed code never falls through to
    // its group's wording.
    for (const ErrorText& entry : ErrorTexts)
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    if (isProxyError(code))
        return QStringLiteral("The proxy server could not connect to the site.");
    // Comes after the proxy check and before the ranges, so these connection codes read as failed
    // encryption instead of the group's plain connection failure.
    if (isSecureConnectionError(code))
        return QStringLiteral("The secure connection to the server failed.");
    // For example, -250 matches none of the lookups above and lands in the -200 range: "The
    // server's certificate is not valid."
    for (const ErrorRange& range : ErrorRanges)
        if (code <= range.first && code >= range.last)
            return QString::fromUtf8(range.text);
    // For codes outside every range, such as -900, or for 0 and positive codes.
    return QStringLiteral("The page could not be loaded.");
}

QString errorPageScript(const QString& pageTemplate, const QString& description, const QUrl& address)
{
    QString body = pageTemplate;
    // replace() changes every occurrence, and escaping keeps markup in the description or the
    // address from becoming part of the page.
    body.replace(QStringLiteral("#DESCRIPTION#"), description.toHtmlEscaped());
    body.replace(QStringLiteral("#ADDRESS#"), address.toDisplayString().toHtmlEscaped());
    // The filled page is handed to documentWriteScript, and its result is the answer.
    return documentWriteScript(body);
}

} // namespace browser
