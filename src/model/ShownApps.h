#pragma once
// The apps a collection window shows: either the live ordered list of a category (editing it
// edits the category) or a list of search results owned by the window.
#include "platform/store/RelationshipProxy.h"

#include <QList>

class App;
class Category;

class ShownApps {
public:
    // The live apps of `category`.
    static ShownApps ofCategory(const Category* category);
    // A fixed list (search results); removing an entry only drops it from this list.
    static ShownApps ofList(const QList<App*>& apps);

    bool isLive() const { return m_live; }
    int count() const;
    bool isEmpty() const { return count() == 0; }
    App* at(int index) const; // null out of range
    int indexOf(const App* app) const;
    bool contains(const App* app) const { return indexOf(app) >= 0; }
    QList<App*> toList() const;
    // Takes the app out (out of the category itself for a live list); false when absent.
    bool remove(App* app);

private:
    bool m_live = false;
    platform::OrderedSetProxy<App> m_proxy;
    QList<App*> m_list;
};
