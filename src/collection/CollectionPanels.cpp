#include "collection/CollectionPanels.h"

#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"

namespace collectionpanels {

QPointer<InfoPanelWindowController>& infoPanelWindowController()
{
    static QPointer<InfoPanelWindowController> controller;
    return controller;
}

QPointer<InfoPanelViewController>& infoPanelViewController()
{
    static QPointer<InfoPanelViewController> controller;
    return controller;
}

QPointer<TagsPanelWindowController>& tagsPanelWindowController()
{
    static QPointer<TagsPanelWindowController> controller;
    return controller;
}

QPointer<TagsPanelViewController>& tagsPanelViewController()
{
    static QPointer<TagsPanelViewController> controller;
    return controller;
}

} // namespace collectionpanels
