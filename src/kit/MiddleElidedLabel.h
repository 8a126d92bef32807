#pragma once
// A one-line label for outside text such as addresses: always plain text, and shortened in the
// middle ("https://exa…/page") when it is wider than the label, so both ends stay readable.
// `text()` keeps the whole text; the label asks for no width of its own. Its tool tip (the whole
// text, where the label shortens it) shows beside the label, above it where there is room, and
// never over it: the desktop's tool tips open under the pointer, where they would hide the very
// text they explain.
#include <QLabel>

class MiddleElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's current width.
    QString displayedText() const;
    // A tool tip that shows `text` as it is, never as rich text.
    void setPlainToolTip(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void moveToolTipOffTheLabel();
};
