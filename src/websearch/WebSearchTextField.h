#pragma once
// The search field of the web search window: large light text straight on the window's dark
// plate (no bezel, no background, no placeholder), a magnifier at its start that opens the
// recent searches, and the keys the window reacts to: Esc asks to dismiss, and every other key
// command (arrows, Return, deletion and the like) is announced before the field handles it.
#include <QLineEdit>

class QAction;

class WebSearchTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit WebSearchTextField(QWidget* parent = nullptr);

    // While it refuses, the field does not take the focus (neither by click nor by the program).
    bool refusesFirstResponder() const { return m_refuses; }
    void setRefusesFirstResponder(bool refuses);

Q_SIGNALS:
    void cancelRequested();
    void commandIssued();
    void recentsRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_refuses = true;
    QAction* m_recents = nullptr;
};
