// The switch between a collection window's normal and dock layouts is DockLayoutSwitch's; the
// window forwards to it.
#include "collection/ViewController.h"

#include "collection/DockLayoutSwitch.h"

void ViewController::scrollingDockWithAdd(double add, bool animated)
{
    m_dockSwitch->scrollingDockWithAdd(add, animated);
}

void ViewController::setCategoryInTitleBar(bool inTitleBar)
{
    m_dockSwitch->setCategoryInTitleBar(inTitleBar);
}

bool ViewController::isCategoryInTitleBar() const
{
    return m_dockSwitch->isCategoryInTitleBar();
}

double ViewController::categoryLabelTopConstraint() const
{
    return m_dockSwitch->categoryLabelTopConstraint();
}
