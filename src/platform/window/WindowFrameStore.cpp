/*
 * Keeps window frames between runs as user defaults. `load` and `save` build the key from the
 * autosave name and go through `decode` and `encode`. `decode` accepts only four finite numbers
 * with a positive width and height.
 */
#include "platform/window/WindowFrameStore.h"

#include "platform/core/UserDefaults.h"

#include <QStringList>
#include <cmath>

namespace platform::WindowFrameStore {

// Saved frames are user defaults: "WindowFrame <name>" holds the frame's text form.
static QString key(const QString& name)
{
    return QStringLiteral("WindowFrame ") + name;
}

std::optional<Rect> load(const QString& name)
{
    return decode(UserDefaults::standard().stringForKey(key(name)));
}

void save(const QString& name, const Rect& frame)
{
    UserDefaults::standard().set(key(name), encode(frame));
}

QString encode(const Rect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<Rect> decode(const QString& text)
{
    // Runs of spaces are skipped. A missing default gives no parts and so none.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    // E.g. "10 20 0 300" is rejected, since its width is zero.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return Rect(values[0], values[1], values[2], values[3]);
}

} // namespace platform::WindowFrameStore
