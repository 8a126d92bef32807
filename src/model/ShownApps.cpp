/*
 * Each query goes to one of two backings fixed at construction: a live category proxy, which reads
 * as empty while it is not valid (a null category included), or a plain list the value owns. An
 * out-of-range index on the list gives null; the proxy handles its own ranges.
 */
#include "model/ShownApps.h"

#include "model/App.h"
#include "model/Category.h"

ShownApps ShownApps::ofCategory(const Category* category)
{
    ShownApps s;
    s.m_live = true;
    if (category)
        s.m_proxy = category->apps();
    return s;
}

ShownApps ShownApps::ofList(const QList<App*>& apps)
{
    ShownApps s;
    s.m_list = apps;
    return s;
}

int ShownApps::count() const
{
    if (!m_live)
        return int(m_list.size());
    return m_proxy.isValid() ? m_proxy.count() : 0;
}

App* ShownApps::at(int index) const
{
    if (!m_live)
        return index >= 0 && index < m_list.size() ? m_list.at(index) : nullptr;
    return m_proxy.isValid() ? m_proxy.at(index) : nullptr;
}

int ShownApps::indexOf(const App* app) const
{
    if (!m_live)
        return int(m_list.indexOf(app));
    return m_proxy.isValid() ? m_proxy.indexOf(app) : -1;
}

QList<App*> ShownApps::toList() const
{
    if (!m_live)
        return m_list;
    return m_proxy.isValid() ? m_proxy.toList() : QList<App*>();
}

bool ShownApps::remove(App* app)
{
    if (!m_live)
        return m_list.removeOne(app);
    return m_proxy.isValid() && m_proxy.remove(app);
}
