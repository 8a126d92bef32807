#pragma once
// A plain view of the browser window with no behaviour of its own; the status bar is one.
#include <QWidget>

class WebBrowserView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
