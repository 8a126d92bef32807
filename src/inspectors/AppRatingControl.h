#pragma once
// The editor's rating: five stars, a click sets the rating up to the clicked star (clicking the
// only lit star clears it). `rated` tells the new value.
#include <QWidget>

class AppRatingControl : public QWidget {
    Q_OBJECT
public:
    explicit AppRatingControl(QWidget* parent = nullptr);

    static constexpr int maximum = 5;
    int intValue() const { return m_value; }
    void setIntValue(int value);
    // Where the star at `star` (0 to 4) is drawn.
    static QRect starRect(int star);

Q_SIGNALS:
    void rated(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_value = 0;
};
