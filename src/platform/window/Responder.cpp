/*
 * Finds actions and menu validators by name through Qt's meta-object system and calls them
 * directly on the calling thread; validateMenuItem joins this with the application's target
 * lookup. A view controller is attached to its widget as a dynamic property holding a QPointer, so
 * a deleted controller reads back as null.
 */
#include "platform/window/Responder.h"

#include "platform/core/Application.h"
#include "platform/menu/Menu.h"

#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

// Registering QPointer<QObject> as a metatype lets it be stored in the QVariant of the widget
// property.
Q_DECLARE_METATYPE(QPointer<QObject>)

namespace platform::responder {

static constexpr char ViewControllerProperty[] = "_platform_viewController";

// The method that serves `action` on `object`: one taking a sender (preferred), else one
// taking nothing.
static QMetaMethod actionMethod(const QObject* object, const QString& action)
{
    if (!object || action.isEmpty())
        return QMetaMethod();
    const QMetaObject* meta = object->metaObject();
    const QByteArray name = action.toUtf8();
    QMetaMethod withoutSender;
    // Walks from the highest index down, so the most derived class's methods come before its
    // bases'; a one-argument match returns at once, while the first zero-argument match is only
    // kept as a fallback.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.methodType() == QMetaMethod::Signal
            || method.access() == QMetaMethod::Private)
            continue;
        // The generic slots of every object and widget (close, hide, show, raise, update,
        // deleteLater...) are no actions: a menu's "Hide" must not hide the focused widget.
        const QMetaObject* owner = method.enclosingMetaObject();
        if (owner == &QObject::staticMetaObject || owner == &QWidget::staticMetaObject)
            continue;
        // Only a parameter whose type is a pointer to a QObject class counts as a sender
        // parameter.
        if (method.parameterCount() == 1 && (method.parameterMetaType(0).flags() & QMetaType::PointerToQObject))
            return method;
        if (method.parameterCount() == 0 && !withoutSender.isValid())
            withoutSender = method;
    }
    return withoutSender;
}

bool respondsTo(const QObject* object, const QString& action)
{
    return actionMethod(object, action).isValid();
}

bool invoke(QObject* object, const QString& action, QObject* sender)
{
    const QMetaMethod method = actionMethod(object, action);
    if (!method.isValid())
        return false;
    if (method.parameterCount() == 0)
        return method.invoke(object, Qt::DirectConnection);
    const QMetaObject* wanted = method.parameterMetaType(0).metaObject();
    // A sender not of the parameter's class arrives as null: a method taking QAction* called with
    // a QPushButton sender receives nullptr.
    QObject* passed = sender && wanted && sender->metaObject()->inherits(wanted) ? sender : nullptr;
    const QByteArray typeName = method.parameterTypeName(0);
    // The argument is given under the parameter's own type name, with the address of the pointer
    // as its data.
    return method.invoke(object, Qt::DirectConnection, QGenericArgument(typeName.constData(), &passed));
}

std::optional<bool> validate(QObject* object, MenuItem* item)
{
    if (!object)
        return std::nullopt;
    const QMetaObject* meta = object->metaObject();
    // Again from the most derived class down, the first one-argument validateMenuItem returning
    // bool whose call succeeds gives the answer; a failed call moves on to the next overload.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != "validateMenuItem" || method.parameterCount() != 1
            || method.returnMetaType() != QMetaType::fromType<bool>())
            continue;
        bool answer = false;
        const QByteArray typeName = method.parameterTypeName(0);
        if (method.invoke(object, Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                          QGenericArgument(typeName.constData(), &item)))
            return answer;
    }
    return std::nullopt;
}

void setViewController(QWidget* view, QObject* controller)
{
    if (view)
        view->setProperty(ViewControllerProperty, QVariant::fromValue(QPointer<QObject>(controller)));
}

QObject* viewController(const QWidget* view)
{
    return view ? view->property(ViewControllerProperty).value<QPointer<QObject>>().data() : nullptr;
}

} // namespace platform::responder

namespace platform {

bool validateMenuItem(MenuItem* item)
{
    if (!item || item->isSeparatorItem())
        return false;
    if (item->hasSubmenu())
        return true;
    if (item->action().isEmpty())
        return false;
    QObject* receiver = Application::shared()->targetForAction(item->action(), item->target());
    // No receiver means nothing would handle the action, so the item is disabled.
    if (!receiver)
        return false;
    // A receiver without a validateMenuItem leaves the item enabled.
    return responder::validate(receiver, item).value_or(true);
}

} // namespace platform
