/*
 * Runs the app editor in the side bar: loadView builds its controls, viewDidLoad wires them, and
 * fillControls shows the current app in them. The owning collection controller supplies the grid
 * whose selection is followed, the undo manager and the side bar to close. The managed object
 * context is observed so that a deleted app empties the editor. Name and tag edits are committed
 * through finishEditing before the app changes, and m_finishing stops the controls' own
 * end-of-editing signals from committing a second time. Key releases from the fields and the root
 * view all go to keyReleased, which steps the grid's selection.
 */
#include "inspectors/EditorViewController.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/AppRatingControl.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/EditorView.h"
#include "inspectors/TagsTokenField.h"
#include "kit/ColorExtensions.h"
#include "kit/ImageExtensions.h"
#include "kit/ReadableColors.h"
#include "kit/TextExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Tag.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"
#include "platform/window/Animator.h"

#include <QApplication>
#include <QCollator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EditorViewController::EditorViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

EditorViewController::~EditorViewController()
{
    // The context observer is held as an optional token; it is removed here so its callback never
    // runs on a destroyed controller.
    if (m_contextObserver)
        platform::NotificationCenter::defaultCenter().removeObserver(*m_contextObserver);
}

EditorView* EditorViewController::editorView() const
{
    return m_root.data();
}

::ViewController* EditorViewController::viewcontroller() const
{
    // A null QPointer or an owner of another class both yield null, so every caller checks the
    // result.
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void EditorViewController::setViewcontroller(::ViewController* controller)
{
    // Qt::UniqueConnection keeps repeated calls with the same grid from connecting followSelection
    // twice.
    m_viewcontroller = controller;
    // The editor shows the grid's selected app, whatever changed the selection.
    if (AppCollectionView* grid = controller ? controller->appCollectionView() : nullptr)
        connect(grid, &platform::CollectionView::selectionChanged, this, &EditorViewController::followSelection,
            Qt::UniqueConnection);
}

void EditorViewController::followSelection()
{
    // One look after the pass that changed the selection: a reload followed by a re-selection
    // is no change.
    if (m_followPending)
        return;
    // Several selectionChanged signals in one pass collapse into one deferred check. A reload that
    // clears the selection and re-selects the same app ends with selected equal to m_app, so
    // setApp is not called.
    m_followPending = true;
    platform::Dispatch::mainAsync(this, [this] {
        m_followPending = false;
        ::ViewController* owner = viewcontroller();
        // With the side bar collapsed the editor is not shown, so it keeps its app until the owner
        // reports a selection again.
        if (!owner || owner->isSidebarCollapsed())
            return;
        App* selected = owner->selectedApp();
        if (selected != m_app)
            setApp(selected);
    });
}

platform::ManagedObjectContext* EditorViewController::managedObjectContext() const
{
    return m_context.data();
}

void EditorViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    // The observer is swapped only for a new context, while the editability of the token field
    // below is refreshed on every call, since it depends on m_context.
    if (context != m_context) {
        auto& center = platform::NotificationCenter::defaultCenter();
        if (m_contextObserver)
            center.removeObserver(*m_contextObserver);
        m_contextObserver.reset();
        // An app deleted by any road (a menu, undo) leaves the editor at once.
        if (context)
            m_contextObserver = center.addObserver(this, platform::ManagedObjectContext::ObjectsDidChangeNotification,
                context, [this](const platform::Notification&) {
                    // The check runs on each change notification from the context, not only on
                    // deletions, so it must stay cheap.
                    if (m_app && m_app->isDeleted())
                        setApp(nullptr);
                });
    }
    m_context = context;
    if (isViewLoaded() && m_tokenField)
        m_tokenField->setEditable(tagsAreEditable());
}

App* EditorViewController::app() const
{
    // A deleted app is no app to edit.
    return m_app && !m_app->isDeleted() ? m_app.data() : nullptr;
}

void EditorViewController::setApp(App* app)
{
    // What was typed for the previous app belongs to that app.
    if (app != m_app && isViewLoaded())
        finishEditing();
    // m_app is replaced only after finishEditing, which commits to the app still stored there.
    m_app = app;
    if (isViewLoaded())
        configureEditor();
}

void EditorViewController::finishEditing()
{
    // Nothing is committed without a live app. The flag also stops a commit started here from
    // re-entering through a focus or editing signal.
    if (!app() || m_finishing)
        return;
    m_finishing = true;
    if (m_name && m_name->hasFocus())
        nameEditingDidEnd();
    if (m_tokenField && m_tokenField->isEditing()) {
        // Text typed but not yet turned into a token becomes one first, so the tags read on the
        // next line include it.
        m_tokenField->tokenizePendingText();
        tokenEditingDidEnd(tagsOf(m_tokenField->objectValue()));
    }
    m_finishing = false;
}

bool EditorViewController::tagsAreEditable() const
{
    // Tags need a live app and a context to find or make Tag objects in; browsing versions makes
    // them read-only.
    return app() && m_context && !Utility::shared().browsingVersions();
}

platform::UndoManager* EditorViewController::undoManager() const
{
    // The owner's undo manager wins; the context's serves only when there is no owner.
    if (::ViewController* owner = viewcontroller())
        return owner->undoManager();
    return m_context ? m_context->undoManager() : nullptr;
}

void EditorViewController::clearControls()
{
    // Called only when there is no app; every field is blanked, so nothing from the previous app
    // remains.
    m_name->clear();
    m_path->clear();
    m_path->setToolTip(QString());
    m_added->clear();
    m_modified->clear();
    m_icon->setImage(platform::Image());
    m_rating->setIntValue(0);
    m_categoriesCount->clear();
    m_tagsCount->clear();
    m_launchCount->clear();
    m_tokenField->setObjectValue({});
}

void EditorViewController::configureEditor()
{
    ++m_configureCount;
    fillControls();
}

void EditorViewController::fillControls()
{
    // m_name doubles as the check that loadView has built the controls.
    if (!isViewLoaded() || !m_name)
        return;
    App* app = this->app();
    // Enabled state and read-only are set before the early return, so with no app every control is
    // disabled as well as cleared.
    const bool editable = app && !Utility::shared().browsingVersions();
    for (QWidget* control : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_resetIcon),
                             static_cast<QWidget*>(m_resetName), static_cast<QWidget*>(m_rating),
                             static_cast<QWidget*>(m_website), static_cast<QWidget*>(m_support)})
        control->setEnabled(editable);
    m_name->setReadOnly(!editable);
    m_tokenField->setEditable(tagsAreEditable());
    if (!app) {
        clearControls();
        return;
    }
    QList<Tag*> tags = app->tags().toList();
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The numeric, case-insensitive collator puts "tag 2" before "Tag 10" and "alpha" before
    // "Beta".
    std::sort(tags.begin(), tags.end(), [&](Tag* a, Tag* b) { return collator.compare(a->name(), b->name()) < 0; });
    QVariantList tokens;
    for (Tag* tag : tags)
        tokens << QVariant::fromValue<QObject*>(tag);
    m_tokenField->setObjectValue(tokens);

    m_name->setText(app->title().isEmpty() ? QStringLiteral("-") : app->title());
    const QString path = app->path().isEmpty() ? QStringLiteral("-") : app->path();
    m_path->setText(path);
    m_path->setToolTip(path);
    // m_pathAlpha comes from configureViewWithDarkTheme; re-applying it here keeps the path faded
    // after each new text.
    platform::setAlphaValue(m_path, m_pathAlpha);
    const platform::Image icon = platform::Image::fromData(app->icon());
    // An icon that cannot be decoded falls back to the bundle's default image instead of an empty
    // well.
    m_icon->setImage(icon.isNull() ? platform::Bundle::main().image(QStringLiteral("DefaultAppIcon")) : icon);
    m_added->setText(app->datecreated().isValid() ? kit::formattedDateString(app->datecreated()) : QString());
    m_modified->setText(app->datemodified().isValid() ? kit::formattedDateString(app->datemodified()) : QString());
    m_rating->setIntValue(app->rating());
    m_categoriesCount->setText(QString::number(app->categories().count()));
    m_tagsCount->setText(QString::number(app->tags().count()));
    m_launchCount->setText(QString::number(app->launch()));
}

void EditorViewController::configureViewWithDarkTheme(bool dark)
{
    // The flag is stored even before the view exists, then the method returns until the controls
    // can be styled.
    m_darkTheme = dark;
    if (!isViewLoaded() || !m_root)
        return;
    const platform::Color theme = Utility::shared().currentThemeColor().first;
    // The background is moved away from the theme colour by 0.1: lighter in dark mode, darker in
    // light mode. The token area moves further, 0.3 darker in dark mode.
    const platform::Color background = dark ? kit::lighterBy(theme, 0.1) : kit::darkerBy(theme, 0.1);
    const platform::Color area = dark ? kit::darkerBy(theme, 0.3) : kit::lighterBy(theme, 0.1);
    // From the window's palette of now: the root's own would keep every colour of the theme
    // before (buttons, fields) once set.
    QPalette palette = m_root->parentWidget() ? m_root->parentWidget()->palette() : QApplication::palette();
    palette.setColor(QPalette::Window, background.toQColor());
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    m_root->setPalette(palette);
    m_root->setAutoFillBackground(true);
    // The faded path still reads (4.5:1) on the theme's background.
    m_pathAlpha = kit::opacityToReach(platform::Color::fromQColor(text), 0.6, background, 4.6);
    // An empty path gets no alpha; fillControls applies it with the next text.
    if (!m_path->text().isEmpty())
        platform::setAlphaValue(m_path, m_pathAlpha);
    // Under the enclosing view's style sheet the field does not inherit the palette: given, after
    // the style sheet (setting a sheet polishes the field again, with the palette it had before).
    m_tokenFieldEnclosedView->setStyleSheet(
        QStringLiteral("#tokenFieldEnclosedView { border: 1px solid %1; }").arg(area.toQColor().name(QColor::HexArgb)));
    QPalette tokens = palette;
    tokens.setColor(QPalette::WindowText, text);
    tokens.setColor(QPalette::Text, text);
    m_tokenField->setPalette(tokens);
    m_tokenField->setAreaColor(area.toQColor());
    // Both reset buttons show the refresh arrow in a tint of the theme.
    const platform::Image refresh = platform::Bundle::main().image(QStringLiteral("TouchBarReload"));
    if (!refresh.isNull()) {
        // The theme's tint, taken further from the background where it would not show (3:1).
        const platform::Color tint = kit::readableOn(dark ? kit::lighterBy(theme, 0.95) : kit::darkerBy(theme, 0.3), 1.0,
                                                     background, 3.3);
        m_resetButtonImage = kit::imageWithTintColor(refresh.withTemplate(true), tint);
        // Both reset buttons share one tinted image, kept in m_resetButtonImage.
        for (QPushButton* button : { m_resetName, m_resetIcon })
            button->setIcon(m_resetButtonImage.toIcon());
    }
    // A palette change alone may leave the auto-filled background stale, so the root is repainted.
    m_root->update();
}

void EditorViewController::loadView()
{
    m_root = new EditorView;
    auto* grid = new QGridLayout(m_root);
    grid->setContentsMargins(10, 8, 10, 8);
    m_icon = new EditorIconImageView(m_root);
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    auto* iconColumn = new QVBoxLayout;
    iconColumn->addWidget(m_icon, 1);
    // The icon column spans rows 0 to 2 of column 0, beside the name row, the path row and the
    // facts row.
    grid->addLayout(iconColumn, 0, 0, 3, 1);

    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit(m_root);
    m_name->setObjectName(QStringLiteral("appNameTextField"));
    auto resetButton = [this](const QString& name, const QString& tip) {
        auto* button = new QPushButton(m_root);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setFlat(true);
        button->setIconSize(QSize(14, 14));
        button->setFixedSize(22, 22);
        return button;
    };
    m_resetName = resetButton(QStringLiteral("resetAppNameButton"), QStringLiteral("Reset Name"));
    m_resetIcon = resetButton(QStringLiteral("resetAppIconButton"), QStringLiteral("Reset Icon"));
    // The icon's reset button sits under the icon, in the same column.
    iconColumn->addWidget(m_resetIcon, 0, Qt::AlignHCenter);
    m_rating = new AppRatingControl(m_root);
    m_rating->setObjectName(QStringLiteral("appRating"));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_resetName);
    nameRow->addWidget(m_rating);
    grid->addLayout(nameRow, 0, 1);

    m_path = new QLabel(m_root);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setObjectName(QStringLiteral("appPathTextField"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    m_website = new QPushButton(QStringLiteral("Website"), m_root);
    m_support = new QPushButton(QStringLiteral("Support"), m_root);
    pathRow->addWidget(m_website);
    pathRow->addWidget(m_support);
    grid->addLayout(pathRow, 1, 1);

    auto* facts = new QHBoxLayout;
    auto label = [this](const QString& name) {
        auto* made = new QLabel(m_root);
        made->setTextFormat(Qt::PlainText);
        made->setObjectName(name);
        return made;
    };
    m_added = label(QStringLiteral("dateAddedTextField"));
    m_modified = label(QStringLiteral("dateModifiedTextField"));
    m_categoriesCount = label(QStringLiteral("categoriesCountLabel"));
    m_tagsCount = label(QStringLiteral("tagsCountLabel"));
    m_launchCount = label(QStringLiteral("launchCountLabel"));
    auto caption = [this](const QString& text) { return new QLabel(text, m_root); };
    facts->addWidget(caption(QStringLiteral("Added:")));
    facts->addWidget(m_added);
    facts->addWidget(caption(QStringLiteral("Modified:")));
    facts->addWidget(m_modified);
    facts->addStretch();
    facts->addWidget(caption(QStringLiteral("Categories:")));
    facts->addWidget(m_categoriesCount);
    facts->addWidget(caption(QStringLiteral("Tags:")));
    facts->addWidget(m_tagsCount);
    facts->addWidget(caption(QStringLiteral("Launches:")));
    facts->addWidget(m_launchCount);
    grid->addLayout(facts, 2, 1);

    m_tokenFieldEnclosedView = new QWidget(m_root);
    m_tokenFieldEnclosedView->setObjectName(QStringLiteral("tokenFieldEnclosedView"));
    auto* enclosed = new QHBoxLayout(m_tokenFieldEnclosedView);
    enclosed->setContentsMargins(1, 1, 1, 1);
    // The field's rows of tokens scroll when the side bar has no room for all of them.
    m_tokenScroller = new QScrollArea(m_tokenFieldEnclosedView);
    QScrollArea* tokenScroller = m_tokenScroller;
    tokenScroller->setObjectName(QStringLiteral("tokenFieldScroller"));
    tokenScroller->setFrameShape(QFrame::NoFrame);
    tokenScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tokenScroller->viewport()->setAutoFillBackground(false);
    tokenScroller->viewport()->installEventFilter(this);
    // Created without a parent: setWidget on the next line makes the scroll area its owner.
    m_tokenField = new TagsTokenField;
    tokenScroller->setWidget(m_tokenField);
    // The scroller never shrinks below one row of the field.
    tokenScroller->setMinimumHeight(m_tokenField->minimumSizeHint().height());
    connect(m_tokenField, &platform::TokenField::arrangementChanged, this, &EditorViewController::fitTokenField);
    enclosed->addWidget(tokenScroller);
    grid->addWidget(m_tokenFieldEnclosedView, 3, 0, 1, 2);
    // Only the token row stretches, so extra height in the side bar goes to the tags.
    grid->setRowStretch(3, 1);
    // setView comes last, after every control pointer is set, because viewDidLoad uses them all.
    setView(m_root);
}

void EditorViewController::viewDidLoad()
{
    m_tokenField->setCompletionDelay(0.5);
    m_tokenField->setDelegate(this);
    connect(m_tokenField, &platform::TokenField::editingDidEnd, this, [this] {
        // A commit already under way in finishEditing is not repeated by the field's own signal.
        if (m_finishing)
            return;
        tokenEditingDidEnd(tagsOf(m_tokenField->objectValue()));
        // After the tags are committed, the focus returns to the grid so its keys work again.
        focusGrid();
    });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_finishing)
            nameEditingDidEnd();
    });
    connect(m_resetName, &QPushButton::clicked, this, [this] { resetAppName(m_resetName); });
    connect(m_resetIcon, &QPushButton::clicked, this, [this] { resetAppIcon(m_resetIcon); });
    connect(m_icon, &EditorIconImageView::imageChanged, this, [this] { setCustomAppIcon(m_icon); });
    // The slot reads the control again rather than the signal's value; both hold the same rating
    // after the click.
    connect(m_rating, &AppRatingControl::rated, this, [this] { rateApp(m_rating); });
    connect(m_website, &QPushButton::clicked, this, [this] { openWebsitePopover(m_website); });
    connect(m_support, &QPushButton::clicked, this, [this] { openSupportPopover(m_support); });
    connect(m_root, &EditorView::keyReleased, this, &EditorViewController::keyReleased);
    connect(m_root, &EditorView::escapePressed, this, [this] {
        if (::ViewController* owner = viewcontroller())
            owner->closeSideBar();
    });
    m_name->installEventFilter(this);
    m_tokenField->lineEdit()->installEventFilter(this);
    // Shows an app set before the view was loaded, now that the controls exist.
    fillControls();
}

bool EditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched != m_root) {
        // Esc in a field ends its editing: the root view takes the focus. Esc on the root view
        // itself closes the side bar (EditorView).
        m_root->setFocus(Qt::OtherFocusReason);
        // Returning true swallows the Esc, so the field sees none of it.
        return true;
    }
    // The viewport's resize sets a new width for the field, so its rows are laid out again.
    if (m_tokenScroller && watched == m_tokenScroller->viewport() && event->type() == QEvent::Resize)
        fitTokenField();
    // The typing line stays in view as tokens push it down.
    if (watched == m_tokenField->lineEdit()
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyRelease))
        m_tokenScroller->ensureWidgetVisible(m_tokenField->lineEdit(), 0, 0);
    // Browsing versions may start while the field is enabled, so read-only is enforced again at
    // focus.
    if (watched == m_name && event->type() == QEvent::FocusIn && Utility::shared().browsingVersions())
        m_name->setReadOnly(true);
    // The fields' releases; the root view reports its own (the controller watches its view too).
    if (event->type() == QEvent::KeyRelease && watched != m_root)
        keyReleased(static_cast<QKeyEvent*>(event));
    // Every other event passes on to its target unchanged.
    return false;
}

void EditorViewController::keyReleased(QKeyEvent* event)
{
    ::ViewController* owner = viewcontroller();
    AppCollectionView* grid = owner ? owner->appCollectionView() : nullptr;
    if (!grid)
        return;
    // The arrows step through apps only while the root view has the focus; inside a text field
    // they still move the caret.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && m_root && m_root->hasFocus()) {
        grid->selectNextAppWithReverse(event->key() == Qt::Key_Left, false);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        // The selection moves 0.5 seconds later; the QPointer skips it if the grid is gone by
        // then.
        QPointer<AppCollectionView> later = grid;
        platform::Dispatch::mainAfter(0.5, this, [later] {
            if (later)
                later->selectNextAppWithReverse(false, false);
        });
    }
}

void EditorViewController::fitTokenField()
{
    // As wide as the area, as high as its rows (at least the area): more rows scroll.
    QWidget* area = m_tokenScroller->viewport();
    const int width = area->width();
    // For example, a 300 by 80 viewport whose rows need 120 pixels gets a 300 by 120 field that
    // scrolls by 40; if the rows need 50, the field is 80 high.
    m_tokenField->resize(width, qMax(area->height(), m_tokenField->heightForWidth(width)));
}

void EditorViewController::focusGrid()
{
    // Gives the collection view the keyboard focus through the owner.
    if (::ViewController* owner = viewcontroller())
        owner->makeCollectionViewTheFirstResponder();
}
