// Operations of the collection window that belong to features still to come (the built-in
// browser). The grid and the panels call them by their final names; until each feature lands it
// does nothing here and reports no success.
#include "collection/ViewController.h"

void ViewController::configureCategoryIconBrowser(QObject*) {}
