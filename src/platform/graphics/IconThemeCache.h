#pragma once
// The icon cache a theme folder carries ("icon-theme.cache", written by gtk-update-icon-cache
// when a package installs icons): for an icon name, the theme's subfolders that hold it and the
// kinds of file there, without listing the theme's hundreds of folders. As GTK does, the cache
// counts only while it is not older than the theme folder itself; otherwise (or when the file
// is missing or malformed) `isValid` is false and the caller lists the folders. Any thread; one
// instance is not shared between threads.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform::IconTheme {

class ThemeCache {
public:
    explicit ThemeCache(const QString& themeFolder);

    bool isValid() const { return !m_data.isEmpty(); }

    // The file name extensions (".png", ".svg", ".xpm") found for `name`, by subfolder
    // ("48x48/apps"); empty when the cache knows no such icon.
    QHash<QString, QStringList> foldersHolding(const QString& name) const;

private:
    quint32 word(quint32 at) const;
    quint16 half(quint32 at) const;
    bool inside(quint64 at, quint64 length) const { return at + length <= quint64(m_data.size()); }
    QByteArray stringAt(quint32 at) const;

    QByteArray m_data;
};

} // namespace platform::IconTheme
