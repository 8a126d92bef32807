/*
 * Turns a store error into one sentence for the person: the store's own message, or a general one
 * when it has none, followed by a cause that is guessed from key words in the error's lowercased
 * detail text.
 */
#include "platform/document/SaveFailure.h"

namespace platform {

namespace {

QString cause(const QString& detail)
{
    const QString d = detail.toLower();
    auto has = [&d](const char* text) { return d.contains(QLatin1String(text)); };
    // The checks run in order and the first match wins, so a detail such as "disk full" gives the
    // full-disk sentence rather than the later disk-error one. A detail that matches nothing adds
    // no cause.
    if (has("full") || has("no space"))
        return QStringLiteral("The disk is full.");
    if (has("readonly") || has("read-only") || has("permission") || has("unable to open") || has("cannot open")
        || has("access"))
        return QStringLiteral("The file or its folder cannot be written to.");
    if (has("locked") || has("busy"))
        return QStringLiteral("Another program is using the file.");
    if (has("i/o") || has("disk"))
        return QStringLiteral("The disk reported an error while writing.");
    return QString();
}

} // namespace

QString describeSaveFailure(const StoreError& error)
{
    QString text = error.message;
    if (text.isEmpty())
        text = QStringLiteral("The document could not be saved.");
    // An empty cause adds nothing, so no stray space is left after the message.
    const QString why = cause(error.detail);
    return why.isEmpty() ? text : text + QLatin1Char(' ') + why;
}

} // namespace platform
