#pragma once
// A scrubber: a horizontal row of touchable items (pictures or short texts) from a data source;
// touching one tells the delegate. Item views come from the scrubber by a registered kind
// ("image" or "text" item views) and are sized by the delegate. Free mode scrolls the row
// smoothly, fixed mode keeps whole items in view.
// Main thread only.
#include "platform/graphics/Image.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QString>

namespace platform {

class Scrubber;

// The view of one item: an image item shows its picture, a text item its title.
class ScrubberItemView : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Image, Text };
    explicit ScrubberItemView(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }
    Image image() const { return m_image; }
    void setImage(const Image& image);
    QString title() const { return text(); }
    void setTitle(const QString& title) { setText(title); }
    // A rim around the item (text items of the category list).
    void setBorder(const QColor& color, double width, double cornerRadius);

private:
    Kind m_kind;
    Image m_image;
};

class ScrubberDataSource {
public:
    virtual ~ScrubberDataSource() = default;
    virtual int numberOfItemsForScrubber(Scrubber* scrubber) = 0;
    virtual ScrubberItemView* viewForItemAtIndex(Scrubber* scrubber, int index) = 0;
};

class ScrubberDelegate {
public:
    virtual ~ScrubberDelegate() = default;
    virtual QSize sizeForItemAtIndex(Scrubber* scrubber, int index) = 0;
    virtual void didSelectItemAtIndex(Scrubber* scrubber, int index) = 0;
};

class Scrubber : public QScrollArea {
    Q_OBJECT
public:
    enum class Mode { Fixed = 0, Free = 1 };
    static inline const QString ImageItemViewIdentifier = QStringLiteral("image");
    static inline const QString TextItemViewIdentifier = QStringLiteral("text");

    explicit Scrubber(QWidget* parent = nullptr);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    double itemSpacing() const { return m_spacing; }
    void setItemSpacing(double spacing) { m_spacing = spacing; }
    void setDataSource(ScrubberDataSource* source) { m_dataSource = source; }
    void setDelegate(ScrubberDelegate* delegate) { m_delegate = delegate; }
    // Item views made for `reuseIdentifier` are of this kind.
    void registerItemView(const QString& reuseIdentifier, ScrubberItemView::Kind kind);
    // A new item view of the registered kind; none for an unknown identifier.
    ScrubberItemView* makeItemWithIdentifier(const QString& reuseIdentifier);

    // Asks the data source again for every item.
    void reloadData();
    int numberOfItems() const { return int(m_items.size()); }
    ScrubberItemView* itemViewAt(int index) const;
    // -1: none. Setting it does not tell the delegate.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    // A touch on item `index`: selects it and tells the delegate.
    void selectItemByTouch(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_identifier;
    Mode m_mode = Mode::Free;
    double m_spacing = 0;
    ScrubberDataSource* m_dataSource = nullptr;
    ScrubberDelegate* m_delegate = nullptr;
    QHash<QString, ScrubberItemView::Kind> m_kinds;
    QList<QPointer<ScrubberItemView>> m_items;
    int m_selectedIndex = -1;
};

} // namespace platform
