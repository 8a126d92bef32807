/*
 * Sorts a navigation request into allow, hand on or refuse, going by its scheme, its path's
 * extension, how it started and whether a local file lies inside the granted folder or the
 * resources. decide checks the program's own scheme first, then the external schemes, then web and
 * file addresses, then a few inert schemes. isLocalFileAllowed and isInside guard file addresses
 * by comparing resolved paths. The extension and scheme lists are each built once, on first use.
 */
#include "browser/NavigationPolicy.h"

#include <QDir>
#include <QFileInfo>

namespace browser {

const QStringList& markdownExtensions()
{
    static const QStringList list{QStringLiteral("md"), QStringLiteral("markdown")};
    return list;
}

const QStringList& downloadExtensions()
{
    static const QStringList list{QStringLiteral("zip"), QStringLiteral("7zip"), QStringLiteral("dmg"),
                                  QStringLiteral("tar.gz"), QStringLiteral("vcf"), QStringLiteral("pkg"),
                                  QStringLiteral("mp3"), QStringLiteral("wav")};
    return list;
}

const QStringList& externalSchemes()
{
    static const QStringList list{QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("skype"),
                                  QStringLiteral("macappstores"), QStringLiteral("itunes")};
    return list;
}

const QStringList& imagesExtensions()
{
    static const QStringList list{QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
                                  QStringLiteral("jpeg"), QStringLiteral("tiff"), QStringLiteral("tif")};
    return list;
}

const QStringList& htmlExtensions()
{
    static const QStringList list = QStringLiteral(
        "html htm php asp aspx xml rss xhtml py rb pl axd asx asmx ashx cfm jhtml jsp jspx do action php3 php4 "
        "rhtml shtml cgi dll").split(u' ');
    return list;
}

const QStringList& documentsExtensions()
{
    static const QStringList list{QStringLiteral("pdf"), QStringLiteral("svg"), QStringLiteral("txt"),
                                  QStringLiteral("md")};
    return list;
}

QString pathExtension(const QUrl& url)
{
    // Only the last path component counts, so "/v1.2/readme" gives "" rather than "2/readme", and
    // "/a/Pack.TAR.GZ" gives "tar.gz" because the name is lower-cased first.
    const QString name = url.path().section(u'/', -1).toLower();
    if (name.endsWith(QLatin1String(".tar.gz")))
        return QStringLiteral("tar.gz");
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

static bool isInside(const QString& path, const QString& root)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanRoot = QDir::cleanPath(root);
    if (cleanPath == cleanRoot)
        return true;
    // Comparing against the root plus a slash keeps "/data/granted2" out of "/data/granted"; a
    // root of "/" already ends in the slash.
    return cleanPath.startsWith(cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/');
}

bool NavigationPolicy::isLocalFileAllowed(const QString& path) const
{
    // Symbolic links are followed, so a link inside the folder cannot lead out of it.
    const QFileInfo info(path);
    // A path that does not exist cannot be resolved, so it is compared only after its "." and ".."
    // parts are cleaned.
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);
    const auto canonical = [](const QString& root) {
        const QFileInfo rootInfo(root);
        return rootInfo.exists() ? rootInfo.canonicalFilePath() : QDir::cleanPath(root);
    };
    return isInside(real, canonical(grantedPath)) || isInside(real, canonical(resourcesPath));
}

NavigationDecision NavigationPolicy::decide(const NavigationAction& action) const
{
    const QUrl& url = action.url;
    const QString scheme = url.scheme().toLower();
    const QString extension = pathExtension(url);

    if (scheme == QLatin1String("mavu")) {
        // An own-scheme address started by a script, a redirect or a subframe is refused.
        const bool clicked = action.kind == NavigationKind::LinkClicked && action.userGesture && action.mainFrame;
        return clicked ? NavigationDecision::OpenOwnLink : NavigationDecision::Cancel;
    }
    // An address with no scheme, such as a relative one, is allowed as it stands.
    if (scheme.isEmpty())
        return NavigationDecision::Allow;
    if (externalSchemes().contains(scheme))
        return NavigationDecision::OfferExternal;

    // An http address without a host is neither web nor file, so it falls through and is refused
    // at the end.
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool file = scheme == QLatin1String("file");
    // The file check comes before the download check, so an archive outside the granted folder is
    // refused rather than offered.
    if (file && !isLocalFileAllowed(url.toLocalFile()))
        return NavigationDecision::Cancel;
    if (web || file) {
        if (downloadExtensions().contains(extension))
            return NavigationDecision::OfferDownload;
        // Markdown reached by typing, history or a form is allowed as a plain page, without the
        // Markdown handling.
        if (markdownExtensions().contains(extension)
            && (action.kind == NavigationKind::LinkClicked || action.kind == NavigationKind::Reload))
            return NavigationDecision::AllowMarkdown;
        return NavigationDecision::Allow;
    }
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return NavigationDecision::Allow;
    return NavigationDecision::Cancel;
}

} // namespace browser
