#include "inspectors/EditorIconImageView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>

EditorIconImageView::EditorIconImageView(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFixedSize(72, 72);
}

void EditorIconImageView::setImage(const platform::Image& image)
{
    m_image = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.toQImage(QSize(64, 64) * devicePixelRatioF())));
}

bool EditorIconImageView::acceptImageData(const QByteArray& data)
{
    const platform::Image image = platform::Image::fromData(data);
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
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        if (picture.isNull())
            return false;
        setImage(platform::Image(picture));
        Q_EMIT imageChanged();
        return true;
    }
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
    setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

void EditorIconImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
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
    setFrameStyle(QFrame::Box);
    QLabel::focusInEvent(event);
}

void EditorIconImageView::focusOutEvent(QFocusEvent* event)
{
    setFrameStyle(QFrame::NoFrame);
    QLabel::focusOutEvent(event);
}
