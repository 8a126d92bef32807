// The item's content, its look and its delete button; the animations are in
// AppCollectionViewItem_Animations.cpp.
#include "grid/AppCollectionViewItem.h"

#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItemMenu.h"
#include "grid/IconCache.h"
#include "grid/TitleLayoutCache.h"
#include "kit/ReadableColors.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Bundle.h"
#include "platform/graphics/Color.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The icon's top sits `padding` below the item's top edge, and iconSideFor takes twice `padding`
// off the item's height along with the title's room and `titleGap`.
constexpr int padding = 6;    // around the icon
constexpr int titleGap = 4;   // between icon and title
constexpr int titleInset = 4; // left and right of the title
// The delete button is a square of this side. layoutContent moves it a third of its side (22 / 3 =
// 7 in integer division) up and to the left of the icon's corner, but never past the item's edge.
constexpr int deleteButtonSide = 22;
// An app that is not available multiplies the opacity of both its icon and its title by this
// factor.
constexpr double dimmedAlpha = 0.4;

// A named picture of the resources drawn at a pixel size, made once per size.
QImage resourcePicture(const QString& name, QSize pixels, qreal dpr)
{
    // The cache lives for the whole program and is never trimmed. Its key holds the name, the
    // pixel size and the device pixel ratio: "ButtonReload" at 44x44 pixels and ratio 2 gives
    // "ButtonReload/44x44@2".
    static QHash<QString, QImage> pictures;
    const QString key = QStringLiteral("%1/%2x%3@%4").arg(name).arg(pixels.width()).arg(pixels.height()).arg(dpr);
    auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;
    // A null picture is stored under its key as well, so a name that fails to load is not tried
    // again at that size.
    QImage picture = platform::Bundle::main().image(name).toQImage(pixels);
    if (!picture.isNull()) {
        // Converting once here, and setting the ratio, means later draws need no conversion, and
        // drawImage sizes the picture in device-independent units.
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
    }
    pictures.insert(key, picture);
    return picture;
}

// Remove, and any value the switch does not name, falls through to the remove picture.
QString deleteImageName(AppCollectionViewItem::DeleteButtonImage image)
{
    switch (image) {
    case AppCollectionViewItem::DeleteButtonImage::Delete:
        return QStringLiteral("ButtonDeleteApp");
    case AppCollectionViewItem::DeleteButtonImage::Reload:
        return QStringLiteral("ButtonReload");
    case AppCollectionViewItem::DeleteButtonImage::Remove:
        break;
    }
    return QStringLiteral("ButtonRemoveApp");
}

// The picture drawn centred in `box` with its proportions kept.
QRectF fittedRect(const QImage& image, const QRectF& box)
{
    // Device-independent size is the pixel size divided by the ratio. A 64x64 picture at ratio 2
    // fitted into a 48x40 box becomes 40x40, placed 4 from the box's left and 0 from its top. An
    // empty picture gets the whole box.
    QSizeF size = image.deviceIndependentSize();
    if (size.isEmpty())
        return box;
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height());
}

// Draws the picture fitted into `box`. A picture made at the size it is drawn at is copied
// pixel for pixel, on whole pixels and without smoothing: the raster engine's scaling path
// would split even that copy among worker threads, and waking them costs more than the copy.
void drawIcon(QPainter& painter, const QImage& image, const QRect& box, bool unscaled)
{
    const QRectF target = fittedRect(image, box);
    const QSizeF pixels = target.size() * image.devicePixelRatio();
    // The copy path is taken only when the target's pixel size equals the picture's. A 96x96 icon
    // at ratio 2 in a 48x48 box qualifies; a frame scaled by an animation does not, because the
    // caller passes `unscaled` false.
    if (unscaled && qFuzzyCompare(pixels.width(), qreal(image.width()))
        && qFuzzyCompare(pixels.height(), qreal(image.height()))) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QPointF(qRound(target.x()), qRound(target.y())), image);
        // The smoothing hint is turned back on because the caller goes on to draw the badge with
        // the same painter.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        return;
    }
    painter.drawImage(target, image);
}

} // namespace

// The delete button of edit mode: a picture that changes while the pointer is over it.
class AppCollectionViewItemDeleteButton : public QAbstractButton {
public:
    // The button is a child of the item, so the item deletes it; `m_item` therefore stays valid
    // for the button's whole life.
    explicit AppCollectionViewItemDeleteButton(AppCollectionViewItem* item)
        : QAbstractButton(item)
        , m_item(item)
    {
        // With tracking on, moves arrive without a pressed button, so every move over the button
        // asks the item for its picture again.
        setMouseTracking(true);
        // With no focus policy, a click on the button leaves keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAccessibleName(QStringLiteral("Delete"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is requested at the button's pixel size, so each picture is resized once and
        // then served from the cache.
        const qreal dpr = devicePixelRatioF();
        painter.drawImage(QRectF(rect()),
                          resourcePicture(deleteImageName(m_item->deleteButtonImage()), size() * dpr, dpr));
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        m_item->deleteButtonHovered();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        QAbstractButton::mouseMoveEvent(event);
        m_item->deleteButtonHovered();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        // Leaving puts the plain remove picture back.
        m_item->deleteButtonLeft();
    }

private:
    AppCollectionViewItem* m_item;
};

AppCollectionViewItem::AppCollectionViewItem(QWidget* parent)
    : platform::CollectionViewItem(parent)
    , m_deleteButton(new AppCollectionViewItemDeleteButton(this))
{
    // The item does not fill its whole rectangle: outside the rounded highlight nothing is
    // painted, so the widget must not be declared opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_deleteButton->hide();
    m_deleteButton->resize(deleteButtonSide, deleteButtonSide);
    // The click runs whatever action is set at that moment. After prepareForReuse the action is
    // empty, so a reused item does nothing until the grid sets a new one.
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (m_deleteAction)
            m_deleteAction();
    });
    // Every item hears about every decoded icon; iconReady drops the ones that are not its own
    // pending request.
    connect(&IconCache::shared(), &IconCache::iconReady, this, &AppCollectionViewItem::iconReady);
    m_titleColor = themeTitleColor();
}

AppCollectionViewItem::~AppCollectionViewItem()
{
    // Any pending icon request is handed back to IconCache before the item goes away.
    stopAnimations();
    releaseIcon();
}

App* AppCollectionViewItem::app() const
{
    return m_app;
}

AppCollectionView* AppCollectionViewItem::grid() const
{
    // When the collection view is not an AppCollectionView this yields null, and the callers then
    // fall back to icon-size step 2.
    return qobject_cast<AppCollectionView*>(collectionView());
}

void AppCollectionViewItem::configure(App* app, double fontSize, bool showTitle)
{
    // The old request must be released first: releaseIcon reads `m_app` and `m_iconPixels`, which
    // belong to that request.
    releaseIcon();
    // Shown again (a reload after an edit), the app keeps its picture until the new one is in.
    if (app != m_app)
        m_icon = QImage();
    m_app = app;
    m_runningAppIcon = QImage();
    // A null app gets no badge, counts as available and is titled "Untitled".
    m_badge = app && app->isWebApp() ? Badge::WebApp : Badge::None;
    m_available = app ? app->available() : true;
    const QString title = app ? app->title() : QString();
    m_title = title.isEmpty() ? QStringLiteral("Untitled") : title;
    m_showTitle = showTitle;
    // The order matters: the font comes first, then layoutContent sets the icon's square and marks
    // the title for a new layout, then requestIcon, which needs that square.
    m_titleFont = titleFontOfSize(fontSize);
    layoutContent();
    requestIcon();
    update();
}

void AppCollectionViewItem::configureRunningApp(const QImage& icon, const QString& name, bool menuBarApp,
                                                double fontSize, bool showTitle)
{
    releaseIcon();
    // With no app set, requestIcon takes its running-application branch and scales
    // `m_runningAppIcon` itself. `m_available` is left as it was.
    m_app = nullptr;
    m_icon = QImage();
    m_runningAppIcon = icon;
    m_badge = menuBarApp ? Badge::MenuBarApp : Badge::None;
    m_title = name.isEmpty() ? QStringLiteral("Untitled") : name;
    m_showTitle = showTitle;
    m_titleFont = titleFontOfSize(fontSize);
    layoutContent();
    requestIcon();
    update();
}

void AppCollectionViewItem::setAvailable(bool available)
{
    // Setting the same value again costs no repaint.
    if (m_available == available)
        return;
    m_available = available;
    update();
}

void AppCollectionViewItem::setContentAlpha(double alpha)
{
    // Out-of-range values are clamped: 1.3 becomes 1.0 and -0.2 becomes 0.
    m_contentAlpha = qBound(0.0, alpha, 1.0);
    update();
}

double AppCollectionViewItem::iconOpacity() const
{
    // An unavailable app at content alpha 0.5 draws its icon at 0.4 x 0.5 x 1 = 0.2. Only the icon
    // takes the animation's opacity; the title ignores it.
    return (m_available ? 1.0 : dimmedAlpha) * m_contentAlpha * m_animOpacity;
}

double AppCollectionViewItem::titleOpacity() const
{
    return (m_available ? 1.0 : dimmedAlpha) * m_contentAlpha;
}

void AppCollectionViewItem::setTitleColor(const QColor& color)
{
    if (m_titleColor == color)
        return;
    m_titleColor = color;
    update();
}

void AppCollectionViewItem::updateView()
{
    const QColor theme = themeTitleColor();
    if (m_titleColor != theme)
        setTitleColor(theme);
    // A selected item keeps its highlight colours; only unselected items have theirs cleared.
    if (isSelected())
        return;
    m_layerBackground = Qt::transparent;
    m_layerBorder = Qt::transparent;
    update();
}

// --- selection and highlight

void AppCollectionViewItem::setSelected(bool selected)
{
    platform::CollectionViewItem::setSelected(selected);
    // The base class records the state first, so applyHighlightColors reads the new state.
    applyHighlightColors();
}

void AppCollectionViewItem::setHighlightState(platform::HighlightState state)
{
    platform::CollectionViewItem::setHighlightState(state);
    applyHighlightColors();
}

namespace {

// The same colour both fills a selected item and serves as the background in themeTitleColor, so
// the title is checked against the very background it is drawn on.
const QColor selectionBackground = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.15f);

} // namespace

QColor AppCollectionViewItem::themeTitleColor()
{
    Utility& utility = Utility::shared();
    // The colour is worked out once and kept in Utility; later calls return the kept colour
    // without computing it again.
    if (const std::optional<QColor> kept = utility.keptThemeTitleColor())
        return *kept;
    const platform::Color text = utility.themeTextColor();
    // The 15% grey is composited over the first colour of the current theme pair, and the title is
    // then taken readable at a contrast of 4.6 against that result.
    const platform::Color selected
        = kit::composited(platform::Color::fromQColor(selectionBackground), 1.0, utility.currentThemeColor().first);
    const QColor title = kit::readableOn(text, 1.0, selected, 4.6).toQColor();
    utility.keepThemeTitleColor(title);
    return title;
}

void AppCollectionViewItem::applyHighlightColors()
{
    using platform::HighlightState;
    const QColor selectionBorder = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.15f);
    switch (highlightState()) {
    case HighlightState::ForSelection:
        m_layerBackground = selectionBackground;
        m_layerBorder = selectionBorder;
        break;
    case HighlightState::AsDropTarget: {
        const platform::Color tint = platform::Color::rgb(0.408, 0.639, 0.553, 1.0);
        const QWidget* top = window();
        // This light blue is the fallback for an item that is its own top-level window. Otherwise
        // the window's background colour is blended with a green tint at 0.25.
        QColor background = QColor::fromRgbF(0, 0.679f, 0.923f, 0.2f);
        if (top && top != this)
            background = platform::Color::fromQColor(top->palette().color(QPalette::Window)).blended(0.25, tint).toQColor();
        m_layerBackground = background;
        m_layerBorder = selectionBorder;
        break;
    }
    case HighlightState::ForDeselection:
        m_layerBackground = Qt::transparent;
        m_layerBorder = Qt::transparent;
        break;
    case HighlightState::None:
        // A selected item keeps (or, shown again after scrolling, gets back) its selection colours.
        m_layerBackground = isSelected() ? selectionBackground : QColor(Qt::transparent);
        m_layerBorder = isSelected() ? selectionBorder : QColor(Qt::transparent);
        break;
    }
    update();
}

// --- delete button

QAbstractButton* AppCollectionViewItem::deleteBtn() const
{
    return m_deleteButton;
}

bool AppCollectionViewItem::isDeleteButtonShown() const
{
    // isHidden reports the button's own flag, so the answer stays true in edit mode even while the
    // item itself is hidden.
    return !m_deleteButton->isHidden();
}

void AppCollectionViewItem::setDeleteButtonShown(bool shown)
{
    m_deleteButton->setVisible(shown);
    // Hiding the button resets its picture, so the next time it appears it starts plain.
    if (!shown)
        deleteButtonLeft();
}

void AppCollectionViewItem::setCompletelyRemove(bool on)
{
    m_completelyRemove = on;
    // When the modifier keys change while the pointer rests on the button, the picture is chosen
    // again at once, without waiting for a mouse move.
    if (m_deleteButton->underMouse())
        deleteButtonHovered();
}

void AppCollectionViewItem::setDeleteAction(std::function<void()> action)
{
    m_deleteAction = std::move(action);
}

void AppCollectionViewItem::deleteButtonHovered()
{
    const AppCollectionView* view = grid();
    DeleteButtonImage image = DeleteButtonImage::Remove;
    // In search mode, or with Alt and Shift held, a hovered button shows Delete, or Reload in the
    // running-applications view outside search. In every other case it goes back to Remove.
    if (view && (m_completelyRemove || view->isSearching())) {
        // Once a Delete or Reload picture is showing, it stays until the conditions drop or the
        // pointer leaves.
        if (m_deleteImage != DeleteButtonImage::Remove)
            return;
        image = view->runningAppCategory() && !view->isSearching() ? DeleteButtonImage::Reload : DeleteButtonImage::Delete;
    }
    if (m_deleteImage != image) {
        m_deleteImage = image;
        m_deleteButton->update();
    }
}

void AppCollectionViewItem::deleteButtonLeft()
{
    if (m_deleteImage != DeleteButtonImage::Remove) {
        m_deleteImage = DeleteButtonImage::Remove;
        m_deleteButton->update();
    }
}

// --- life cycle

void AppCollectionViewItem::prepareForReuse()
{
    releaseIcon();
    stopAnimations();
    // The app and its picture stay until `configure`: the same app configured again (a
    // reload) keeps showing its icon, another one starts from the default icon.
    m_runningAppIcon = QImage();
    m_title.clear();
    m_titleLines.clear();
    m_titleLaidOut = false;
    m_badge = Badge::None;
    m_contentAlpha = 1.0;
    m_deleteAction = {};
    updateView();
}

void AppCollectionViewItem::viewWillAppear()
{
    updateView();
}

void AppCollectionViewItem::viewDidDisappear()
{
    // A leave event may never come for an item that has left the view, so the button's picture is
    // reset here.
    stopAnimations();
    deleteButtonLeft();
}

// --- layout and drawing

void AppCollectionViewItem::resizeEvent(QResizeEvent* event)
{
    platform::CollectionViewItem::resizeEvent(event);
    // A new frame means a new icon square. requestIcon then asks again at the new pixel size, or
    // returns early if the item has not yet been given a frame.
    layoutContent();
    requestIcon();
}

int AppCollectionViewItem::iconSideFor(QSize itemSize, int step)
{
    // For a 100x120 item at step 2: the title room is 37, and the icon side is min(100 - 30, 120 -
    // 37 - 12 - 4) = min(70, 67) = 67. A 40x60 item would get 7, which is raised to the floor of
    // 16.
    const int titleRoom = step * 10 + 17;
    return qMax(16, qMin(itemSize.width() - 30, itemSize.height() - titleRoom - 2 * padding - titleGap));
}

void AppCollectionViewItem::layoutContent()
{
    const AppCollectionView* view = grid();
    const int side = iconSideFor(size(), view ? view->appIconSize() : 2);
    m_iconRect = QRect((width() - side) / 2, padding, side, side);
    // For an icon at left 16 and top 6, the button goes to (9, 0): 6 - 7 is clamped to 0.
    m_deleteButton->move(qMax(0, m_iconRect.left() - deleteButtonSide / 3), qMax(0, m_iconRect.top() - deleteButtonSide / 3));
    // The width may have changed, so the title's lines are laid out again when next drawn or
    // measured.
    m_titleLaidOut = false;
}

QFont AppCollectionViewItem::titleFontOfSize(double points) const
{
    // Inside a grid, all items share the one title font the grid keeps, instead of each making its
    // own.
    if (const AppCollectionView* view = grid())
        return view->titleFont(font(), points);
    QFont titleFont = font();
    titleFont.setPointSizeF(points);
    return titleFont;
}

void AppCollectionViewItem::layoutTitleIfNeeded() const
{
    if (m_titleLaidOut)
        return;
    m_titleLaidOut = true;
    m_titleLines.clear();
    const AppCollectionView* view = grid();
    const int step = view ? view->appIconSize() : 2;
    const double room = step * 10 + 17;
    const int lineWidth = qMax(1, width() - 2 * titleInset);
    const QFontMetrics metrics(m_titleFont);
    // With a line spacing of 14 and room 37, the title gets 37 / 14 = 2 lines. The qMax calls
    // guarantee at least one line and prevent a division by zero.
    const int maxLines = qMax(1, int(room) / qMax(1, metrics.lineSpacing()));

    m_titleLines = TitleLayoutCache::lines(m_title, m_titleFont, lineWidth, maxLines);

    // The title is as high as its lines, eased half-way towards 30 points, within its room.
    const double needed = double(m_titleLines.size()) * metrics.lineSpacing();
    // Two lines of 14 need 28, giving 28 + (30 - 28) x 0.5 = 29. One line gives 22. Three lines at
    // step 3 (room 47) give 42 - 6 = 36, so a tall title is eased down as well as up.
    const int height = int(qMin(room, needed + (30 - needed) * 0.5));
    // QRect::bottom() is top + height - 1, so the +1 puts the title exactly `titleGap` below the
    // icon.
    m_titleRect = QRect(titleInset, m_iconRect.bottom() + 1 + titleGap, lineWidth, height);
}

int AppCollectionViewItem::titleHeight() const
{
    layoutTitleIfNeeded();
    return m_titleRect.height();
}

QImage AppCollectionViewItem::defaultIcon() const
{
    const qreal dpr = devicePixelRatioF();
    return resourcePicture(QStringLiteral("DefaultAppIcon"), m_iconRect.size() * dpr, dpr);
}

void AppCollectionViewItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The background and border are drawn only when one of them is visible. The half-pixel inset
    // puts the 1-pixel border on pixel centres.
    if (m_layerBackground.alpha() > 0 || m_layerBorder.alpha() > 0) {
        painter.setPen(m_layerBorder.alpha() > 0 ? QPen(m_layerBorder, 1) : QPen(Qt::NoPen));
        painter.setBrush(m_layerBackground);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

    // The launch animation draws the icon above the grid while it plays.
    if (!m_launchOverlay) {
        painter.save();
        painter.setOpacity(iconOpacity());
        // Scaling is done about the icon's centre, so a growing icon stays centred on its square.
        if (m_animScale != 1.0) {
            const QPointF centre = QRectF(m_iconRect).center();
            painter.translate(centre);
            painter.scale(m_animScale, m_animScale);
            painter.translate(-centre);
        }
        const QImage icon = m_icon.isNull() ? defaultIcon() : m_icon;
        drawIcon(painter, icon, m_iconRect, m_animScale == 1.0);
        if (m_badge != Badge::None) {
            // The badge is a quarter of the icon's side, at least 12, set inside the icon's
            // bottom-right corner: a 64-pixel icon gets a 16-pixel badge.
            const int side = qMax(12, m_iconRect.width() / 4);
            const QRect badge(m_iconRect.right() + 1 - side, m_iconRect.bottom() + 1 - side, side, side);
            const qreal dpr = devicePixelRatioF();
            const QString name = m_badge == Badge::WebApp ? QStringLiteral("LabelWebApp") : QStringLiteral("LabelMenuBarApp");
            painter.drawImage(badge, resourcePicture(name, badge.size() * dpr, dpr));
        }
        painter.restore();
    }

    layoutTitleIfNeeded();
    if (m_showTitle && !m_titleLines.empty()) {
        // The title is drawn after restore, so its opacity leaves out the animation's opacity.
        painter.setOpacity(titleOpacity());
        painter.setPen(m_titleColor);
        painter.setFont(m_titleFont);
        const int lineSpacing = QFontMetrics(m_titleFont).lineSpacing();
        double y = m_titleRect.top();
        for (const QStaticText& line : m_titleLines) {
            // Each line is centred on its own width, rounded to a whole x, and lines step down by
            // the font's line spacing.
            const double x = m_titleRect.left() + (m_titleRect.width() - line.size().width()) / 2;
            painter.drawStaticText(QPointF(qRound(x), y), line);
            y += lineSpacing;
        }
    }
}

// --- icons

void AppCollectionViewItem::requestIcon()
{
    // A new item is configured before the grid gives it its frame: its icon is asked for at
    // the size it gets then, never at a size it is not drawn at.
    if (!testAttribute(Qt::WA_Resized) || m_iconRect.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = m_iconRect.size() * dpr;
    if (!m_app) {
        // A running application's icon, scaled once for its frame.
        if (!m_runningAppIcon.isNull() && (m_icon.isNull() || m_iconPixels != pixels)) {
            m_iconPixels = pixels;
            m_icon = m_runningAppIcon.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            m_icon.setDevicePixelRatio(dpr);
        }
        return;
    }
    // A request already pending at this size is not repeated.
    if (m_iconAsked && pixels == m_iconPixels)
        return;
    releaseIcon();
    // A new size shows the default icon until the new picture comes; asking again at the same size
    // keeps the current icon meanwhile.
    if (pixels != m_iconPixels)
        m_icon = QImage();
    m_iconPixels = pixels;
    bool known = false;
    // A picture the cache already holds comes back at once with `known` set. Otherwise the request
    // stays pending until iconReady.
    const QImage icon = IconCache::shared().request(m_app, pixels, dpr, &known);
    if (known)
        m_icon = icon;
    m_iconAsked = !known;
    update(m_iconRect);
}

void AppCollectionViewItem::releaseIcon()
{
    // Only a pending request is handed back, and only while the app still exists, since `m_app`
    // clears itself when the app is deleted.
    if (m_iconAsked && m_app)
        IconCache::shared().release(m_app, m_iconPixels);
    m_iconAsked = false;
}

void AppCollectionViewItem::iconReady(App* app, QSize pixels)
{
    // This runs for every item. Anything other than this item's pending app at its requested size
    // is ignored.
    if (!m_iconAsked || app != m_app || pixels != m_iconPixels)
        return;
    m_iconAsked = false;
    bool known = false;
    // The cache now holds the picture, so it is fetched again at the size that was asked for.
    m_icon = IconCache::shared().request(app, pixels, devicePixelRatioF(), &known);
    update(m_iconRect);
}

platform::Menu* AppCollectionViewItem::contextualMenu()
{
    // The menu is held through a QPointer, so if it is destroyed elsewhere, a new one is made on
    // the next call.
    if (!m_contextualMenu)
        m_contextualMenu = new AppCollectionViewItemMenu(this);
    return m_contextualMenu;
}
