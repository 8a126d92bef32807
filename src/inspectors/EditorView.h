#pragma once
// The app editor's root view: it takes the focus on a click (ending any field's editing; the
// click does not move the window) and
// lets the arrow keys pass without moving anything; the editor acts on their release.
#include <QWidget>

class EditorView : public QWidget {
    Q_OBJECT
public:
    explicit EditorView(QWidget* parent = nullptr);

Q_SIGNALS:
    void keyReleased(QKeyEvent* event);
    void escapePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
