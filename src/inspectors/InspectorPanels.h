#pragma once
// Makes and shows the inspectors of a collection window when no storyboard segue does: the
// program's single tags panel and information panel, a web-app form, and the side bar's editor.
class QWidget;
class ViewController;

class InspectorPanels {
public:
    // Binds the kept tags panel (made on first use) to the window and brings it forward.
    static void showTagsPanel(ViewController* owner);
    // A new information panel for the window's selection, kept in place of the previous one.
    static void showInfoPanel(ViewController* owner);
    // A new web-app form for the window.
    static void showWebAppForm(ViewController* owner);
    // Places a new app editor in `container` (the side bar) as the window's editor.
    static void embedEditor(ViewController* owner, QWidget* container);
};
