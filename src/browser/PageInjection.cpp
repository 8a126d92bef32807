/*
 * Runs a plug-in's injection script in a page, doing nothing without one.
 */
#include "browser/PageInjection.h"

#include "rendering/MavuPlugin.h"

#include <QWebEnginePage>

namespace browser {

void injectPlugin(MavuPlugin& plugin, QWebEnginePage* page)
{
    if (page)
        page->runJavaScript(plugin.injectionScript());
}

} // namespace browser
