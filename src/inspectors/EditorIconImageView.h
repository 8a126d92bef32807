#pragma once
// The app editor's icon well. It accepts a dropped or pasted picture, or a deletion, only after
// it was clicked (while it has the focus); each change is reported by `imageChanged`. A well with
// a drop hint (the web-app form's) shows that it is one: a dashed frame at all times, and the
// hint inside while it holds no picture.
#include "platform/graphics/Image.h"

#include <QLabel>

class EditorIconImageView : public QLabel {
    Q_OBJECT
public:
    explicit EditorIconImageView(QWidget* parent = nullptr);

    platform::Image image() const { return m_image; }
    void setImage(const platform::Image& image);
    bool isEditable() const { return hasFocus(); }
    // A picture from outside: the data is decoded; what cannot be decoded changes nothing.
    bool acceptImageData(const QByteArray& data);
    void setDropHint(const QString& hint);

Q_SIGNALS:
    void imageChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptMimeData(const class QMimeData* data);

    platform::Image m_image;
    QString m_dropHint;
};
