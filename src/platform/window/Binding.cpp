/*
 * Keeps a target's Qt property in step with a source property or a UserDefaults key through a
 * Binding object made a child of the target. bind checks the properties, removes any earlier
 * binding of that name, connects the source's change signal (and, with TwoWay, the target's) and
 * pushes the source's value at once. Bindings are found again as direct Binding children of the
 * target, matched by their name. The m_updating flag keeps a write in one direction from echoing
 * back through the other direction's signal.
 */
#include "platform/window/Binding.h"

#include "platform/core/UserDefaults.h"

#include <QMetaProperty>

namespace platform {

static QMetaProperty propertyOf(const QObject* object, const QString& name)
{
    if (!object)
        return QMetaProperty();
    const QMetaObject* meta = object->metaObject();
    // Names are looked up by their UTF-8 bytes; an unknown name or a null object gives an invalid
    // QMetaProperty, which is neither readable nor writable, so bind then answers null.
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    return index < 0 ? QMetaProperty() : meta->property(index);
}

// The only types between which a user-default value may be converted; any other type mismatch from
// defaults counts as a missing value.
static bool isIntegral(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

Binding::Binding(QObject* target, const QString& name, QObject* source, const QString& keyPath, bool defaults,
                 Options options)
    : QObject(target), m_name(name), m_source(source), m_keyPath(keyPath), m_defaults(defaults), m_options(options)
{
    setObjectName(QStringLiteral("binding:") + name);
}

Binding* Binding::bind(QObject* target, const QString& binding, QObject* source, const QString& keyPath, Options options)
{
    const QMetaProperty to = propertyOf(target, binding);
    const QMetaProperty from = propertyOf(source, keyPath);
    if (!to.isWritable() || !from.isReadable())
        return nullptr;
    // Unbinding first keeps one binding per target property; deleting the old Binding also drops
    // its connections.
    unbind(target, binding);
    auto* made = new Binding(target, binding, source, keyPath, false, options);
    made->connectSignals();
    // The target takes the source's value now, not only at the source's next change.
    made->sourceChanged();
    return made;
}

Binding* Binding::bind(QObject* target, const QString& binding, UserDefaults* defaults, const QString& key, Options options)
{
    // Only the target property is checked here; the key itself is read each time a value is
    // pushed.
    if (!defaults || !propertyOf(target, binding).isWritable())
        return nullptr;
    unbind(target, binding);
    auto* made = new Binding(target, binding, defaults, key, true, options);
    made->connectSignals();
    made->sourceChanged();
    return made;
}

void Binding::unbind(QObject* target, const QString& binding)
{
    delete find(target, binding);
}

void Binding::unbindAll(QObject* target)
{
    if (!target)
        return;
    // findChildren answers a list of its own, so deleting the children while walking it is fine.
    for (Binding* b : target->findChildren<Binding*>(QString(), Qt::FindDirectChildrenOnly))
        delete b;
}

Binding* Binding::find(const QObject* target, const QString& binding)
{
    if (!target)
        return nullptr;
    // Only direct children are searched, so a Binding parented elsewhere is never found by name.
    for (Binding* b : target->findChildren<Binding*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->m_name == binding)
            return b;
    return nullptr;
}

QStringList Binding::boundNames(const QObject* target)
{
    QStringList names;
    if (target)
        for (Binding* b : target->findChildren<Binding*>(QString(), Qt::FindDirectChildrenOnly))
            names << b->m_name;
    return names;
}

QStringList Binding::exposedBindings(const QObject* target)
{
    QStringList names;
    if (!target)
        return names;
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (meta->property(i).isWritable())
            names << QString::fromLatin1(meta->property(i).name());
    return names;
}

void Binding::connectSignals()
{
    // NOTIFY signals are only known at run time as QMetaMethods, so the slots are looked up the
    // same way to connect with them.
    const QMetaMethod onSource = metaObject()->method(metaObject()->indexOfSlot("sourceChanged()"));
    if (m_defaults) {
        connect(static_cast<UserDefaults*>(m_source.data()), &UserDefaults::valueChanged, this, &Binding::defaultsChanged);
    } else {
        const QMetaProperty from = propertyOf(m_source, m_keyPath);
        // A source property without a NOTIFY signal is read once, at bind, and never again.
        if (from.hasNotifySignal())
            connect(m_source, from.notifySignal(), this, onSource);
    }
    if (m_options & TwoWay) {
        const QMetaProperty to = propertyOf(parent(), m_name);
        if (to.hasNotifySignal())
            connect(parent(), to.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("targetChanged()")));
    }
}

QVariant Binding::sourceValue() const
{
    if (!m_source)
        return QVariant();
    if (m_defaults)
        return static_cast<UserDefaults*>(m_source.data())->object(m_keyPath);
    return propertyOf(m_source, m_keyPath).read(m_source);
}

void Binding::pushToTarget(const QVariant& value)
{
    const QMetaProperty to = propertyOf(parent(), m_name);
    const QMetaType type = to.metaType();
    QVariant v = value;
    // Example: a QString "1" for an int property converts to 1 from an object source, but from
    // defaults QString is not integral, so it becomes invalid and the property gets 0.
    if (v.isValid() && v.metaType() != type) {
        if (m_defaults) {
            // Kept types: only whole numbers pass between integer types.
            if (isIntegral(v.metaType()) && isIntegral(type))
                v.convert(type);
            else
                v = QVariant();
        } else if (!v.convert(type)) {
            v = QVariant();
        }
    }
    if (!v.isValid())
        v = QVariant(type); // the type's empty value
    // Under TwoWay the target's NOTIFY fires during this write; with the flag set, targetChanged
    // returns instead of writing the value back to the source.
    m_updating = true;
    to.write(parent(), v);
    m_updating = false;
}

void Binding::sourceChanged()
{
    if (m_updating || !m_source)
        return;
    pushToTarget(sourceValue());
}

void Binding::defaultsChanged(const QString& key)
{
    // valueChanged arrives for every key; only this binding's key is pushed.
    if (key == m_keyPath)
        sourceChanged();
}

void Binding::targetChanged()
{
    if (m_updating || !m_source)
        return;
    // The target's value goes back to the source as it is, without the conversions pushToTarget
    // applies.
    const QVariant value = propertyOf(parent(), m_name).read(parent());
    m_updating = true;
    if (m_defaults)
        static_cast<UserDefaults*>(m_source.data())->set(m_keyPath, value);
    else
        propertyOf(m_source, m_keyPath).write(m_source, value);
    m_updating = false;
}

} // namespace platform
