/*
 * Typed accessors over the managed object's generic storage, each attribute or relationship
 * addressed by its enum value. color narrows the stored integer to qint16, and apps() returns a
 * set proxy bound to this tag and the Apps key.
 */
#pragma once
// A coloured label attached to apps; `color` indexes the tag palette (0: no colour).
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

class App;

class Tag : public platform::ManagedObject {
    Q_OBJECT
public:
    enum Attribute { Color, Name };
    enum Relationship { Apps };

    static QString entityName() { return QStringLiteral("Tag"); }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }

    qint16 color() const { return qint16(intAt(Color)); }
    void setColor(qint16 v) { setIntAt(Color, v); }
    QString name() const { return stringAt(Name); }
    void setName(const QString& v) { setStringAt(Name, v); }

    platform::SetProxy<App> apps() const { return platform::SetProxy<App>(const_cast<Tag*>(this), Apps); }
};
