#pragma once
// Target and action. An action is a method found by name through Qt's meta-object system,
// declared `Q_INVOKABLE void name(QObject* sender)` (a method `name()` without a sender also
// counts, so Qt's own slots such as a line edit's `copy()` answer the Edit menu). A narrower
// sender type than QObject* receives null when the sender is not of that class. The slots that
// QObject and QWidget give every object (close, hide, show, raise, deleteLater...) never count.
//
// An action sent without a target travels the responder chain (Application::responderChain):
// the key window's focused widget and its ancestors (each followed by the view controller
// attached to it), the window's content view controller, the window, its window controller,
// its document, then the application, its delegate and the document controller. The first
// object that has the action handles it.
//
// A responder decides whether a menu item is enabled with
// `Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item)`.
#include <QString>
#include <optional>

class QObject;
class QWidget;

namespace platform {

class MenuItem;

namespace responder {

bool respondsTo(const QObject* object, const QString& action);
// Calls the action on `object`; false when it has none.
bool invoke(QObject* object, const QString& action, QObject* sender);
// The object's own answer for the item, or none when it has no `validateMenuItem`.
std::optional<bool> validate(QObject* object, MenuItem* item);

// Puts `controller` into the chain right after `view` (held weakly).
void setViewController(QWidget* view, QObject* controller);
QObject* viewController(const QWidget* view);

} // namespace responder

// Whether a menu item is enabled: an item with a submenu is; one without action is not;
// otherwise the receiver of its action (its target, or the first responder that has the
// action) answers through `validateMenuItem`, and a receiver without it enables the item.
bool validateMenuItem(MenuItem* item);

} // namespace platform
