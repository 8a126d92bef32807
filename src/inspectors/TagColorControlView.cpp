/*
 * Lays out a row of palette spots at fixed steps computed from public size fields. Each spot is a
 * TagColorButton whose tag is its palette index. The spots are created once, on the first show,
 * and parented to the control. A click invokes the named action on the target by name, queued,
 * then emits actionQueued.
 */
#include "inspectors/TagColorControlView.h"

#include "inspectors/TagColorButton.h"
#include "kit/Constants.h"

#include <cmath>

TagColorControlView::TagColorControlView(QWidget* parent, const QPoint& origin)
    : QWidget(parent)
{
    setGeometry(QRect(origin, perfectSize()));
}

void TagColorControlView::setTarget(QObject* target, const QString& action)
{
    m_target = target;
    m_action = action;
}

QSize TagColorControlView::perfectSize() const
{
    const int count = int(TagColors().size());
    // Each spot takes its radius plus one spacing, minus the last spacing, with the initial
    // spacing on both sides. With the defaults and 8 colours this gives 40 + 25 × 8 − 5 = 235 wide
    // by 10 + 20 = 30 high.
    const double width = 2 * spotInitialSpacing + (spotRadius + spotSpacing) * count - spotSpacing;
    const double height = 2 * padding + spotRadius;
    return QSize(int(std::lround(width)), int(std::lround(height)));
}

void TagColorControlView::layout()
{
    const QSize size = perfectSize();
    setFixedSize(size);
    resize(size);
}

TagColorButton* TagColorControlView::makeColorButton(int index, const platform::Color& color)
{
    // With the clear spot hidden, every spot moves one slot left, so index 1 takes slot 0 at x =
    // 20; otherwise index 3 sits at x = 25 × 3 + 20 = 95.
    const int slot = clearButtonHidden ? index - 1 : index;
    auto* button = new TagColorButton;
    button->setGeometry(int(std::lround((spotSpacing + spotRadius) * slot + spotInitialSpacing)),
                        int(std::lround(padding)), int(std::lround(spotRadius)), int(std::lround(spotRadius)));
    button->setColor(color);
    button->setTag(index);
    button->setHasAction(true);
    connect(button, &QAbstractButton::clicked, this, [this, button] { performAction(button); });
    return button;
}

void TagColorControlView::makeColorButtons()
{
    // Spots are made once; later shows find them present and add none.
    if (!buttons().isEmpty())
        return;
    const auto& palette = TagColors();
    for (int index = 0; index < palette.size(); ++index) {
        if (index == 0 && clearButtonHidden)
            continue;
        TagColorButton* button = makeColorButton(index, palette.at(index));
        const QRect frame = button->geometry();
        button->setParent(this);
        button->setGeometry(frame);
        // Reparenting hides a widget, so each spot is shown again.
        button->show();
    }
}

QList<TagColorButton*> TagColorControlView::buttons() const
{
    return findChildren<TagColorButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void TagColorControlView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    makeColorButtons();
}

void TagColorControlView::performAction(TagColorButton* sender)
{
    // Without a target or an action name, a click does nothing and no signal is sent.
    if (!m_target || m_action.isEmpty())
        return;
    // Queued: the receiver acts in a later pass, also while a menu is still tracking.
    QMetaObject::invokeMethod(m_target, m_action.toLatin1().constData(), Qt::QueuedConnection,
                              Q_ARG(QObject*, sender));
    Q_EMIT actionQueued(sender);
}
