#pragma once
// Which navigations a browser window performs, which it hands on and which it refuses. Plain
// values in and out, so the rules can be read and tested without a web view.
//
// A browser loads only http and https addresses with a host, local files inside the folder it
// was granted (or the program's own resources), and about, data and blob addresses. Links of
// the program's own "mavu" scheme reach the program only when the person clicked them; a page's
// script cannot send them. Links to archives and the like ("downloads") and the external schemes
// (mail, telephone, ...) are offered to the applications registered for them. Anything else is
// refused and never handed to another program.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace browser {

enum class NavigationKind { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };

struct NavigationAction {
    QUrl url;
    NavigationKind kind = NavigationKind::Other;
    bool mainFrame = true;
    // The person clicked or typed in the page just before (a script alone does not count).
    bool userGesture = false;
};

enum class NavigationDecision {
    Allow,
    AllowMarkdown,  // allowed; the raw Markdown is hidden until it has been turned into a page
    OpenOwnLink,    // cancelled; the link goes to the program's own URL handling
    OfferDownload,  // cancelled; the address is offered to the applications for its scheme
    OfferExternal,  // cancelled; likewise, for an external scheme
    Cancel,
};

struct NavigationPolicy {
    // The local files the page may reach: a folder (everything below it) or a single file;
    // none reachable while empty.
    QString grantedPath;
    // The program's resource folder, whose pages are always reachable.
    QString resourcesPath;

    NavigationDecision decide(const NavigationAction& action) const;
    // True when a local file lies inside the granted path or the resources.
    bool isLocalFileAllowed(const QString& path) const;
};

const QStringList& markdownExtensions();  // "md", "markdown"
const QStringList& downloadExtensions();  // "zip", "7zip", "dmg", "tar.gz", "vcf", "pkg", "mp3", "wav"
const QStringList& externalSchemes();     // "mailto", "tel", "skype", "macappstores", "itunes"
const QStringList& imagesExtensions();    // "jpg", "gif", "png", "jpeg", "tiff", "tif"
const QStringList& htmlExtensions();
const QStringList& documentsExtensions(); // "pdf", "svg", "txt", "md"

// The lower-cased extension of the address's last path component ("" without one); a name
// ending in ".tar.gz" answers "tar.gz".
QString pathExtension(const QUrl& url);

} // namespace browser
