#pragma once
// One cell of the apps grid: the app's icon with its title below, a badge at the icon's corner
// (web app, or menu-bar application in the running-applications view) and, in edit mode, a
// delete button. The item paints itself; it owns no picture but the icon it shows.
//
// What the grid's data source and the grid call:
//   configure / configureRunningApp   the item shows an app (or a running application)
//   setSelected / setHighlightState   selection and drop-target colours (from the grid)
//   setAvailable                      false dims icon and title to 0.4 (a missing app)
//   setContentAlpha                   dims icon and title further (a quitting application: 0.2)
//   setDeleteButtonShown              edit mode shows the delete button
//   setCompletelyRemove               Alt and Shift are held: pointing at the delete button
//                                     announces deletion (or a reload of a running application)
//   setDeleteAction                   what a click on the delete button does
//   launchAnimation                   the icon grows and fades out, leaving the item's bounds
// The appear animation plays by itself when the item comes into view and its grid allows it
// (`AppCollectionView::canAnimate`). Animations run through platform::Animator.
//
// Icons come from IconCache at the drawn size and device pixel ratio; until the app's own icon
// is decoded (and for an app without one) the item shows the default app icon. Titles are plain
// text, "Untitled" when the app has none.
//
// Files: AppCollectionViewItem.cpp (content, look, highlight, delete button, icon requests),
// AppCollectionViewItem_Animations.cpp (appear and launch animations). Its context menu is an
// AppCollectionViewItemMenu.
#include "platform/collectionview/CollectionViewItem.h"

#include <QImage>
#include <QPointer>
#include <QStaticText>
#include <QStringList>

#include <vector>

#include <functional>

class App;
class AppCollectionView;
namespace platform {
class Menu;
}
class QAbstractButton;

class AppCollectionViewItem : public platform::CollectionViewItem {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("AppCollectionViewItem");

    // The picture the delete button shows.
    enum class DeleteButtonImage { Remove, Delete, Reload };
    // The badge at the icon's corner.
    enum class Badge { None, WebApp, MenuBarApp };

    explicit AppCollectionViewItem(QWidget* parent = nullptr);
    ~AppCollectionViewItem() override;

    // The side of the square an item of `itemSize` draws its icon in, at the grid's icon-size
    // step `step`.
    static int iconSideFor(QSize itemSize, int step);

    // Shows the app: its icon, title ("Untitled" without one), availability and web-app badge;
    // `showTitle` false leaves only the icon; `fontSize` is the title's size in points.
    void configure(App* app, double fontSize, bool showTitle);
    // Shows a running application: its icon (none: the default app icon), its name and, for an
    // application without a window of its own, the menu-bar badge. Availability is kept.
    void configureRunningApp(const QImage& icon, const QString& name, bool menuBarApp, double fontSize, bool showTitle);
    App* app() const;

    QString shownTitle() const { return m_title; }
    bool showsTitle() const { return m_showTitle; }
    // True while the default app icon stands in for the app's own.
    bool showsDefaultIcon() const { return m_icon.isNull(); }
    // The app's own icon has been asked for and is being decoded: the default icon stands in
    // until it comes.
    bool awaitsIcon() const { return m_iconAsked; }
    // The icon drawn now (null while the default icon is drawn).
    QImage shownIcon() const { return m_icon; }
    Badge badge() const { return m_badge; }
    // The icon's square in item coordinates.
    QRect iconRect() const { return m_iconRect; }
    // The title's height: as high as its lines, eased half-way towards 30, and at most
    // 17 + 10 x the grid's icon-size step.
    int titleHeight() const;

    bool available() const { return m_available; }
    void setAvailable(bool available);
    void setContentAlpha(double alpha);
    // The opacity the icon and the title are drawn with now.
    double iconOpacity() const;
    double titleOpacity() const;

    // The theme's text colour, taken as far from the theme as the title needs to read (4.5:1)
    // also on a selected item's background; made once until the theme's text colour is reset
    // (`Utility::resetThemeTextColor`).
    static QColor themeTitleColor();
    // The title's colour (the theme's text colour unless set otherwise).
    void setTitleColor(const QColor& color);

    void setSelected(bool selected) override;
    void setHighlightState(platform::HighlightState state) override;

    QAbstractButton* deleteBtn() const;
    bool isDeleteButtonShown() const;
    void setDeleteButtonShown(bool shown);
    void setCompletelyRemove(bool on);
    void setDeleteAction(std::function<void()> action);
    DeleteButtonImage deleteButtonImage() const { return m_deleteImage; }

    void launchAnimation();
    // The launch animation is playing (its icon is drawn above the window's content).
    bool isLaunching() const { return m_launchOverlay; }
    // The icon's scale from a running animation (1 otherwise).
    double iconAnimationScale() const { return m_animScale; }

    // Applies the theme's text colour and clears an unselected item's colours.
    void updateView();
    // The item's context menu (an AppCollectionViewItemMenu), made on first use and kept for
    // the item's life.
    platform::Menu* contextualMenu();

protected:
    void prepareForReuse() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class AppCollectionViewItemDeleteButton;
    AppCollectionView* grid() const;
    void layoutContent();
    // The title's lines and rectangle, laid out when first drawn or measured after a change:
    // a new item is configured before the grid gives it its frame.
    void layoutTitleIfNeeded() const;
    QFont titleFontOfSize(double points) const;
    void requestIcon();
    void releaseIcon();
    void iconReady(App* app, QSize pixels);
    void applyHighlightColors();
    void deleteButtonHovered();
    void deleteButtonLeft();
    void stopAnimations();
    QImage defaultIcon() const;

    QPointer<App> m_app;
    QString m_title;
    mutable std::vector<QStaticText> m_titleLines; // laid out for the title's rectangle, ready to draw
    QFont m_titleFont;
    QRect m_iconRect;
    mutable QRect m_titleRect;
    mutable bool m_titleLaidOut = false;
    QImage m_icon;
    QImage m_runningAppIcon; // as given, for a running application
    QSize m_iconPixels; // the size the icon was asked for
    bool m_iconAsked = false;
    Badge m_badge = Badge::None;
    bool m_showTitle = true;
    bool m_available = true;
    double m_contentAlpha = 1.0;
    QColor m_titleColor;
    QColor m_layerBackground = Qt::transparent;
    QColor m_layerBorder = Qt::transparent;
    DeleteButtonImage m_deleteImage = DeleteButtonImage::Remove;
    bool m_completelyRemove = false;
    std::function<void()> m_deleteAction;
    QAbstractButton* m_deleteButton = nullptr;
    double m_animScale = 1.0;
    double m_animOpacity = 1.0;
    uint64_t m_appearAnimation = 0;
    uint64_t m_launchAnimation = 0;
    QPointer<QWidget> m_launchOverlay;
    QPointer<platform::Menu> m_contextualMenu;
};
