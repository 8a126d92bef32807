// How a collection window sizes and spaces its grid and applies the window theme.
#include "collection/ViewController.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/GridLayout.h"
#include "collection/SearchTextField.h"
#include "grid/AppCollectionView.h"
#include "inspectors/EditorViewController.h"
#include "kit/ColorExtensions.h"
#include "kit/FittingImageLabel.h"
#include "kit/ImageExtensions.h"
#include "kit/PlatformExtensions.h"
#include "kit/ReadableColors.h"
#include "kit/ReadableScrollBars.h"
#include "kit/StyledView.h"
#include "kit/TemplateImageView.h"
#include "kit/Utility.h"
#include "platform/window/Animator.h"
#include "platform/window/Appearance.h"
#include "platform/core/Bundle.h"
#include "platform/dialog/Toasts.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

namespace {

void setAlpha(QWidget* widget, double alpha)
{
    if (widget)
        platform::setAlphaValue(widget, alpha);
}

void setTextColor(QWidget* widget, const platform::Color& color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color.toQColor());
    palette.setColor(QPalette::Text, color.toQColor());
    widget->setPalette(palette);
}

} // namespace

void ViewController::setIconsSizeWithRefreshDock(bool refreshDock)
{
    const bool dock = Utility::shared().isDockMode();
    const gridlayout::IconSize size = gridlayout::storedIconSize(platform::UserDefaults::standard(), dock);
    setUserIconSize(size.step);
    m_flowLayout.setItemSize(size.itemSize);
    if (m_appCollectionView) {
        m_appCollectionView->setAppIconFontSize(size.fontSize);
        // A stored step outside the table leaves the grid's own step as it was.
        if (size.valid)
            m_appCollectionView->setAppIconSize(size.step);
    }
    configureFlowLayoutWithDockMode(dock);
    if (dock && refreshDock)
        scrollingDockWithAdd(0, true);
}

void ViewController::setUserIconSize(int step)
{
    if (step == m_userIconSize)
        return;
    m_userIconSize = step;
    Q_EMIT userIconSizeDidChange(step);
}

void ViewController::configureFlowLayoutWithDockMode(bool dock)
{
    gridlayout::configure(m_flowLayout, dock, m_userIconSize, kit::isFullscreen(viewWindow()));
    if (m_appCollectionView)
        m_appCollectionView->setCollectionViewLayout(m_flowLayout);
}

void ViewController::zoomIn()
{
    const bool dock = Utility::shared().isDockMode();
    platform::UserDefaults::standard().set(
        gridlayout::iconSizeKey(dock), qint64(qMin(m_userIconSize + 1, int(AppIconSizes().size()) - 1)));
    setIconsSizeWithRefreshDock(true);
}

void ViewController::zoomOut()
{
    const bool dock = Utility::shared().isDockMode();
    platform::UserDefaults::standard().set(gridlayout::iconSizeKey(dock), qint64(qMax(m_userIconSize - 1, 0)));
    setIconsSizeWithRefreshDock(true);
}

void ViewController::zoomImageToActualSize()
{
    const bool dock = Utility::shared().isDockMode();
    platform::UserDefaults::standard().set(
        gridlayout::iconSizeKey(dock), qint64(dock ? 0 : int(AppIconSizes().size()) - 2));
    setIconsSizeWithRefreshDock(true);
}

void ViewController::configureDragAndDrop()
{
    if (!m_appCollectionView)
        return;
    m_appCollectionView->registerForDraggedTypes({QStringLiteral("text/uri-list")});
    // Other programs get a copy or a link of the app's file, never a move: a file manager taking
    // a move would carry the user's desktop entry out of its applications folder.
    m_appCollectionView->setDraggingSourceOperationMask(
        platform::DragOperation::Copy | platform::DragOperation::Link, false);
    m_appCollectionView->setAllowsMultipleSelection(false);
}

void ViewController::appThemeUpdated()
{
    Utility& utility = Utility::shared();
    const auto [themeColor, index] = utility.currentThemeColor();
    const bool dark = index > 1;
    auto& toasts = platform::Toasts::shared();
    toasts.setVibrant(true);
    toasts.setAppearance(dark ? platform::Toasts::Appearance::Dark : platform::Toasts::Appearance::Light);
    utility.setIsDarkTheme(dark);
    const platform::Bundle& bundle = platform::Bundle::main();
    const platform::Image prefsImage = bundle.image(QStringLiteral("PrefsButton")).withTemplate(true);
    const platform::Image noAppsImage = bundle.image(QStringLiteral("NoAppsBg")).withTemplate(true);

    // The window's appearance and background: the menu bar and the standard controls inside
    // take light text on a dark theme.
    platform::setAppearance(viewWindow(), dark ? platform::Appearance::Dark : platform::Appearance::Light,
                            themeColor.toQColor());
    utility.resetThemeTextColor();
    const platform::Color text = utility.themeTextColor();
    // The titles are drawn translucent: where the theme's own text colour would then read too
    // faintly on the theme (Beige, Blue, Gray), it is taken further from the background.
    const double readable = 4.6;
    setTextColor(m_windowTitle, kit::readableOn(text, windowTitleAlphaValue(), themeColor, readable));
    setTextColor(m_categoryLabel.data(), kit::readableOn(text, categoryLabelAlphaValue(), themeColor, readable));
    // The typed search text is drawn on the window's background as well.
    if (m_searchLabel)
        m_searchLabel->setTextColor(text.toQColor());
    if (m_categoryIcon)
        m_categoryIcon->setTintColor(text);
    if (m_prefsButton && !prefsImage.isNull())
        m_prefsButton->setIcon(QIcon(QPixmap::fromImage(kit::imageWithTintColor(prefsImage, text).firstBitmap())));
    if (m_noAppImageView && !noAppsImage.isNull())
        m_noAppImageView->setPictureMaker([noAppsImage, text] {
            return QPixmap::fromImage(kit::imageWithTintColor(noAppsImage, text).firstBitmap());
        });

    setAlpha(m_windowTitle, windowTitleAlphaValue());
    setAlpha(m_categoryLabel.data(), categoryLabelAlphaValue());
    // The button is a picture without text: as faint as the theme has it where it still shows
    // (3:1), more opaque where it would not.
    setAlpha(m_prefsButton, kit::opacityToReach(text, dark ? 0.25 : 0.5, themeColor, 3.3));

    if (m_bottomBar) {
        m_bottomBar->setBackgroundColor(dark ? kit::lighterBy(themeColor, 0.08) : kit::darkerBy(themeColor, 0.05));
        m_bottomBar->setBorderWidth(1.0);
        m_bottomBar->setBorderTopColor(dark ? kit::lighterBy(themeColor, 0.3) : kit::lighterBy(themeColor, 0.1));
        m_bottomBar->update();
    }
    // The grid's scroll bars show on the window's theme.
    kit::setReadableScrollBars(m_appCollectionView, text.blended(0.5, themeColor), themeColor);
    if (m_splitView)
        m_splitView->setProperty("dividerColor", kit::darkerBy(themeColor, 0.1).toQColor());
    if (platform::Window* window = viewWindow())
        window->update();
    if (m_editorController)
        m_editorController->configureViewWithDarkTheme(dark);
}

AppCollectionView* ViewController::appCollectionView() const
{
    return m_appCollectionView.data();
}

void ViewController::setAppCollectionView(AppCollectionView* view)
{
    m_appCollectionView = view;
}

QLabel* ViewController::windowTitle() const
{
    return m_windowTitle.data();
}

QObject* ViewController::windowTitleObject() const
{
    return m_windowTitle.data();
}

StyledView* ViewController::bottomBar() const
{
    return m_bottomBar.data();
}

EditorViewController* ViewController::editorController()
{
    loadEditor();
    return m_editorController.data();
}

void ViewController::setEditorController(EditorViewController* editor)
{
    m_editorController = editor;
}
