#pragma once
// A row of tag colour spots, one per palette colour (the clear spot first unless hidden). A
// click on a spot queues the control's action on its target with the pressed spot as sender.
// The spots are made when the control first shows (or by `makeColorButtons`), from the sizes
// as they are then; `layout` resizes the control to fit the sizes.
#include "platform/graphics/Color.h"

#include <QPointer>
#include <QWidget>

class TagColorButton;

class TagColorControlView : public QWidget {
    Q_OBJECT
public:
    // Made at `origin` with the perfect size for the default sizes.
    explicit TagColorControlView(QWidget* parent = nullptr, const QPoint& origin = {});

    double spotRadius = 20;
    double spotSpacing = 5;
    double spotInitialSpacing = 20;
    double padding = 5;
    bool clearButtonHidden = false;

    // `action` names a Q_INVOKABLE void action(QObject* sender) of the target.
    void setTarget(QObject* target, const QString& action);

    QSize perfectSize() const;
    // Layouts and menus place the control at its perfect size.
    QSize sizeHint() const override { return perfectSize(); }
    QSize minimumSizeHint() const override { return perfectSize(); }
    QRect perfectFrameFrom(const QRect& frame) const { return QRect(frame.topLeft(), perfectSize()); }
    // Applies the perfect size, keeping the origin.
    void layout();
    TagColorButton* makeColorButton(int index, const platform::Color& color);
    void makeColorButtons();
    QList<TagColorButton*> buttons() const;

Q_SIGNALS:
    // A spot was pressed and its action queued.
    void actionQueued(TagColorButton* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void performAction(TagColorButton* sender);

    QPointer<QObject> m_target;
    QString m_action;
};
