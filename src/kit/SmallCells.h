#pragma once
// Small drawing pieces of the interface: the theme swatch button, the rating indicator that
// never looks selected, the counter badge and the named plain view of the collection window.
#include <QAbstractButton>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

// Draws one swatch of the theme palette: the theme colour at the control's tag (grey for a tag
// outside the palette) in a rounded rectangle with a lighter edge; pressed, the whole swatch
// takes the edge colour.
class ThemeColorButtonCell {
public:
    // `controlTag`: the tag of the button drawn (none: 0).
    void drawBezelWithFrame(QPainter& painter, const QRectF& frame, std::optional<int> controlTag,
                            bool highlighted) const;
};

// A theme button of the preferences: its tag is the theme index 0..6.
class ThemeColorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ThemeColorButton(int tag = 0, QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag);
    QSize sizeHint() const override { return QSize(28, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tag;
    ThemeColorButtonCell m_cell;
};

// Shows an app's rating (the item's display value, 0 to `maximumValue`) as stars, the same in
// a selected row as in any other: a selected state is ignored.
class AppRatingIndicatorCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AppRatingIndicatorCell(QObject* parent = nullptr);

    int maximumValue() const { return m_maximum; }
    void setMaximumValue(int maximum) { m_maximum = maximum; }
    // Ignored: the rating is never drawn highlighted.
    void setHighlighted(bool) {}
    bool isHighlighted() const { return false; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Draws `value` stars of `maximumValue` places into `frame`.
    void drawRating(QPainter& painter, const QRectF& frame, int value, const QColor& color) const;

private:
    int m_maximum = 5;
};

// Draws a text on a dark rounded badge (black at 0.3 alpha, radius 4), the text inset by 3
// points left and right and 4 at the top and bottom.
class CounterTextFieldCell {
public:
    static QRectF drawingRectForBounds(const QRectF& bounds);
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
                               const QColor& textColor) const;
};

// A counter label drawn with CounterTextFieldCell; the text is plain text.
class CounterTextField : public QWidget {
    Q_OBJECT
public:
    explicit CounterTextField(QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColor = Qt::white;
    CounterTextFieldCell m_cell;
};

// The named content view of a collection window; nothing of its own.
class MainView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
