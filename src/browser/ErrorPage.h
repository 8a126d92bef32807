#pragma once
// The page a browser shows when a page could not be reached: the program's own "Web/error.html"
// with the error's description in place of "#DESCRIPTION#", written into the web view by a
// script.
#include <QString>
#include <QWebEngineLoadingInfo>

namespace browser {

// Whether a failed load shows the error page. Connection, name resolution, certificate and
// other network failures do; a cancelled or aborted load (including one this program refused),
// a server's own error page (an HTTP status) and the engine's internal errors show nothing.
bool showsErrorPage(QWebEngineLoadingInfo::ErrorDomain domain, int code);

// The script that writes the error page: the template with the description (HTML-escaped) in
// place of "#DESCRIPTION#", made ready for a JavaScript string in double quotes, inside
// `var doc = document.open("text/html"); doc.write("…"); doc.close();`.
QString errorPageScript(const QString& pageTemplate, const QString& description);

} // namespace browser
