#pragma once
// A named, ordered list of apps. A special category is listed after the classic ones.
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

class App;

class Category : public platform::ManagedObject {
    Q_OBJECT
public:
    enum Attribute { Icon, Name, Special };
    enum Relationship { Apps };

    static QString entityName() { return QStringLiteral("Category"); }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }

    // PNG data of a template icon; read from the collection file on first use.
    QByteArray icon() const { return dataAt(Icon); }
    void setIcon(const QByteArray& v) { setDataAt(Icon, v); }
    QString name() const { return stringAt(Name); }
    void setName(const QString& v) { setStringAt(Name, v); }
    bool special() const { return boolAt(Special); }
    void setSpecial(bool v) { setBoolAt(Special, v); }
    bool isSpecial() const { return special(); }

    // The apps in display order, each once (live, editable: insert, remove, move).
    platform::OrderedSetProxy<App> apps() const { return platform::OrderedSetProxy<App>(const_cast<Category*>(this), Apps); }
};
