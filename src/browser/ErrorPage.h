#pragma once
// The page a browser shows when a page could not be reached: the program's own "Web/error.html"
// with a sentence about the failure in place of "#DESCRIPTION#" and the address that failed in
// place of "#ADDRESS#", written into the web view by a script.
#include <QString>
#include <QUrl>
#include <QWebEngineLoadingInfo>

namespace browser {

// Whether a failed load shows the error page. Connection, name resolution, certificate and
// other network failures do; a cancelled or aborted load (including one this program refused),
// a server's own error page (an HTTP status) and the engine's internal errors show nothing.
bool showsErrorPage(QWebEngineLoadingInfo::ErrorDomain domain, int code);

// A short sentence a person understands, saying what failed, for the engine's network error
// `code` (the engine's own texts are code names such as "net::ERR_NAME_NOT_RESOLVED"); every
// code has one. `address` is the address that failed, for the sentences that name a part of it.
QString errorDescription(int code, const QUrl& address = QUrl());

// The script that writes the error page: the template with `description` in place of
// "#DESCRIPTION#" and `address` in place of "#ADDRESS#" (both HTML-escaped), made ready for a
// JavaScript string in double quotes, inside
// `var doc = document.open("text/html"); doc.write("…"); doc.close();`.
QString errorPageScript(const QString& pageTemplate, const QString& description, const QUrl& address = QUrl());

} // namespace browser
