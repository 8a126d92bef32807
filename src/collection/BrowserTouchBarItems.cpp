/*
 * A fixed table of five browser buttons maps each touch-bar identifier to a label, an action name
 * and a picture. defaultItemIdentifiers gives the bar's order, mixing these five with two system
 * identifiers. actionFor and makeItemForIdentifier both look an identifier up in the table. Each
 * item that is made wraps a TouchBarButton, and a click sends the button's action through the
 * application with no target.
 */
#include "collection/BrowserTouchBarItems.h"

#include "collection/TouchBarButton.h"
#include "collection/TouchBarIdentifiers.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"

#include <QIcon>

namespace {

// One row of the table; in each of the five rows exactly one of themeIcon and image is filled.
struct BrowserItem {
    QString identifier;
    QString label;
    QString action;
    QString themeIcon; // the system pictures of back and forward
    QString image;     // the program's own pictures
};

const QList<BrowserItem>& browserItems()
{
    // A function-local static is built once, on first use, so the pointers that itemFor hands out
    // stay valid for the rest of the program.
    static const QList<BrowserItem> items = {
        {touchbarids::BrowserBack, QStringLiteral("Back"), QStringLiteral("goBack"), QStringLiteral("go-previous-symbolic"), {}},
        {touchbarids::BrowserForward, QStringLiteral("Forward"), QStringLiteral("goForward"), QStringLiteral("go-next-symbolic"), {}},
        {touchbarids::BrowserReload, QStringLiteral("Reload"), QStringLiteral("reload"), {}, QStringLiteral("TouchBarReload")},
        {touchbarids::BrowserTitleVisibility, QStringLiteral("Title Bar Visibility"),
         QStringLiteral("notifyTitleBarVisibilityValueChanged"), {}, QStringLiteral("TouchBarTitleVisibility")},
        {touchbarids::BrowserFloatOnTop, QStringLiteral("Float on Top"), QStringLiteral("notifyFloatOnTopValueChanged"), {},
         QStringLiteral("TouchBarFloatTop")},
    };
    return items;
}

// A linear search where the first match wins; null for any identifier outside the table, such as
// the flexible space or the other-items proxy.
const BrowserItem* itemFor(const QString& identifier)
{
    for (const BrowserItem& item : browserItems())
        if (item.identifier == identifier)
            return &item;
    return nullptr;
}

} // namespace

QStringList BrowserTouchBarItems::defaultItemIdentifiers()
{
    return {touchbarids::BrowserBack,
            touchbarids::BrowserForward,
            platform::TouchBarItemIdentifier::FlexibleSpace,
            touchbarids::BrowserReload,
            touchbarids::BrowserTitleVisibility,
            touchbarids::BrowserFloatOnTop,
            platform::TouchBarItemIdentifier::OtherItemsProxy};
}

QString BrowserTouchBarItems::actionFor(const QString& identifier)
{
    const BrowserItem* item = itemFor(identifier);
    return item ? item->action : QString();
}

platform::TouchBarItem* BrowserTouchBarItems::makeItemForIdentifier(platform::TouchBar*, const QString& identifier)
{
    const BrowserItem* known = itemFor(identifier);
    // Identifiers outside the table, including the two system ones in the default list, get no
    // item from here.
    if (!known)
        return nullptr;
    auto* button = new TouchBarButton;
    button->setObjectName(known->action);
    // The program's own picture comes first, then the theme icon; when the theme has neither, the
    // label text keeps the button from being blank.
    if (!known->image.isEmpty()) {
        button->setIcon(platform::Bundle::main().image(known->image).toIcon());
    } else {
        const QIcon icon = QIcon::fromTheme(known->themeIcon);
        if (icon.isNull())
            button->setText(known->label);
        else
            button->setIcon(icon);
    }
    button->setToolTip(known->label);
    button->setBezelColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f));
    // The action is copied by value into the click handler, so the handler holds its own string
    // rather than a reference into the table row.
    const QString action = known->action;
    // No target: the action travels the responder chain of the key window.
    QObject::connect(button, &QPushButton::clicked, button, [button, action] {
        // When existing() gives null, the click does nothing.
        if (auto* application = platform::Application::existing())
            application->sendAction(action, nullptr, button);
    });
    // The item's customization label is the same text as the button's tooltip.
    auto* item = new platform::CustomTouchBarItem(identifier);
    item->setView(button);
    item->setCustomizationLabel(known->label);
    return item;
}
