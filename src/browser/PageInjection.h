#pragma once
// Puts a page plug-in into the page a web view shows.
class MavuPlugin;
class QWebEnginePage;

namespace browser {

// Has the page evaluate the plug-in's injection script once; the result and any script error
// are ignored. Nothing without a page.
void injectPlugin(MavuPlugin& plugin, QWebEnginePage* page);

} // namespace browser
