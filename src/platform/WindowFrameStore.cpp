/*
 * Keeps named window frames as "x y width height" text in one JSON object file under the user's
 * config location. The file is read whole on each load and save, and rewritten in full on each
 * change.
 */
#include "platform/WindowFrameStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace platform::WindowFrameStore {

// Frames live in a small JSON file of their own next to the program's settings.
static QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/io.brelmot.mavu/window-frames.json");
}

// A missing, unreadable or unparsable file gives an empty object, so callers see no saved frames.
static QJsonObject readAll()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

static QString key(const QString& name)
{
    return QStringLiteral("WindowFrame ") + name;
}

std::optional<Rect> load(const QString& name)
{
    // A missing key gives text that decode rejects, so load returns nullopt.
    return decode(readAll().value(key(name)).toString());
}

void save(const QString& name, const Rect& frame)
{
    QJsonObject all = readAll();
    const QString text = encode(frame);
    // The disk write is skipped when the stored text already matches.
    if (all.value(key(name)).toString() == text)
        return;
    all.insert(key(name), text);
    // Entries for other names are kept because the whole object was read first. The folder is
    // created if absent, and QSaveFile replaces the file only on commit.
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(all).toJson(QJsonDocument::Indented));
    file.commit();
}

QString encode(const Rect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<Rect> decode(const QString& text)
{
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
    // A zero or negative size is rejected, so "10 20 0 50" gives nullopt.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return Rect(values[0], values[1], values[2], values[3]);
}

} // namespace platform::WindowFrameStore
