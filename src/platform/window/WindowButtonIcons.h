#pragma once
// The icon theme's pictures of the window buttons ("window-close", "window-minimize",
// "window-maximize", "window-restore"; a "-symbolic" variant first). Their files are looked up
// off the main thread from the moment a title bar is made, so reading the theme's folders does
// not hold the window back; the first paint that needs them waits only for what is left of
// that look-up. Main thread only (the look-up itself runs on a pool thread).
#include <QColor>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>

namespace platform {

class WindowButtonIcons {
public:
    WindowButtonIcons(); // starts the look-up in the desktop's current theme
    // Looks up again (the desktop's icon theme changed).
    void refresh();

    // The theme's picture for `name` at `pixels`, a symbolic one in `ink`; null when the theme
    // has neither variant (the button draws its own sign).
    QImage picture(const QString& name, const QSize& pixels, const QColor& ink);

private:
    struct Found {
        QString file;
        bool symbolic = false;
    };
    QFuture<QHash<QString, Found>> m_files;
    QHash<QString, QImage> m_drawn; // by name, size and ink
};

} // namespace platform
