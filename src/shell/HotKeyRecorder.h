#pragma once
// The control that shows and records the global hot key. A click starts recording; the next
// key with its modifiers becomes the combination when the delegate accepts it. Escape alone
// ends recording without a change, Backspace or Delete alone clears the combination, and the
// small cross at the right end clears it too.
//
// A combination without Ctrl, Alt or Super is refused (function keys aside): as a global hot
// key it would take that key away from every program.
#include "platform/desktop/GlobalHotKey.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppDelegate;

class HotKeyRecorder : public QWidget {
    Q_OBJECT
public:
    explicit HotKeyRecorder(QWidget* parent = nullptr);

    std::optional<platform::KeyCombo> keyCombo() const { return m_combo; }
    void setKeyCombo(const std::optional<platform::KeyCombo>& combo);
    void setDelegate(AppDelegate* delegate) { m_delegate = delegate; }
    bool isRecording() const { return m_recording; }
    // What the control shows now, and where it draws it.
    QString displayText() const;
    QRect textRect() const;

    static bool isAcceptable(const platform::KeyCombo& combo);

    void setCornerRadius(double radius) { m_cornerRadius = radius; update(); }
    void setTintColor(const QColor& color) { m_tint = color; update(); }
    void setBackgroundColor(const QColor& color) { m_background = color; update(); }
    void setBorderColor(const QColor& color) { m_border = color; update(); }
    void setBorderWidth(double width) { m_borderWidth = width; update(); }

    void beginRecording();
    void endRecording();
    void clear();
    // A key pressed while recording (the widget's own key handler calls it).
    void recordKey(int key, Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override { return QSize(180, 24); }

Q_SIGNALS:
    void keyComboChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect clearButtonRect() const;

    QPointer<AppDelegate> m_delegate;
    std::optional<platform::KeyCombo> m_combo;
    bool m_recording = false;
    bool m_refused = false; // the last key was refused: the hint says why
    double m_cornerRadius = 4;
    QColor m_tint = QColor(0, 145, 232);
    QColor m_background = Qt::white;
    QColor m_border = QColor(230, 230, 230);
    double m_borderWidth = 1;
};
