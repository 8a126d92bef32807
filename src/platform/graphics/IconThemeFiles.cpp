// Icon lookup by reading the theme folders (Icon Theme specification), for any thread: the
// index.theme files give each theme's folders with their sizes and the themes it inherits; a
// theme folder's icon cache says which folders hold a name, and where it has none each folder
// is listed once and then asked by name.
#include "platform/graphics/IconTheme.h"
#include "platform/graphics/IconThemeCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform::IconTheme {

namespace {

struct ThemeFolder {
    QString name;
    enum Type { Fixed, Scalable, Threshold } type = Threshold;
    int size = 0, minSize = 0, maxSize = 0, threshold = 2, scale = 1;
};

struct Theme {
    QList<ThemeFolder> folders;
    QStringList inherits;
};

const QStringList extensions{QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};

// Calls `each` with every part of `bytes` between separators, trimmed.
template <typename Each>
void forEachPart(QByteArrayView bytes, char separator, Each each)
{
    for (qsizetype at = 0; at <= bytes.size();) {
        qsizetype end = bytes.indexOf(separator, at);
        if (end < 0)
            end = bytes.size();
        each(bytes.sliced(at, end - at).trimmed());
        at = end + 1;
    }
}

// What an index file says, as far as a look-up needs it; views into the file's bytes.
struct IndexKeys {
    struct Folder {
        std::optional<int> size, scale, minSize, maxSize, threshold;
        QByteArrayView type;
    };
    QByteArrayView inherits, directories, scaledDirectories; // of the "Icon Theme" group
    std::vector<Folder> folders;
    QHash<QByteArrayView, size_t> folderNamed; // a group named twice adds to what it said first
};

// One pass over the lines, keeping only the keys a look-up uses: a theme's index runs to
// hundreds of groups, most of their lines translations.
IndexKeys readIndexKeys(QByteArrayView bytes)
{
    IndexKeys index;
    enum class Reading { Nothing, Head, Folder } reading = Reading::Nothing;
    size_t folder = 0;
    forEachPart(bytes, '\n', [&](QByteArrayView line) {
        if (line.isEmpty() || line.startsWith('#'))
            return;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArrayView name = line.sliced(1, line.size() - 2);
            reading = name == "Icon Theme" ? Reading::Head : Reading::Folder;
            if (reading == Reading::Folder) {
                auto it = index.folderNamed.constFind(name);
                if (it == index.folderNamed.constEnd()) {
                    it = index.folderNamed.insert(name, index.folders.size());
                    index.folders.emplace_back();
                }
                folder = *it;
            }
            return;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || reading == Reading::Nothing)
            return;
        const QByteArrayView key = line.first(equals).trimmed();
        const QByteArrayView value = line.sliced(equals + 1).trimmed();
        if (reading == Reading::Head) {
            if (key == "Inherits")
                index.inherits = value;
            else if (key == "Directories")
                index.directories = value;
            else if (key == "ScaledDirectories")
                index.scaledDirectories = value;
            return;
        }
        IndexKeys::Folder& keys = index.folders[folder];
        if (key == "Size")
            keys.size = value.toInt();
        else if (key == "Scale")
            keys.scale = value.toInt();
        else if (key == "MinSize")
            keys.minSize = value.toInt();
        else if (key == "MaxSize")
            keys.maxSize = value.toInt();
        else if (key == "Threshold")
            keys.threshold = value.toInt();
        else if (key == "Type")
            keys.type = value;
    });
    return index;
}

// A theme as its index file describes it: its folders with their sizes, the themes it inherits.
Theme readTheme(const QString& path)
{
    Theme theme;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return theme;
    const QByteArray bytes = file.readAll();
    const IndexKeys index = readIndexKeys(bytes);
    theme.inherits = QString::fromUtf8(index.inherits).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QByteArrayView list : {index.directories, index.scaledDirectories}) {
        forEachPart(list, ',', [&](QByteArrayView name) {
            const auto found = index.folderNamed.constFind(name);
            if (name.isEmpty() || found == index.folderNamed.constEnd())
                return;
            const IndexKeys::Folder& keys = index.folders[*found];
            ThemeFolder f;
            f.name = QString::fromUtf8(name);
            f.size = keys.size.value_or(0);
            if (f.size <= 0)
                return;
            f.scale = std::max(1, keys.scale.value_or(1));
            f.minSize = keys.minSize.value_or(f.size);
            f.maxSize = keys.maxSize.value_or(f.size);
            f.threshold = keys.threshold.value_or(2);
            f.type = keys.type == "Fixed" ? ThemeFolder::Fixed
                : keys.type == "Scalable" ? ThemeFolder::Scalable
                                          : ThemeFolder::Threshold;
            theme.folders << f;
        });
    }
    return theme;
}

// The theme of an index file, read once per process while the file stays the same: every
// lookup (each window's title bar, each import) shares it.
Theme indexedTheme(const QString& index)
{
    static QMutex mutex;
    static QHash<QString, std::pair<QString, Theme>> read; // by path: the file's stamp, its theme
    const QFileInfo file(index);
    const QString stamp = QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ') + QString::number(file.size());
    {
        QMutexLocker lock(&mutex);
        const auto it = read.constFind(index);
        if (it != read.constEnd() && it->first == stamp)
            return it->second;
    }
    Theme theme = readTheme(index);
    QMutexLocker lock(&mutex);
    read.insert(index, {stamp, theme});
    return theme;
}

} // namespace

struct FileLookup::Data {
    QString theme;
    QStringList bases;
    QStringList unthemed;
    QHash<QString, Theme> themes;          // by name, read when first needed
    QHash<QString, QSet<QString>> listings; // folder path -> its file names
    QHash<QString, std::shared_ptr<ThemeCache>> caches; // theme folder -> its cache; null: no such folder

    const Theme& themeNamed(const QString& name)
    {
        auto it = themes.constFind(name);
        if (it != themes.constEnd())
            return *it;
        Theme theme;
        for (const QString& base : std::as_const(bases)) {
            const QString index = base + QLatin1Char('/') + name + QStringLiteral("/index.theme");
            if (QFile::exists(index)) {
                theme = indexedTheme(index); // the first index.theme found describes the theme
                break;
            }
        }
        return *themes.insert(name, theme);
    }

    // The file `name` with one of the icon extensions in `folder`; empty when there is none.
    QString fileIn(const QString& folder, const QString& name)
    {
        auto it = listings.constFind(folder);
        if (it == listings.constEnd()) {
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
            it = listings.insert(folder, QSet<QString>(files.begin(), files.end()));
        }
        for (const QString& extension : extensions)
            if (it->contains(name + extension))
                return folder + QLatin1Char('/') + name + extension;
        return {};
    }

    // The cache of a theme folder (read once; invalid when it has none), or null when there is
    // no such folder.
    const ThemeCache* cacheOf(const QString& themeFolder)
    {
        auto it = caches.constFind(themeFolder);
        if (it == caches.constEnd())
            it = caches.insert(themeFolder, QFileInfo(themeFolder).isDir() ? std::make_shared<ThemeCache>(themeFolder) : nullptr);
        return it->get();
    }

    // Where the theme has a folder: each such folder with what its cache says of `name`.
    struct Root {
        QString folder;
        const ThemeCache* cache = nullptr;
        QHash<QString, QStringList> holding; // with a valid cache: subfolder -> extensions
    };
    QList<Root> rootsOf(const QString& themeName, const QString& name)
    {
        QList<Root> roots;
        for (const QString& base : std::as_const(bases)) {
            const QString themeFolder = base + QLatin1Char('/') + themeName;
            if (const ThemeCache* cache = cacheOf(themeFolder))
                roots.append({themeFolder, cache, cache->isValid() ? cache->foldersHolding(name) : QHash<QString, QStringList>()});
        }
        return roots;
    }

    QString findInTheme(const QString& themeName, const QString& name, int pixels)
    {
        const Theme& theme = themeNamed(themeName);
        const QList<Root> roots = rootsOf(themeName, name);
        if (std::all_of(roots.begin(), roots.end(),
                        [](const Root& root) { return root.cache->isValid() && root.holding.isEmpty(); }))
            return {}; // no folder of the theme holds it
        QString best;
        int bestSize = 0; // pixels the best file offers; int max for a drawing of any size
        const auto better = [pixels](int size, int than) {
            const bool covers = size >= pixels, thanCovers = than >= pixels;
            if (covers != thanCovers)
                return covers;
            return covers ? size < than : size > than;
        };
        for (const ThemeFolder& folder : theme.folders) {
            int size = folder.size * folder.scale;
            bool fits = false;
            if (folder.type == ThemeFolder::Scalable) {
                fits = folder.minSize * folder.scale <= pixels && pixels <= folder.maxSize * folder.scale;
                size = std::numeric_limits<int>::max();
            } else if (folder.type == ThemeFolder::Fixed) {
                fits = size == pixels;
            } else {
                fits = std::abs(size - pixels) <= folder.threshold * folder.scale;
            }
            for (const Root& root : roots) {
                QString file;
                if (root.cache->isValid()) {
                    const auto held = root.holding.constFind(folder.name);
                    if (held != root.holding.constEnd() && !held->isEmpty())
                        file = root.folder + QLatin1Char('/') + folder.name + QLatin1Char('/') + name + held->first();
                } else {
                    file = fileIn(root.folder + QLatin1Char('/') + folder.name, name);
                }
                if (file.isEmpty())
                    continue;
                if (fits)
                    return file;
                if (best.isEmpty() || better(size, bestSize)) {
                    best = file;
                    bestSize = size;
                }
            }
        }
        return best;
    }
};

FileLookup::FileLookup(const QString& theme)
    : d(std::make_unique<Data>())
{
    d->theme = theme.isEmpty() ? QStringLiteral("hicolor") : theme;
    d->bases = searchPaths();
    d->unthemed = unthemedFolders();
}

FileLookup::~FileLookup() = default;

QString FileLookup::find(const QString& name, int pixels)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    QString plain = name;
    for (const QString& extension : extensions)
        if (plain.endsWith(extension))
            plain.chop(extension.size());
    // The theme, the themes it inherits (each once, depth first), and "hicolor" last.
    QStringList chain{d->theme};
    QSet<QString> seen{d->theme};
    for (int i = 0; i < chain.size(); ++i) {
        QStringList parents = d->themeNamed(chain.at(i)).inherits;
        for (qsizetype k = 0, at = i + 1; k < parents.size(); ++k) {
            const QString parent = parents.at(k).trimmed();
            if (!parent.isEmpty() && !seen.contains(parent)) {
                seen.insert(parent);
                chain.insert(at++, parent);
            }
        }
    }
    if (!seen.contains(QStringLiteral("hicolor")))
        chain << QStringLiteral("hicolor");
    for (const QString& theme : std::as_const(chain)) {
        const QString file = d->findInTheme(theme, plain, pixels);
        if (!file.isEmpty())
            return file;
    }
    for (const QString& folder : std::as_const(d->unthemed)) {
        const QString file = d->fileIn(folder, plain);
        if (!file.isEmpty())
            return file;
    }
    return {};
}

} // namespace platform::IconTheme
