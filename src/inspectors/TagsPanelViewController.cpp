#include "inspectors/TagsPanelViewController.h"

#include "collection/ViewController.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"

#include <cstdio>

platform::ManagedObjectContext* TagsPanelViewController::managedObjectContext() const
{
    return m_context.data();
}

void TagsPanelViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    m_context = context;
}

::ViewController* TagsPanelViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void TagsPanelViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

void TagsPanelViewController::fetchTags()
{
    m_tags.clear();
    if (!m_context)
        return;
    platform::FetchRequest request = Tag::fetchRequest();
    request.sortDescriptors = {
        platform::SortDescriptor(QStringLiteral("name"), true, platform::SortDescriptor::LocalizedStandard)};
    QString error;
    const auto fetched = m_context->fetch<Tag>(request, &error);
    if (!fetched) {
        std::fprintf(stderr, "Failed to fetch tags: %s\n", qPrintable(error));
        return;
    }
    m_tags = *fetched;
}

::ViewController* WebAppEditorViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void WebAppEditorViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}
