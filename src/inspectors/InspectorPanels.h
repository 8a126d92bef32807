#pragma once
// Makes and shows the inspectors of a collection window when no storyboard segue does: the
// program's single tags panel and information panel, and the side bar's editor; and shows the
// web-app form the window's segue made.
class QWidget;
class ViewController;
class WebAppEditorViewController;

class InspectorPanels {
public:
    // Binds the kept tags panel (made on first use) to the window and brings it forward.
    static void showTagsPanel(ViewController* owner);
    // A new information panel for the window's selection, kept in place of the previous one.
    static void showInfoPanel(ViewController* owner);
    // Shows `form` in a dialog of its own over the window; form and dialog go when it closes.
    static void presentWebAppForm(ViewController* owner, WebAppEditorViewController* form);
    // Places a new app editor in `container` (the side bar) as the window's editor.
    static void embedEditor(ViewController* owner, QWidget* container);
};
