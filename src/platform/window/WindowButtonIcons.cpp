#include "platform/window/WindowButtonIcons.h"

#include "platform/graphics/IconTheme.h"
#include "platform/graphics/Image.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace platform {

namespace {

constexpr int LookedUpSize = 16;

const QStringList& buttonIconNames()
{
    static const QStringList names{QStringLiteral("window-close"), QStringLiteral("window-minimize"),
                                   QStringLiteral("window-maximize"), QStringLiteral("window-restore")};
    return names;
}

} // namespace

WindowButtonIcons::WindowButtonIcons()
{
    refresh();
}

void WindowButtonIcons::refresh()
{
    m_drawn.clear();
    // Made here: the theme's name and search paths are read on the main thread.
    auto lookup = std::make_shared<IconTheme::FileLookup>(IconTheme::themeName());
    m_files = QtConcurrent::run([lookup] {
        QHash<QString, Found> found;
        for (const QString& name : buttonIconNames()) {
            const QString symbolic = lookup->find(name + QStringLiteral("-symbolic"), LookedUpSize);
            found.insert(name, symbolic.isEmpty() ? Found{lookup->find(name, LookedUpSize), false} : Found{symbolic, true});
        }
        return found;
    });
}

QImage WindowButtonIcons::picture(const QString& name, const QSize& pixels, const QColor& ink)
{
    const QString key = QStringLiteral("%1 %2x%3 %4").arg(name).arg(pixels.width()).arg(pixels.height()).arg(ink.rgba());
    if (auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
        return *it;
    // Waits for the look-up, or runs it here when no pool thread has taken it yet.
    const Found found = m_files.result().value(name);
    QImage drawn;
    const Image image = found.file.isEmpty() ? Image() : Image::fromFile(found.file);
    if (!image.isNull()) {
        drawn = image.toQImage(pixels);
        if (found.symbolic && !drawn.isNull()) {
            // Symbolic icons are shapes: they take the bar's text colour, legible on any theme.
            QPainter tint(&drawn);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(drawn.rect(), ink);
        }
    }
    m_drawn.insert(key, drawn);
    return drawn;
}

} // namespace platform
