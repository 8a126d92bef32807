#pragma once
// The switch of a collection window between its two layouts: the large, vertically scrolling
// grid of normal mode and the low one-row strip of dock mode ("ScrollingDock"), which may be
// docked at a screen edge with the category row in the title bar. It owns the category row
// (whose top margin follows the mode and which moves into the title bar when docked) and works
// on the controller's window, grid and flow layout; the controller forwards its dock-switch
// operations here.
//
// Main thread only.
#include <QObject>
#include <QPointer>

class ViewController;
class QBoxLayout;
class QWidget;

class DockLayoutSwitch : public QObject {
    Q_OBJECT
public:
    explicit DockLayoutSwitch(ViewController& controller);

    // The row of the category icon and label, and the widget holding it, as the window built them.
    void setCategoryRow(QWidget* rowView, QBoxLayout* row);

    // --- operations (see the controller's names of the same meaning)
    void scrollingDockWithAdd(double add, bool animated);
    double categoryLabelTopConstraint() const;
    void setCategoryLabelTopConstraint(double points);
    void setCategoryInTitleBar(bool inTitleBar);
    bool isCategoryInTitleBar() const { return m_categoryInTitleBar; }

private:
    ViewController& m_controller;
    QPointer<QBoxLayout> m_categoryRow; // the row of the category icon and label
    QPointer<QWidget> m_categoryRowView; // the widget holding that row
    bool m_categoryInTitleBar = false;
};
