// Icon lookup by reading the theme folders (Icon Theme specification), for any thread: the
// index.theme files give each theme's folders with their sizes and the themes it inherits; each
// folder is listed once and then asked by name.
#include "platform/graphics/IconTheme.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <limits>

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

// The groups of an ini-style file, each a map of its keys.
QHash<QString, QHash<QString, QString>> readGroups(const QString& path)
{
    QHash<QString, QHash<QString, QString>> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > (1 << 20))
        return groups;
    QString group;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

} // namespace

struct FileLookup::Data {
    QString theme;
    QStringList bases;
    QStringList unthemed;
    QHash<QString, Theme> themes;          // by name, read when first needed
    QHash<QString, QSet<QString>> listings; // folder path -> its file names

    const Theme& themeNamed(const QString& name)
    {
        auto it = themes.constFind(name);
        if (it != themes.constEnd())
            return *it;
        Theme theme;
        for (const QString& base : std::as_const(bases)) {
            const QString index = base + QLatin1Char('/') + name + QStringLiteral("/index.theme");
            if (!QFile::exists(index))
                continue;
            const auto groups = readGroups(index);
            const auto head = groups.value(QStringLiteral("Icon Theme"));
            theme.inherits = head.value(QStringLiteral("Inherits")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            QStringList names = head.value(QStringLiteral("Directories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            names += head.value(QStringLiteral("ScaledDirectories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& folderName : std::as_const(names)) {
                const auto keys = groups.value(folderName.trimmed());
                ThemeFolder f;
                f.name = folderName.trimmed();
                f.size = keys.value(QStringLiteral("Size")).toInt();
                if (f.size <= 0)
                    continue;
                f.scale = std::max(1, keys.value(QStringLiteral("Scale"), QStringLiteral("1")).toInt());
                f.minSize = keys.value(QStringLiteral("MinSize"), QString::number(f.size)).toInt();
                f.maxSize = keys.value(QStringLiteral("MaxSize"), QString::number(f.size)).toInt();
                f.threshold = keys.value(QStringLiteral("Threshold"), QStringLiteral("2")).toInt();
                const QString type = keys.value(QStringLiteral("Type"), QStringLiteral("Threshold"));
                f.type = type == QLatin1String("Fixed")      ? ThemeFolder::Fixed
                    : type == QLatin1String("Scalable") ? ThemeFolder::Scalable
                                                         : ThemeFolder::Threshold;
                theme.folders << f;
            }
            break; // the first index.theme found describes the theme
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

    QString findInTheme(const QString& themeName, const QString& name, int pixels)
    {
        const Theme& theme = themeNamed(themeName);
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
            for (const QString& base : std::as_const(bases)) {
                const QString file = fileIn(base + QLatin1Char('/') + themeName + QLatin1Char('/') + folder.name, name);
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
