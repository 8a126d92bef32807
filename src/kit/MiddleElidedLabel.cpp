/*
 * A single-line plain-text label that elides in the middle and draws its own text. It moves its
 * tool tip off itself. event() catches tool tip events and shows the tip with Qt's tool tip. It
 * then finds Qt's tip window among the top-level widgets and moves it above or below the label.
 * paintEvent draws displayedText(), not QLabel's own layout.
 */
#include "kit/MiddleElidedLabel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text keeps markup in outside text from being read as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString MiddleElidedLabel::displayedText() const
{
    QString line = text();
    // Line breaks become spaces so the whole text elides as one line.
    line.replace(u'\n', u' ');
    return fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width());
}

void MiddleElidedLabel::setPlainToolTip(const QString& text)
{
    // Qt guesses rich text from a tag-like start; such text is escaped and shown as is.
    if (Qt::mightBeRichText(text))
        setToolTip(QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>"));
    else
        setToolTip(text);
}

QSize MiddleElidedLabel::sizeHint() const
{
    // About ten average characters wide, so layouts have a modest default width.
    return {fontMetrics().averageCharWidth() * 10, QLabel::sizeHint().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    // Zero width lets layouts shrink the label as far as they like, and the text elides to fit.
    return {0, QLabel::minimumSizeHint().height()};
}

bool MiddleElidedLabel::event(QEvent* event)
{
    // Only tool tip events with a tip set are handled here; everything else goes to QLabel.
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return QLabel::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // Passing rect() makes Qt hide the tip once the pointer leaves the label.
    QToolTip::showText(help->globalPos(), toolTip(), this, rect());
    // The move must follow showText, since the tip window is shown and placed only by that call.
    moveToolTipOffTheLabel();
    return true;
}

void MiddleElidedLabel::moveToolTipOffTheLabel()
{
    // Qt's tool tip is the one top-level widget of this name.
    QWidget* tip = nullptr;
    // If several visible widgets match, the last one found is used.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String("qtooltip_label"))
            tip = widget;
    if (!tip)
        return;
    const QRect label(mapToGlobal(QPoint(0, 0)), size());
    // Moves place a window's frame, which may be wider than the tip itself.
    QRect placed = tip->frameGeometry();
    // A tip that does not cover the label stays where Qt put it.
    if (!placed.intersects(label))
        return;
    constexpr int Gap = 2;
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    placed.moveBottom(label.top() - Gap);
    if (room.isValid() && placed.top() < room.top())
        placed.moveTop(label.bottom() + 1 + Gap);
    tip->move(placed.topLeft());
}

void MiddleElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawing displayedText() here is what makes the middle elision appear; QLabel would draw the
    // whole text.
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          displayedText(), foregroundRole());
}
