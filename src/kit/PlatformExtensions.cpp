/*
 * Small helpers for menus, windows and the bundle. Each tolerates a null pointer or a missing
 * value and answers a plain default instead.
 */
#include "kit/PlatformExtensions.h"

#include "platform/core/Bundle.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"

namespace kit {

platform::MenuItem* addTitleItem(platform::Menu* menu, const QString& title)
{
    // The item is created even without a menu; then it is added nowhere and only the caller holds
    // it.
    auto* item = new platform::MenuItem(title);
    item->setEnabled(false);
    if (menu)
        menu->addItem(item);
    return item;
}

bool isFullscreen(const platform::Window* window)
{
    return window && window->isFullscreen();
}

namespace {
QString textEntry(const platform::Bundle& bundle, const QString& key)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(key);
    // Entries of any other type, such as numbers, give an empty string.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
} // namespace

QString shortVersion(const platform::Bundle& bundle)
{
    return textEntry(bundle, platform::Bundle::ShortVersionKey);
}

QString buildVersion(const platform::Bundle& bundle)
{
    return textEntry(bundle, platform::Bundle::VersionKey);
}

} // namespace kit
