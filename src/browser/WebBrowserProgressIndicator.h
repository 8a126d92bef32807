#pragma once
// The loading bar of a browser's status bar: a red bar whose width shows how much of the page
// has loaded. Setting the progression paints the bar at once, not at the next pass, so a fast
// run of steps shows every one of them.
#include <QWidget>

class WebBrowserProgressIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double progression READ progression WRITE setProgression)
public:
    explicit WebBrowserProgressIndicator(QWidget* parent = nullptr);

    // The loaded fraction, 0 to 1; 1 fills the whole width.
    double progression() const { return m_progression; }
    void setProgression(double progression);

    // The colour of the bar.
    static QColor barColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progression = 1.0;
};
