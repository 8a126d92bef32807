/*
 * Shows an app icon in a 72-pixel well and turns pastes, drops and Delete or Backspace into new
 * icon values, each one reported through imageChanged. Incoming data goes through acceptMimeData.
 * It takes a decoded image from the MIME data first; otherwise it reads and decodes each local
 * file URL through acceptImageData. The well takes focus only from a click, so the paste and
 * delete keys act only after it was picked. A non-empty drop hint switches painting to a dashed
 * rounded frame with hint text, and stops the focus handlers from switching the plain box frame.
 */
#include "inspectors/EditorIconImageView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

EditorIconImageView::EditorIconImageView(QWidget* parent)
    : QLabel(parent)
{
    // Tab never lands here, so a key press reaches the well only after a click.
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFixedSize(72, 72);
}

void EditorIconImageView::setImage(const platform::Image& image)
{
    m_image = image;
    // The pixmap is rendered at 64 points times the device pixel ratio so it stays sharp. At ratio
    // 2 the image is 128 by 128 pixels. A null image clears the pixmap.
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.toQImage(QSize(64, 64) * devicePixelRatioF())));
}

bool EditorIconImageView::acceptImageData(const QByteArray& data)
{
    const platform::Image image = platform::Image::fromData(data);
    // Undecodable data returns false before setImage, leaving the old image and emitting nothing.
    if (image.isNull())
        return false;
    setImage(image);
    Q_EMIT imageChanged();
    return true;
}

bool EditorIconImageView::acceptMimeData(const QMimeData* data)
{
    if (!data)
        return false;
    // An image carried directly in the MIME data is preferred over any file URLs.
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (picture.isNull())
            return false;
        setImage(platform::Image(picture));
        Q_EMIT imageChanged();
        return true;
    }
    // URLs are tried in order; the first local file that decodes wins, and the rest are ignored.
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QFile file(url.toLocalFile());
        // Icons are small; a huge file is no picture we take.
        if (file.size() > 32 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        if (acceptImageData(file.readAll()))
            return true;
    }
    return false;
}

void EditorIconImageView::mousePressEvent(QMouseEvent* event)
{
    // Focus is set explicitly so the paste and delete keys that follow reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

void EditorIconImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // The result is ignored: a clipboard without a picture changes nothing.
        acceptMimeData(QApplication::clipboard()->mimeData());
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        setImage(platform::Image());
        Q_EMIT imageChanged();
        return;
    }
    QLabel::keyPressEvent(event);
}

void EditorIconImageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted only on what the data might hold; decoding happens at the drop, which can still
    // refuse.
    if (event->mimeData()->hasImage() || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void EditorIconImageView::dropEvent(QDropEvent* event)
{
    if (acceptMimeData(event->mimeData()))
        event->acceptProposedAction();
}

void EditorIconImageView::focusInEvent(QFocusEvent* event)
{
    // A well with a hint has its own frame, drawn stronger while focused.
    if (m_dropHint.isEmpty())
        setFrameStyle(QFrame::Box);
    QLabel::focusInEvent(event);
    update();
}

void EditorIconImageView::focusOutEvent(QFocusEvent* event)
{
    if (m_dropHint.isEmpty())
        setFrameStyle(QFrame::NoFrame);
    QLabel::focusOutEvent(event);
    update();
}

void EditorIconImageView::setDropHint(const QString& hint)
{
    m_dropHint = hint;
    update();
}

void EditorIconImageView::paintEvent(QPaintEvent* event)
{
    // The label paints the pixmap first; the dashed frame and hint are drawn over it.
    QLabel::paintEvent(event);
    if (m_dropHint.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(hasFocus() ? 0.85f : 0.5f);
    painter.setPen(QPen(line, hasFocus() ? 2.0 : 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    // The hint text shows only while the well is empty.
    if (!m_image.isNull())
        return;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_dropHint);
}
