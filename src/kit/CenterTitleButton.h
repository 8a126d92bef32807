#pragma once
// The small capsule button in a collection window's title bar. It lights up while the pointer is
// near it (up to 60 points to its left) or while its window is key, shows a six-armed star while
// hovered, and a Ctrl-click sends its alternate action along the responder chain instead of the
// ordinary action. The drawing is its cell's (CenterTitleButtonCell).
#include <QAbstractButton>
#include <QPointer>
#include <QRectF>
#include <memory>

class CenterTitleButtonCell;
class QWindow;

class CenterTitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CenterTitleButton(QWidget* parent = nullptr);
    ~CenterTitleButton() override;

    // The tracking rectangle in the button's coordinates: 60 points left of it, 75 x 15.
    static QRectF trackingRect() { return QRectF(-60, 0, 75, 15); }

    // The action sent on a click, to `target` or along the responder chain without one.
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    // The action sent, along the responder chain, on a Ctrl-click ("" = none).
    QString alternateAction() const { return m_alternateAction; }
    void setAlternateAction(const QString& action) { m_alternateAction = action; }

    CenterTitleButtonCell* cell() const { return m_cell.get(); }
    // The area that lights it up ends 15 points right of its left edge: it is 15 points wide
    // in the title bar unless its owner sizes it otherwise.
    QSize sizeHint() const override { return QSize(15, 15); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void mouseEntered();
    void mouseExited();

private:
    void viewDidMoveToSuperview();
    void trackPointer(const QPointF& windowPosition);
    void sendAction();

    std::unique_ptr<CenterTitleButtonCell> m_cell;
    QString m_action;
    QPointer<QObject> m_target;
    QString m_alternateAction;
    QPointer<QWindow> m_trackedWindow;
};

// Draws the capsule: pressed colour while pressed, blue while the window is key or the pointer
// is near, faint white otherwise; the star while hovered.
class CenterTitleButtonCell {
public:
    virtual ~CenterTitleButtonCell() = default;

    bool hover() const { return m_hover; }
    void setHover(bool hover) { m_hover = hover; }

    // `controlView` tells whether its window is key; `highlighted` is the pressed state.
    virtual void drawBezelWithFrame(QPainter& painter, const QRectF& frame, const QWidget* controlView,
                                    bool highlighted) const;

    // The star, in fixed coordinates of the cell (a 14-point square).
    static QPainterPath glyphPath();

private:
    bool m_hover = false;
};
