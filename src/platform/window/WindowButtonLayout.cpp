/*
 * Works out which side of a title bar each of the close, minimise and maximise buttons goes on,
 * from the running desktop's settings. `readDesktopLayout` tries the sources in turn: kwinrc on
 * KDE, then one GSettings "button-layout" key chosen by desktop, then GTK 4's and GTK 3's
 * settings.ini. The first source that yields a layout naming any button wins. Both text forms are
 * parsed through `place`, so a button named twice keeps its first position. `desktopButtonLayout`
 * keeps the result in a function-local static until `resetDesktopButtonLayout` empties it.
 */
#include "platform/window/WindowButtonLayout.h"

#include "platform/desktop/Gio.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>


namespace platform {

namespace {

// Other GTK names, such as "appmenu", "icon" or "spacer", give none and are skipped by the
// callers.
std::optional<WindowButton> gtkButton(const QString& name)
{
    if (name == QLatin1String("close"))
        return WindowButton::Close;
    if (name == QLatin1String("minimize"))
        return WindowButton::Miniaturize;
    if (name == QLatin1String("maximize"))
        return WindowButton::Zoom;
    return std::nullopt;
}

// Other KDE letters give none; KDE's default right side "HIAX" thus becomes Miniaturize, Zoom,
// Close.
std::optional<WindowButton> kdeButton(QChar letter)
{
    switch (letter.unicode()) {
    case 'X': return WindowButton::Close;
    case 'I': return WindowButton::Miniaturize;
    case 'A': return WindowButton::Zoom;
    default: return std::nullopt;
    }
}

// A button shows once: the first place that names it wins.
void place(QList<WindowButton>& side, WindowButton button, const WindowButtonLayout& layout)
{
    // Both sides are checked, so "close:close" puts Close on the left only, and "close,close"
    // keeps one Close.
    if (!layout.left.contains(button) && !layout.right.contains(button) && !side.contains(button))
        side << button;
}

bool isEmpty(const WindowButtonLayout& layout)
{
    return layout.left.isEmpty() && layout.right.isEmpty();
}

// A value of an INI-like file (KDE's and GTK's settings): `key=value` lines under `[group]`.
std::optional<QString> iniValue(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        // A "[group]" line sets the current group. Lines before any header have an empty group and
        // never match a named one.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        // `equals > 0` needs a non-empty key. Only the first '=' splits, so the value may itself
        // contain '='. The first matching line in the file wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current == group && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

QString configFile(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
}

// A text setting of a GSettings schema, when GIO loads and the schema is installed and has it.
std::optional<QString> gsettingsText(const char* schemaId, const char* key)
{
    const GioFunctions* g = gio();
    if (!g)
        return std::nullopt;
    GSettingsSchemaSource* source = g->settingsSchemaSourceGetDefault();
    // The lookup is recursive, so schemas of parent sources are found too. No schema means the
    // desktop's package is not installed.
    GSettingsSchema* schema = source ? g->settingsSchemaSourceLookup(source, schemaId, TRUE) : nullptr;
    if (!schema)
        return std::nullopt;
    std::optional<QString> result;
    if (g->settingsSchemaHasKey(schema, key)) {
        GSettingsSchemaKey* schemaKey = g->settingsSchemaGetKey(schema, key);
        // `settingsGetString` is only valid for a string-typed key, so other types leave the
        // result empty. Each reference taken here is released below: value, settings, key, schema.
        if (g_variant_type_equal(g->settingsSchemaKeyGetValueType(schemaKey), G_VARIANT_TYPE_STRING)) {
            GSettings* settings = g->settingsNewFull(schema, nullptr, nullptr);
            gchar* value = g->settingsGetString(settings, key);
            result = QString::fromUtf8(value);
            g_free(value);
            g->objectUnref(settings);
        }
        g->settingsSchemaKeyUnref(schemaKey);
    }
    g->settingsSchemaUnref(schema);
    return result;
}

std::optional<WindowButtonLayout> readDesktopLayout()
{
    // The variable is a colon-separated list, e.g. "ubuntu:GNOME" gives ["ubuntu", "gnome"];
    // lowering makes the match case-insensitive. When unset, the list is [""] and matches no
    // desktop.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'));
    const auto on = [&desktops](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (desktops.contains(QLatin1String(name)))
                return true;
        return false;
    };
    if (on({"kde"})) {
        const QString kwinrc = configFile(QStringLiteral("kwinrc"));
        const QString group = QStringLiteral("org.kde.kdecoration2");
        // KDE's own defaults where the file says nothing.
        const QString left = iniValue(kwinrc, group, QStringLiteral("ButtonsOnLeft")).value_or(QStringLiteral("MS"));
        const QString right = iniValue(kwinrc, group, QStringLiteral("ButtonsOnRight")).value_or(QStringLiteral("HIAX"));
        // When kwinrc names no button, the search goes on to GTK's settings.
        if (auto layout = kdeButtonLayout(left, right))
            return layout;
    }
    std::optional<QString> wmSetting;
    // The branches exclude each other, so at most one GSettings schema is read, in this order of
    // desktops.
    if (on({"gnome", "unity", "budgie", "pantheon", "gnome-flashback"}))
        wmSetting = gsettingsText("org.gnome.desktop.wm.preferences", "button-layout");
    else if (on({"x-cinnamon", "cinnamon"}))
        wmSetting = gsettingsText("org.cinnamon.desktop.wm.preferences", "button-layout");
    else if (on({"mate"}))
        wmSetting = gsettingsText("org.mate.Marco.general", "button-layout");
    if (wmSetting)
        if (auto layout = gtkButtonLayout(*wmSetting))
            return layout;
    // GTK 4's file is tried before GTK 3's; a missing file or a value naming no button moves on to
    // the next.
    for (const char* gtk : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"})
        if (auto text = iniValue(configFile(QString::fromLatin1(gtk)), QStringLiteral("Settings"),
                                 QStringLiteral("gtk-decoration-layout")))
            if (auto layout = gtkButtonLayout(*text))
                return layout;
    return std::nullopt;
}

std::optional<WindowButtonLayout>& cachedLayout()
{
    static std::optional<WindowButtonLayout> layout;
    return layout;
}

} // namespace

std::optional<WindowButtonLayout> gtkButtonLayout(const QString& text)
{
    // Only the first colon splits. Without one, every button goes left: "close,minimize" gives
    // left [Close, Miniaturize] and an empty right.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString leftPart = colon < 0 ? text : text.left(colon);
    const QString rightPart = colon < 0 ? QString() : text.mid(colon + 1);
    WindowButtonLayout layout;
    // The left side is filled first, so a button on both sides stays on the left. Names are
    // trimmed, so "minimize, close" works.
    for (const QString& name : leftPart.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (auto button = gtkButton(name.trimmed()))
            place(layout.left, *button, layout);
    for (const QString& name : rightPart.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (auto button = gtkButton(name.trimmed()))
            place(layout.right, *button, layout);
    // None, rather than an empty layout, lets `readDesktopLayout` try its next source.
    if (isEmpty(layout))
        return std::nullopt;
    return layout;
}

std::optional<WindowButtonLayout> kdeButtonLayout(const QString& left, const QString& right)
{
    WindowButtonLayout layout;
    for (QChar letter : left)
        if (auto button = kdeButton(letter))
            place(layout.left, *button, layout);
    for (QChar letter : right)
        if (auto button = kdeButton(letter))
            place(layout.right, *button, layout);
    if (isEmpty(layout))
        return std::nullopt;
    return layout;
}

WindowButtonLayout defaultButtonLayout()
{
    return WindowButtonLayout{{}, {WindowButton::Miniaturize, WindowButton::Zoom, WindowButton::Close}};
}

WindowButtonLayout desktopButtonLayout()
{
    std::optional<WindowButtonLayout>& layout = cachedLayout();
    // `value_or` means the cache is filled even when no source names a button, so the settings are
    // read at most once until reset.
    if (!layout)
        layout = readDesktopLayout().value_or(defaultButtonLayout());
    return *layout;
}

void resetDesktopButtonLayout()
{
    // The next `desktopButtonLayout` call reads the settings again.
    cachedLayout().reset();
}

} // namespace platform
