#pragma once
// The touch bar of a collection window: its composition, every item (also those of the grid's
// and the search panel's bars, which ask the same delegate), the two scrubbers (the shown apps,
// to launch one with a touch; the categories, to switch) and the icon-size slider. Held by the
// window's controller; made on first use.
#include "platform/touchbar/Scrubber.h"
#include "platform/touchbar/TouchBar.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class ViewController;

class CollectionTouchBar : public QObject,
                           public platform::TouchBarDelegate,
                           public platform::ScrubberDataSource,
                           public platform::ScrubberDelegate {
    Q_OBJECT
public:
    // The colour control of the filters strip and the stars after it.
    static constexpr int FiltersWidth = 600;
    static constexpr int FiltersHeight = 30;
    static constexpr int StarWidth = 45;
    static constexpr int StarStep = 50;

    explicit CollectionTouchBar(ViewController* vc);

    // A new bar: the apps scrubber and the other items' place by default, customisable.
    platform::TouchBar* makeTouchBar();
    // The window's bar, made on first use and kept.
    platform::TouchBar* touchBar();

    platform::TouchBarItem* makeItemForIdentifier(platform::TouchBar* bar, const QString& identifier) override;

    int numberOfItemsForScrubber(platform::Scrubber* scrubber) override;
    platform::ScrubberItemView* viewForItemAtIndex(platform::Scrubber* scrubber, int index) override;
    QSize sizeForItemAtIndex(platform::Scrubber* scrubber, int index) override;
    void didSelectItemAtIndex(platform::Scrubber* scrubber, int index) override;

    // The scrubbers of the window's bar and of its popovers, when made.
    platform::Scrubber* appsScrubber() const;
    platform::Scrubber* categoriesScrubber() const;
    void reloadAppsScrubber();
    void reloadCategoriesScrubber();
    // The slider item, when made; it follows the window's icon-size step.
    platform::SliderTouchBarItem* sizeSlider() const { return m_slider; }
    void syncSlider();

private:
    platform::TouchBarItem* makeScrubberItem(const QString& identifier, bool categories);
    platform::TouchBarItem* makeButtonItem(const QString& identifier, const QString& label, QWidget* button);
    QWidget* makeFiltersView();

    QPointer<ViewController> m_vc;
    QPointer<platform::TouchBar> m_bar;
    QList<QPointer<platform::Scrubber>> m_scrubbers;
    QPointer<platform::SliderTouchBarItem> m_slider;
};
