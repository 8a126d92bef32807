#pragma once
// A touch bar as a model that works without the hardware: a bar lists item identifiers and asks
// its delegate for each item when first needed (then keeps it); items are custom items (any
// widget), popover items (a collapsed button that opens a bar of its own, and another one on
// press and hold) and slider items. A customisable bar has a customisation identifier and the
// identifiers the user may choose from; the user's choice is kept in the user defaults under
// "TouchBar <customisation identifier>".
//
// People without the hardware see a bar drawn as a strip (TouchBarStrip.h).
// Main thread only.
#include "platform/graphics/Image.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QStringList>
#include <QWidget>
#include <optional>



namespace platform {

class TouchBar;

// Identifiers of the system's own items.
namespace TouchBarItemIdentifier {
inline const QString OtherItemsProxy = QStringLiteral("platform.touchbar.otherItemsProxy");
inline const QString CharacterPicker = QStringLiteral("platform.touchbar.characterPicker");
inline const QString FlexibleSpace = QStringLiteral("platform.touchbar.flexibleSpace");
inline const QString FixedSpaceSmall = QStringLiteral("platform.touchbar.fixedSpaceSmall");
inline const QString FixedSpaceLarge = QStringLiteral("platform.touchbar.fixedSpaceLarge");
bool isSystemItem(const QString& identifier);
} // namespace TouchBarItemIdentifier

class TouchBarItem : public QObject {
    Q_OBJECT
public:
    // How readily a crowded bar keeps the item: low -1000, normal 0, high 1000.
    static constexpr double VisibilityPriorityHigh = 1000;

    explicit TouchBarItem(const QString& identifier, QObject* parent = nullptr);
    ~TouchBarItem() override;
    QString identifier() const { return m_identifier; }
    // Shown in the customisation list.
    QString customizationLabel() const { return m_customizationLabel; }
    void setCustomizationLabel(const QString& label) { m_customizationLabel = label; }
    double visibilityPriority() const { return m_visibilityPriority; }
    void setVisibilityPriority(double priority) { m_visibilityPriority = priority; }
    // The widget drawn for the item (owned by the item); none for an item without one.
    virtual QWidget* view() const { return m_view; }

protected:
    void setItemView(QWidget* view);

private:
    QString m_identifier;
    QString m_customizationLabel;
    double m_visibilityPriority = 0;
    QPointer<QWidget> m_view;
};

class CustomTouchBarItem : public TouchBarItem {
    Q_OBJECT
public:
    using TouchBarItem::TouchBarItem;
    // The item takes ownership of `view`.
    void setView(QWidget* view) { setItemView(view); }
};

class PopoverTouchBarItem : public TouchBarItem {
    Q_OBJECT
public:
    explicit PopoverTouchBarItem(const QString& identifier, QObject* parent = nullptr);
    ~PopoverTouchBarItem() override;
    void setCollapsedRepresentationImage(const Image& image);
    QString collapsedRepresentationLabel() const { return m_label; }
    void setCollapsedRepresentationLabel(const QString& label);
    // The width of the collapsed button; none: as wide as it needs.
    std::optional<int> collapsedRepresentationWidth() const { return m_width; }
    void setCollapsedRepresentationWidth(std::optional<int> width);
    // Shown on a tap, and on press and hold (may be the same bar). The item owns them.
    TouchBar* popoverTouchBar() const { return m_popoverBar; }
    void setPopoverTouchBar(TouchBar* bar);
    TouchBar* pressAndHoldTouchBar() const { return m_pressAndHoldBar; }
    void setPressAndHoldTouchBar(TouchBar* bar);
    // The bar shown now, if any (set while a strip shows it).
    TouchBar* shownBar() const { return m_shown; }
    void setShownBar(TouchBar* bar) { m_shown = bar; }

Q_SIGNALS:
    // A tap (false) or a press and hold (true) asks for the popover.
    void showPopoverRequested(bool pressAndHold);

private:
    void updateButton();

    Image m_image;
    QString m_label;
    std::optional<int> m_width;
    QPointer<TouchBar> m_popoverBar;
    QPointer<TouchBar> m_pressAndHoldBar;
    QPointer<TouchBar> m_shown;
};

class SliderTouchBarItem : public TouchBarItem {
    Q_OBJECT
public:
    // The slider keeps values as hundredths, so fractional ranges keep their meaning.
    static constexpr int Scale = 100;

    explicit SliderTouchBarItem(const QString& identifier, QObject* parent = nullptr);
    QString label() const;
    void setLabel(const QString& label);
    QSlider* slider() const { return m_slider; }
    void setRange(double minimum, double maximum);
    // The value where the knob is (also while the person drags it).
    double doubleValue() const;
    void setDoubleValue(double value);
    // The value rounded down, as an integer value.
    int integerValue() const;
    // The action runs with the item as sender each time the person moves the slider.
    void setTarget(QObject* target, const QString& action);

private:
    QPointer<QSlider> m_slider;
    QPointer<QObject> m_target;
    QString m_action;
};

class TouchBarDelegate {
public:
    virtual ~TouchBarDelegate() = default;
    // The item for `identifier`; none for an identifier the delegate does not know.
    virtual TouchBarItem* makeItemForIdentifier(TouchBar* bar, const QString& identifier) = 0;
};

class TouchBar : public QObject {
    Q_OBJECT
public:
    explicit TouchBar(QObject* parent = nullptr);
    ~TouchBar() override;

    TouchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(TouchBarDelegate* delegate) { m_delegate = delegate; }
    QStringList defaultItemIdentifiers() const { return m_defaults; }
    void setDefaultItemIdentifiers(const QStringList& identifiers);
    QString principalItemIdentifier() const { return m_principal; }
    void setPrincipalItemIdentifier(const QString& identifier) { m_principal = identifier; }
    QString customizationIdentifier() const { return m_customizationIdentifier; }
    void setCustomizationIdentifier(const QString& identifier) { m_customizationIdentifier = identifier; }
    QStringList customizationAllowedItemIdentifiers() const { return m_allowed; }
    void setCustomizationAllowedItemIdentifiers(const QStringList& identifiers) { m_allowed = identifiers; }
    bool isCustomizable() const { return !m_customizationIdentifier.isEmpty() && !m_allowed.isEmpty(); }

    // The identifiers shown: the user's choice for a customisable bar (only allowed ones), else
    // the defaults.
    QStringList itemIdentifiers() const;
    // Keeps the user's choice (an empty list: back to the defaults).
    void setCustomizedItemIdentifiers(const QStringList& identifiers);

    // The item for `identifier` when it is shown or was made already: made by the delegate on
    // first use and kept. None when the delegate makes none or the identifier is not shown.
    TouchBarItem* itemForIdentifier(const QString& identifier);
    // Makes (and keeps) the item of any identifier, shown or not; used for the customisation.
    TouchBarItem* makeItem(const QString& identifier);

Q_SIGNALS:
    // The shown identifiers changed (customised).
    void itemIdentifiersChanged();

private:
    TouchBarDelegate* m_delegate = nullptr;
    QStringList m_defaults;
    QString m_principal;
    QString m_customizationIdentifier;
    QStringList m_allowed;
    QHash<QString, QPointer<TouchBarItem>> m_items;
    QHash<QString, bool> m_asked; // identifiers the delegate was asked for (also when it made none)
};

} // namespace platform
