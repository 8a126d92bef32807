#include "inspectors/EditorViewController.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/AppRatingControl.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/EditorView.h"
#include "inspectors/TagsTokenField.h"
#include "kit/ColorExtensions.h"
#include "kit/TextExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Tag.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"

#include <QCollator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditorViewController::EditorViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

EditorViewController::~EditorViewController() = default;

EditorView* EditorViewController::editorView() const
{
    return m_root.data();
}

::ViewController* EditorViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void EditorViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

platform::ManagedObjectContext* EditorViewController::managedObjectContext() const
{
    return m_context.data();
}

void EditorViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    m_context = context;
    if (isViewLoaded() && m_tokenField)
        m_tokenField->setEditable(tagsAreEditable());
}

App* EditorViewController::app() const
{
    return m_app.data();
}

void EditorViewController::setApp(App* app)
{
    // What was typed for the previous app belongs to that app.
    if (app != m_app && isViewLoaded())
        finishEditing();
    m_app = app;
    if (isViewLoaded())
        configureEditor();
}

void EditorViewController::finishEditing()
{
    if (!m_app || m_finishing)
        return;
    m_finishing = true;
    if (m_name && m_name->hasFocus())
        nameEditingDidEnd();
    if (m_tokenField && m_tokenField->isEditing()) {
        m_tokenField->tokenizePendingText();
        tokenEditingDidEnd(tagsOf(m_tokenField->objectValue()));
    }
    m_finishing = false;
}

bool EditorViewController::tagsAreEditable() const
{
    return m_app && m_context && !Utility::shared().browsingVersions();
}

platform::UndoManager* EditorViewController::undoManager() const
{
    if (::ViewController* owner = viewcontroller())
        return owner->undoManager();
    return m_context ? m_context->undoManager() : nullptr;
}

void EditorViewController::clearControls()
{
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
    if (!isViewLoaded() || !m_name)
        return;
    App* app = m_app;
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
    std::sort(tags.begin(), tags.end(), [&](Tag* a, Tag* b) { return collator.compare(a->name(), b->name()) < 0; });
    QVariantList tokens;
    for (Tag* tag : tags)
        tokens << QVariant::fromValue<QObject*>(tag);
    m_tokenField->setObjectValue(tokens);

    m_name->setText(app->title().isEmpty() ? QStringLiteral("-") : app->title());
    const QString path = app->path().isEmpty() ? QStringLiteral("-") : app->path();
    m_path->setText(path);
    m_path->setToolTip(path);
    const platform::Image icon = platform::Image::fromData(app->icon());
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
    m_darkTheme = dark;
    if (!isViewLoaded() || !m_root)
        return;
    const platform::Color theme = Utility::shared().currentThemeColor().first;
    const platform::Color background = dark ? kit::lighterBy(theme, 0.1) : kit::darkerBy(theme, 0.1);
    const platform::Color area = dark ? kit::darkerBy(theme, 0.3) : kit::lighterBy(theme, 0.1);
    QPalette palette = m_root->palette();
    palette.setColor(QPalette::Window, background.toQColor());
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    m_root->setPalette(palette);
    m_root->setAutoFillBackground(true);
    // Under the enclosing view's style sheet the field does not inherit the palette: given.
    QPalette tokens = m_tokenField->palette();
    tokens.setColor(QPalette::WindowText, text);
    tokens.setColor(QPalette::Text, text);
    m_tokenField->setPalette(tokens);
    m_tokenFieldEnclosedView->setStyleSheet(
        QStringLiteral("#tokenFieldEnclosedView { border: 1px solid %1; }").arg(area.toQColor().name(QColor::HexArgb)));
    m_tokenField->setAreaColor(area.toQColor());
    m_root->update();
}

void EditorViewController::loadView()
{
    m_root = new EditorView;
    auto* grid = new QGridLayout(m_root);
    grid->setContentsMargins(10, 8, 10, 8);
    m_icon = new EditorIconImageView(m_root);
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    grid->addWidget(m_icon, 0, 0, 3, 1);

    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit(m_root);
    m_name->setObjectName(QStringLiteral("appNameTextField"));
    m_resetName = new QPushButton(QStringLiteral("\u21bb"), m_root);
    m_resetName->setToolTip(QStringLiteral("Reset Name"));
    m_resetName->setFixedWidth(28);
    m_resetIcon = new QPushButton(QStringLiteral("Reset Icon"), m_root);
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
    grid->addWidget(m_path, 1, 1);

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
    m_tokenField = new TagsTokenField(m_tokenFieldEnclosedView);
    enclosed->addWidget(m_tokenField);
    grid->addWidget(m_tokenFieldEnclosedView, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    m_website = new QPushButton(QStringLiteral("Website"), m_root);
    m_support = new QPushButton(QStringLiteral("Support"), m_root);
    buttons->addWidget(m_resetIcon);
    buttons->addStretch();
    buttons->addWidget(m_website);
    buttons->addWidget(m_support);
    grid->addLayout(buttons, 4, 0, 1, 2);
    setView(m_root);
}

void EditorViewController::viewDidLoad()
{
    m_tokenField->setCompletionDelay(0.5);
    m_tokenField->setDelegate(this);
    connect(m_tokenField, &platform::TokenField::editingDidEnd, this, [this] {
        if (m_finishing)
            return;
        tokenEditingDidEnd(tagsOf(m_tokenField->objectValue()));
        focusGrid();
    });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (!m_finishing)
            nameEditingDidEnd();
    });
    connect(m_resetName, &QPushButton::clicked, this, [this] { resetAppName(m_resetName); });
    connect(m_resetIcon, &QPushButton::clicked, this, [this] { resetAppIcon(m_resetIcon); });
    connect(m_icon, &EditorIconImageView::imageChanged, this, [this] { setCustomAppIcon(m_icon); });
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
    fillControls();
}

bool EditorViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc in a field ends its editing: the root view takes the focus.
        m_root->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_name && event->type() == QEvent::FocusIn && Utility::shared().browsingVersions())
        m_name->setReadOnly(true);
    if (event->type() == QEvent::KeyRelease)
        keyReleased(static_cast<QKeyEvent*>(event));
    return false;
}

void EditorViewController::keyReleased(QKeyEvent* event)
{
    ::ViewController* owner = viewcontroller();
    AppCollectionView* grid = owner ? owner->appCollectionView() : nullptr;
    if (!grid)
        return;
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && m_root && m_root->hasFocus()) {
        grid->selectNextAppWithReverse(event->key() == Qt::Key_Left, false);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        QPointer<AppCollectionView> later = grid;
        platform::Dispatch::mainAfter(0.5, this, [later] {
            if (later)
                later->selectNextAppWithReverse(false, false);
        });
    }
}

void EditorViewController::focusGrid()
{
    if (::ViewController* owner = viewcontroller())
        owner->makeCollectionViewTheFirstResponder();
}
