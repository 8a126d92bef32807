#pragma once
// Bindings: a Qt property of a target object kept in step with a property of another object or
// with a user-defaults key.
//
// - The target takes the source's value when bound and again whenever the source announces a
//   change (the source property's NOTIFY signal, or UserDefaults::valueChanged for its key).
// - With `TwoWay`, a change of the target's property (it needs a NOTIFY signal) is written back
//   to the source.
// - Values are converted only where nothing is lost in meaning: a user default of another type
//   than the property (a Bool for an integer property, text for a Bool...) counts as missing,
//   and a missing value gives the property its type's empty value (false, 0, "").
// - One binding per target property: binding it again replaces the former binding. A binding
//   lives with its target (a child object of it) and goes quiet when its source goes.
//
// Main thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

class UserDefaults;

class Binding : public QObject {
    Q_OBJECT
public:
    enum Option { NoOptions = 0, TwoWay = 0x1 };
    Q_DECLARE_FLAGS(Options, Option)

    // None when the target has no such writable property or the source no such readable one.
    static Binding* bind(QObject* target, const QString& binding, QObject* source, const QString& keyPath,
                         Options options = NoOptions);
    static Binding* bind(QObject* target, const QString& binding, UserDefaults* defaults, const QString& key,
                         Options options = NoOptions);
    static void unbind(QObject* target, const QString& binding);
    static void unbindAll(QObject* target);
    static Binding* find(const QObject* target, const QString& binding);
    static QStringList boundNames(const QObject* target);
    // The names that can be bound on the target: its writable properties.
    static QStringList exposedBindings(const QObject* target);

    QObject* target() const { return parent(); }
    QString name() const { return m_name; }
    QObject* source() const { return m_source; }
    QString keyPath() const { return m_keyPath; }
    Options options() const { return m_options; }

private Q_SLOTS:
    void sourceChanged();
    void targetChanged();
    void defaultsChanged(const QString& key);

private:
    Binding(QObject* target, const QString& name, QObject* source, const QString& keyPath, bool defaults,
            Options options);
    void connectSignals();
    void pushToTarget(const QVariant& value);
    QVariant sourceValue() const;

    QString m_name;
    QPointer<QObject> m_source;
    QString m_keyPath;
    bool m_defaults = false;
    Options m_options;
    bool m_updating = false;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::Binding::Options)
