/*
 * Picks the resource folder once, from where the running executable lives, and reads named images
 * and the template-name list lazily, caching both in the bundle. `image` resolves a name through
 * `pathForResource`, which keeps lookups below the resource folder, then marks the result as a
 * template through `isTemplateImageName`. `setResourcePath` drops both caches, so nothing read
 * from an earlier folder is served afterwards.
 */
#include "platform/core/Bundle.h"
#include "BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

Bundle& Bundle::main()
{
    // Built on the first call and shared after that; the info map holds the two compiled-in
    // version texts.
    static Bundle bundle(defaultResourcePath(),
                         QVariantMap{ { ShortVersionKey, QStringLiteral(MAVU_VERSION) },
                                      { VersionKey, QStringLiteral(MAVU_BUILD) } });
    return bundle;
}

Bundle::Bundle(const QString& resourcePath, const QVariantMap& info)
    : m_resourcePath(resourcePath)
    , m_info(info)
{
}

QString Bundle::resourcePathFor(const QString& executable, const QString& buildFolder, const QString& sourceResources,
    const QString& resourcesFromProgram, const QString& installedResources)
{
    // canonicalFilePath answers empty for a path that does not exist, which turns off the
    // build-folder branch below.
    const QString program = QFileInfo(executable).canonicalFilePath();
    const QString build = QFileInfo(buildFolder).canonicalFilePath();
    // The trailing slash keeps a sibling such as /src/build2/app from counting as inside
    // /src/build.
    const bool runFromBuild = !program.isEmpty() && !build.isEmpty() && program.startsWith(build + QLatin1Char('/'));
    if (runFromBuild && QFileInfo(sourceResources).isDir())
        return sourceResources;
    if (!program.isEmpty()) {
        const QString besideProgram
            = QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') + resourcesFromProgram);
        if (QFileInfo(besideProgram).isDir())
            return besideProgram;
    }
    return installedResources;
}

QString Bundle::defaultResourcePath()
{
    // Computed once per process; /proc/self/exe links to the running executable on Linux.
    static const QString path = resourcePathFor(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
        QStringLiteral(MAVU_BUILD_DIR), QStringLiteral(MAVU_SOURCE_RESOURCES),
        QStringLiteral(MAVU_RESOURCES_FROM_PROGRAM), QStringLiteral(MAVU_INSTALLED_RESOURCES));
    return path;
}

void Bundle::setResourcePath(const QString& path)
{
    m_resourcePath = path;
    m_images.clear();
    m_templateNames.reset();
}

QString Bundle::pathForResource(const QString& relativePath) const
{
    if (relativePath.isEmpty() || m_resourcePath.isEmpty())
        return {};
    // Only below the resource folder: no absolute paths, no way up.
    const QString clean = QDir::cleanPath(relativePath);
    // cleanPath folds inner steps first, so "Images/../../x" becomes "../x" and is refused here.
    if (QDir::isAbsolutePath(clean) || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return {};
    const QString path = QDir(m_resourcePath).filePath(clean);
    return QFileInfo::exists(path) ? path : QString();
}

bool Bundle::isTemplateImageName(const QString& name) const
{
    if (name.endsWith(QLatin1String("Template")))
        return true;
    // The index is read at most once; a missing or unreadable file leaves an empty list, which is
    // cached as well.
    if (!m_templateNames) {
        QStringList names;
        QFile index(QDir(m_resourcePath).filePath(QStringLiteral("Images/templates.txt")));
        if (index.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray& raw : index.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                    names << line;
            }
        }
        m_templateNames = names;
    }
    return m_templateNames->contains(name);
}

Image Bundle::image(const QString& name) const
{
    // A slash would let the name reach outside Images/.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const auto cached = m_images.constFind(name);
    if (cached != m_images.constEnd())
        return *cached;
    Image found;
    // SVG is tried first; an SVG that fails to load falls through to the PNG.
    for (const char* ext : { ".svg", ".png" }) {
        const QString path = pathForResource(QStringLiteral("Images/") + name + QLatin1String(ext));
        if (path.isEmpty())
            continue;
        found = Image::fromFile(path);
        if (!found.isNull())
            break;
    }
    if (!found.isNull() && isTemplateImageName(name))
        found = found.withTemplate(true);
    // Misses are cached as null images too, so a missing name is not searched again until
    // setResourcePath.
    m_images.insert(name, found);
    return found;
}

} // namespace platform
