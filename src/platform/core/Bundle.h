#pragma once
// The program's bundle: its version texts (compiled in) and its resource folder, with the named
// images kept there.
//
// Resource folder: the installed share folder found from the program's own place
// (<bin>/../share/mavu for the usual layout), so an installed tree works wherever it is put or
// moved; the configured install folder when there is none beside the program; and for a program
// run from inside the build folder it was made in, the source tree's resources/ (while that
// exists), so a build runs without being installed. Tests may point it anywhere with
// `setResourcePath`.
//
// Named images: `image(name)` reads "Images/<name>.svg", else "Images/<name>.png" (with
// "<name>@2x.png" as a second, double-density representation). An image is a template image
// when its name ends in "Template" or is listed in "Images/templates.txt" (one name a line;
// blank lines and lines starting with "#" are ignored). Images are read once and kept.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "platform/graphics/Image.h"

namespace platform {

class Bundle {
public:
    // Info keys of the version texts.
    static inline const QString ShortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString VersionKey = QStringLiteral("CFBundleVersion");

    // The program's own bundle: info holds ShortVersionKey (the version, e.g. "0.1.0") and
    // VersionKey (the build number), both text.
    static Bundle& main();

    Bundle(const QString& resourcePath, const QVariantMap& info);

    QVariant objectForInfoDictionaryKey(const QString& key) const { return m_info.value(key); }

    QString resourcePath() const { return m_resourcePath; }
    // Points the bundle at another resource folder and forgets the images read so far.
    void setResourcePath(const QString& path);
    // The resource folder chosen for the main bundle when nothing was set.
    static QString defaultResourcePath();
    // The rule behind it: the source resources serve only an executable inside the build folder;
    // otherwise the folder at `resourcesFromProgram` (relative) from the executable's folder when
    // it exists, else `installedResources`.
    static QString resourcePathFor(const QString& executable, const QString& buildFolder,
        const QString& sourceResources, const QString& resourcesFromProgram, const QString& installedResources);

    // Absolute path of a file or folder below the resource folder; empty when it is missing.
    QString pathForResource(const QString& relativePath) const;

    // The named image (see above); the null image when there is none.
    Image image(const QString& name) const;
    bool isTemplateImageName(const QString& name) const;

private:
    QString m_resourcePath;
    QVariantMap m_info;
    mutable QHash<QString, Image> m_images;
    mutable std::optional<QStringList> m_templateNames;
};

} // namespace platform
