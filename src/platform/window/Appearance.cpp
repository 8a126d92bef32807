#include "platform/window/Appearance.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double relativeLuminance(const QColor& color)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = relativeLuminance(a);
    const double y = relativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor readableHighlight(QColor highlight, const QColor& text)
{
    const bool lightText = relativeLuminance(text) > 0.5;
    // 5:1 for the colour itself: the desktop style draws a selection as a gradient a little
    // lighter at its top, which must still reach 4.5:1.
    for (int step = 0; step < 30 && contrast(highlight, text) < 5.0; ++step)
        highlight = lightText ? highlight.darker(108) : highlight.lighter(108);
    return highlight;
}

const QColor darkText(0x1e, 0x1e, 0x1e);  // on a light window
const QColor lightText(0xe8, 0xe8, 0xea); // on a dark one

// A light window on a dark desktop (light text) still needs dark text.
bool desktopTextIsLight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText).lightnessF() > 0.5;
}

// The text colour of an appearance: the desktop's own where it suits a light window.
QColor textColourOf(Appearance appearance)
{
    if (appearance == Appearance::Dark)
        return lightText;
    return desktopTextIsLight() ? darkText : QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

// Copies the palette of the owner's window to the follower whenever the owner's one changes.
class AppearanceFollower : public QObject {
public:
    AppearanceFollower(QWidget* follower, QWidget* ownerWindow)
        : QObject(follower)
        , m_follower(follower)
        , m_owner(ownerWindow)
    {
        setObjectName(QStringLiteral("appearanceFollower"));
        ownerWindow->installEventFilter(this);
        follow();
    }
    ~AppearanceFollower() override
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
    }
    void follow()
    {
        if (m_follower && m_owner)
            m_follower->setPalette(m_owner->palette());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner && event->type() == QEvent::PaletteChange)
            follow();
        return false;
    }

private:
    QPointer<QWidget> m_follower;
    QPointer<QWidget> m_owner;
};

} // namespace

QPalette paletteFor(Appearance appearance, const QColor& background)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, background);
    if (appearance == Appearance::Light) {
        if (desktopTextIsLight()) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
                palette.setColor(QPalette::Active, role, darkText);
                palette.setColor(QPalette::Inactive, role, darkText);
                palette.setColor(QPalette::Disabled, role, QColor(0x8a, 0x8a, 0x90));
            }
            palette.setColor(QPalette::Base, Qt::white);
            palette.setColor(QPalette::Button, background.darker(105));
        }
        makeSelectionReadable(palette);
        return palette;
    }
    const QColor text = lightText;
    const QColor dimmed(0x8a, 0x8a, 0x90);
    // Buttons and tab panes are drawn lighter than the window; the style lightens the button
    // colour a little more for its gradients. On a mid-grey window (Gray) the usual step would
    // leave light text below 4.5:1 there: the step shrinks until the text still reads.
    int buttonStep = 130;
    while (buttonStep > 100 && contrast(text, background.lighter(buttonStep).lighter(140)) < 4.6)
        buttonStep -= 5;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, dimmed);
        palette.setColor(group, QPalette::Base, background.darker(130));
        palette.setColor(group, QPalette::AlternateBase, background.darker(115));
        palette.setColor(group, QPalette::Button, background.lighter(buttonStep));
        palette.setColor(group, QPalette::Light, background.lighter(160));
        palette.setColor(group, QPalette::Midlight, background.lighter(140));
        palette.setColor(group, QPalette::Mid, background.lighter(115));
        palette.setColor(group, QPalette::Dark, background.darker(150));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::ToolTipBase, background.lighter(150));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Button, background.lighter(110));
    makeSelectionReadable(palette);
    return palette;
}

void makeSelectionReadable(QPalette& palette)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight,
            readableHighlight(
                palette.color(group, QPalette::Highlight), palette.color(group, QPalette::HighlightedText)));
}

void makeSelectionsReadable()
{
    QPalette palette = QApplication::palette();
    const QPalette before = palette;
    makeSelectionReadable(palette);
    if (palette != before)
        QApplication::setPalette(palette);
}


Appearance readableAppearanceOn(const QColor& background)
{
    // The appearance whose text reads better on it, without making either palette.
    return contrast(textColourOf(Appearance::Dark), background) >= contrast(textColourOf(Appearance::Light), background)
        ? Appearance::Dark
        : Appearance::Light;
}

void setAppearance(QWidget* window, Appearance appearance, const QColor& background)
{
    if (window)
        window->setPalette(paletteFor(appearance, background));
}

void followAppearanceOf(QWidget* window, QWidget* owner)
{
    if (!window)
        return;
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    // Its follower is found by name (a plain object: no meta type of its own).
    QObject* current = window->findChild<QObject*>(QStringLiteral("appearanceFollower"), Qt::FindDirectChildrenOnly);
    if (ownerWindow == window)
        ownerWindow = nullptr;
    delete current;
    if (ownerWindow)
        new AppearanceFollower(window, ownerWindow);
    else
        window->setPalette(QPalette());
}

} // namespace platform
