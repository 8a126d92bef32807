// The "Open With" menus: the applications that handle a kind of link.
#include "kit/Utility.h"

#include "kit/ImageExtensions.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/menu/Menu.h"
#include "platform/desktop/Workspace.h"

#include <QFileInfo>
#include <algorithm>

QList<QUrl> Utility::urlSchemeHandlers(const QString& scheme)
{
    static const QStringList excluded = { QStringLiteral("iTerm"), QStringLiteral("Simulator"),
                                          QStringLiteral("Parallels Desktop") };
    QList<QUrl> urls;
    for (const platform::DesktopEntry& entry : platform::Workspace::handlersForURLScheme(scheme)) {
        if (entry.path.isEmpty())
            continue;
        const bool skip = std::any_of(excluded.cbegin(), excluded.cend(), [&](const QString& text) {
            return entry.path.contains(text, Qt::CaseSensitive);
        });
        if (!skip)
            urls.append(QUrl::fromLocalFile(entry.path));
    }
    // By file name in code point order (so "Zed" comes before "alpha"). UTF-16 units would
    // misplace characters beyond the basic plane, hence the comparison of UCS-4 texts.
    std::stable_sort(urls.begin(), urls.end(), [](const QUrl& a, const QUrl& b) {
        return a.fileName().toUcs4() < b.fileName().toUcs4();
    });
    return urls;
}

platform::Menu* Utility::openWithMenu(const QList<QUrl>& applications, const QString& title, const QString& action,
                                      QObject* target) const
{
    auto* menu = new platform::Menu(title);
    for (const QUrl& url : applications) {
        const QString path = url.toLocalFile();
        // A desktop entry is named by its Name, as every Linux menu names applications; other
        // files by their file name without extension.
        QString name;
        if (path.endsWith(QLatin1String(".desktop"))) {
            if (const auto entry = platform::DesktopEntry::read(path))
                name = entry->name;
        }
        if (name.isEmpty())
            name = nameForBundle(path.isEmpty() ? url.path() : path).value_or(QString());
        if (name.isEmpty())
            name = QStringLiteral("Untitled");

        auto* item = new platform::MenuItem(name, action, QString());
        const platform::Image icon = kit::resizeImageWithWidth(iconForFile(url), 32, 32, true).withSize(QSizeF(16, 16));
        item->setImage(icon.toIcon());
        item->setRepresentedObject(url);
        item->setTarget(target);
        menu->addItem(item);
    }
    return menu;
}
