// Operations of the collection window that belong to features still to come (the preview
// panel, the category selector and the built-in browser). The grid and the panels call them by
// their final names; until each feature lands it does nothing here and reports no success.
#include "collection/ViewController.h"

bool ViewController::closeQuickLookPreviewPanel() { return false; }
void ViewController::reloadQuickLookPreviewPanel() {}
bool ViewController::categorySelectorCanOpen() const { return true; }
void ViewController::configureCategoryIconBrowser(QObject*) {}
