// Operations of the collection window that belong to features still to come (the preview
// panel, copying and pasting paths, the category selector and the built-in browser). The grid
// and the panels call them by their final names; until each feature lands it does nothing here
// and reports no success.
#include "collection/ViewController.h"

bool ViewController::closeQuickLookPreviewPanel() { return false; }
void ViewController::reloadQuickLookPreviewPanel() {}
void ViewController::copyFilePath(QObject*) {}
void ViewController::pasteFilePath(QObject*) {}
bool ViewController::categorySelectorCanOpen() const { return true; }
void ViewController::configureCategoryIconBrowser(QObject*) {}
