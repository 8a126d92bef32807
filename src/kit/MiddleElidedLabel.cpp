#include "kit/MiddleElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString MiddleElidedLabel::displayedText() const
{
    QString line = text();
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
    return {fontMetrics().averageCharWidth() * 10, QLabel::sizeHint().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          displayedText(), foregroundRole());
}
