/*
 * A field that records a hot key: a click, Space or Return starts recording, and the next key
 * other than a modifier becomes the combination. Escape without modifiers cancels, and Backspace
 * or Delete clears. A delegate, when set, may refuse to start, decides which combinations are
 * accepted, and hears of each change, clear and end of recording. Losing focus ends recording.
 */
#include "shell/HotKeyRecorder.h"

#include "shell/AppDelegate.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

using platform::KeyCombo;

HotKeyRecorder::HotKeyRecorder(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Hot Key"));
}

// Function keys stand alone; any other key needs Ctrl, Alt or Meta, so Shift+A is refused and
// Ctrl+Shift+A is accepted.
bool HotKeyRecorder::isAcceptable(const KeyCombo& combo)
{
    if (!combo.key || KeyCombo::isModifierKey(combo.key))
        return false;
    if (combo.isFunctionKey())
        return true;
    return bool(combo.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void HotKeyRecorder::setKeyCombo(const std::optional<KeyCombo>& combo)
{
    m_combo = combo;
    update();
}

QString HotKeyRecorder::displayText() const
{
    if (m_recording)
        return m_refused ? QStringLiteral("Add Ctrl, Alt or Super") : QStringLiteral("Type the hot key");
    if (m_combo)
        return m_combo->toString();
    return QStringLiteral("Click to record");
}

void HotKeyRecorder::beginRecording()
{
    // Focus is taken so the next key presses reach keyPressEvent.
    if (m_recording || (m_delegate && !m_delegate->recorderShouldBeginRecording(this)))
        return;
    m_recording = true;
    m_refused = false;
    setFocus(Qt::OtherFocusReason);
    update();
}

void HotKeyRecorder::endRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_refused = false;
    update();
    if (m_delegate)
        m_delegate->recorderDidEndRecording(this);
}

void HotKeyRecorder::clear()
{
    // The signal fires only when a combination existed; the delegate hears of the clear, after the
    // end of recording, in every case.
    const bool had = m_combo.has_value();
    m_combo.reset();
    endRecording();
    update();
    if (m_delegate)
        m_delegate->recorderDidClear(this);
    if (had)
        Q_EMIT keyComboChanged();
}

void HotKeyRecorder::recordKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_recording || KeyCombo::isModifierKey(key))
        return;
    // Only these four modifiers are kept, so a flag such as Qt::KeypadModifier never enters a
    // combination.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Escape, Backspace and Delete act as commands only without modifiers; with one, they are
    // recorded like any key.
    if (!modifiers && key == Qt::Key_Escape) {
        endRecording();
        return;
    }
    if (!modifiers && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        clear();
        return;
    }
    const KeyCombo combo{key, modifiers};
    const bool accepted = m_delegate ? m_delegate->recorderCanRecord(this, combo) : isAcceptable(combo);
    // A refused combination keeps recording and shows the hint to add a modifier.
    if (!accepted) {
        m_refused = true;
        update();
        return;
    }
    // The delegate hears of the end of recording before the change, and the signal comes last.
    m_combo = combo;
    endRecording();
    if (m_delegate)
        m_delegate->recorderDidChange(this, combo);
    Q_EMIT keyComboChanged();
}

QRect HotKeyRecorder::clearButtonRect() const
{
    // A square inset 4 px top and bottom and 6 px from the right: at 28 px high it is 20 by 20 at
    // x = width − 26.
    const int side = height() - 8;
    return QRect(width() - side - 6, 4, side, side);
}

QRect HotKeyRecorder::textRect() const
{
    // Clipped to the room left of the button, so long text never draws over it.
    const QRect room = rect().adjusted(8, 0, -clearButtonRect().width() - 10, 0);
    return QFontMetrics(font()).boundingRect(room, Qt::AlignCenter, displayText()) & room;
}

void HotKeyRecorder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the border width so the stroke lies inside the widget.
    const QRectF box = QRectF(rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2, -m_borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_recording ? m_tint.lighter(190) : m_background);
    painter.setPen(QPen(m_recording ? m_tint : m_border, m_borderWidth));
    painter.drawPath(path);
    // The hint without a combination is dimmed, yet still read (4.5:1 on the white field).
    painter.setPen(m_combo || m_recording ? QColor(40, 40, 40) : QColor(110, 110, 110));
    painter.drawText(textRect(), Qt::AlignCenter, displayText());
    if (m_combo && !m_recording) {
        const QRectF cross = QRectF(clearButtonRect()).adjusted(3, 3, -3, -3);
        painter.setPen(QPen(m_tint, 1.5));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

void HotKeyRecorder::mousePressEvent(QMouseEvent* event)
{
    // The cross is hit only where it is drawn; a click while recording cancels.
    if (m_combo && !m_recording && clearButtonRect().contains(event->position().toPoint()))
        clear();
    else if (m_recording)
        endRecording();
    else
        beginRecording();
}

void HotKeyRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!m_recording) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
            beginRecording();
        else
            QWidget::keyPressEvent(event);
        return;
    }
    recordKey(event->key(), event->modifiers());
}

void HotKeyRecorder::focusOutEvent(QFocusEvent* event)
{
    endRecording();
    QWidget::focusOutEvent(event);
}
