#pragma once
// The panels shared by every collection window of the program: one information panel and one
// tags panel, replaced each time one is opened, kept until the program ends.
#include <QPointer>

class InfoPanelViewController;
class InfoPanelWindowController;
class TagsPanelViewController;
class TagsPanelWindowController;

namespace collectionpanels {

QPointer<InfoPanelWindowController>& infoPanelWindowController();
QPointer<InfoPanelViewController>& infoPanelViewController();
QPointer<TagsPanelWindowController>& tagsPanelWindowController();
QPointer<TagsPanelViewController>& tagsPanelViewController();

} // namespace collectionpanels
