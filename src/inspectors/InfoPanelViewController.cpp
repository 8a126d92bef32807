/*
 * Shows an information panel for one app or file, filled from the app record and from the file's
 * metadata. updateAppInfos resets every value to its placeholder, then fills them from the app and
 * from `m_filePath`, either a web address or a local path. showValues then pushes them to the
 * controls. Values live in fields, so they can be computed before the view exists and shown once
 * loadView has built it. loadView registers each text label with a getter, so one loop in
 * showValues refreshes them all. The two buttons forward to the collection's controller.
 */
#include "inspectors/InfoPanelViewController.h"

#include "collection/ViewController.h"
#include "inspectors/FloatingPanel.h"
#include "kit/TextExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/controls/TokenField.h"
#include "platform/core/Bundle.h"
#include "platform/desktop/FileMetadata.h"
#include "platform/window/Window.h"


#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

void InfoPanelWindowController::loadWindow()
{
    // A tool window with no parent; the shared floating set-up follows in windowDidLoad.
    setWindow(new platform::Window(nullptr, Qt::Tool));
}

void InfoPanelWindowController::windowDidLoad()
{
    platform::Window* panel = window();
    if (!panel)
        return;
    // The autosave name keys the frame kept between openings.
    setUpFloatingPanel(panel, QStringLiteral("InfoPanelWindow"));
}

InfoPanelViewController::InfoPanelViewController(QObject* parent)
    : platform::ViewController(parent)
{
    // Fields hold their placeholders before the first update.
    resetValues();
}

::ViewController* InfoPanelViewController::viewcontroller() const
{
    // Null when the stored object is not a collection view controller.
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void InfoPanelViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

App* InfoPanelViewController::app() const
{
    return qobject_cast<App*>(m_app.data());
}

void InfoPanelViewController::setApp(App* app)
{
    m_app = app;
}

QString InfoPanelViewController::windowTitle() const
{
    // An empty title gives "App Informations", "Foo" gives "Foo Informations".
    return (m_appTitle.isEmpty() ? QStringLiteral("App") : m_appTitle) + QStringLiteral(" Informations");
}

void InfoPanelViewController::viewWillAppear()
{
    if (platform::Window* window = viewWindow())
        window->setWindowTitle(windowTitle());
}

void InfoPanelViewController::resetValues()
{
    // Most details reset to "-". Title, path, tag and category lists reset to empty, the version
    // to an empty string, and the Collection tab and web badge to off.
    m_appTitle.clear();
    m_appIcon = platform::Image();
    m_appPath.clear();
    m_appKind = QStringLiteral("-");
    m_appBundleIdentifier = QStringLiteral("-");
    m_appVersion = QString(QLatin1String(""));
    for (QString* value : {&m_appSize, &m_appLastUsed, &m_appCreated, &m_appModified, &m_appAdded, &m_appUsageTimes,
                           &m_appStoreCategory, &m_appCopyrigth, &m_appComment, &m_appCommand})
        *value = QStringLiteral("-");
    m_tagsHeading = QStringLiteral("Tags");
    m_tagNames.clear();
    m_categoriesHeading = QStringLiteral("Categories");
    m_categoriesText.clear();
    m_appDetailsEnabled = false;
    m_webBadge = false;
}

// Each call counts itself, resets and refills every value, so nothing from a previous app
// survives. The shown path is the file path, not a path stored on the app. After the file is read,
// a native app with launches overrides the uses row: 1 gives "1 time", 3 gives "3 times", and 0
// keeps "-".
void InfoPanelViewController::updateAppInfos()
{
    ++m_updates;
    resetValues();
    App* shown = app();
    m_appPath = m_filePath.value_or(QString());

    // The app's own title wins; otherwise the bundle name of the file is used.
    if (shown && !shown->title().isEmpty())
        m_appTitle = shown->title();
    else if (m_filePath)
        m_appTitle = Utility::shared().nameForBundle(*m_filePath).value_or(QString());

    if (shown)
        m_appIcon = platform::Image::fromData(shown->icon());
    else if (m_filePath)
        m_appIcon = Utility::shared().iconForFile(QUrl::fromLocalFile(*m_filePath));
    // Falls back to the bundled default icon when neither the app nor the file gave one.
    if (m_appIcon.isNull())
        m_appIcon = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));

    // The Collection tab is enabled only when there is an app.
    m_appDetailsEnabled = shown != nullptr;
    if (shown) {
        const QList<Tag*> tags = shown->tags().toList();
        m_tagsHeading = QStringLiteral("Tags (%1)").arg(tags.size());
        for (Tag* tag : tags)
            m_tagNames << tag->name();
        const QList<Category*> categories = shown->categories().toList();
        m_categoriesHeading = QStringLiteral("Categories (%1)").arg(categories.size());
        QStringList names;
        for (Category* category : categories)
            names << category->name();
        // ["Games", "Tools"] reads " • Games\n • Tools". No categories leaves the text empty.
        if (!names.isEmpty())
            m_categoriesText = QStringLiteral(" \u2022 ") + names.join(QStringLiteral("\n \u2022 "));
    }

    if (m_filePath) {
        // Any address starting with "http", "https" included, is treated as a web app.
        if (m_filePath->startsWith(QLatin1String("http")))
            fillWebApp(shown, *m_filePath);
        else
            fillFile(*m_filePath);
    }
    // A native app's uses are the collection's own launch counter (the desktop keeps none).
    if (shown && !shown->isWebApp() && shown->launch() > 0)
        m_appUsageTimes
            = shown->launch() == 1 ? QStringLiteral("1 time") : QStringLiteral("%1 times").arg(shown->launch());
    showValues();
    Q_EMIT valuesChanged();
}

// A web app's dates come from the app record, not from a file. The date added mirrors the date
// created.
void InfoPanelViewController::fillWebApp(App* shown, const QString& address)
{
    m_appKind = QStringLiteral("Mavu Web App");
    m_appUsageTimes = QStringLiteral("%1 Times").arg(shown ? shown->launch() : 0);
    m_appStoreCategory = QStringLiteral("Web App");
    const QUrl url(address);
    m_appBundleIdentifier = url.isValid() && !url.host().isEmpty() ? url.host() : QStringLiteral("-");
    if (shown && shown->datecreated().isValid()) {
        m_appCreated = kit::formattedDateString(shown->datecreated());
        m_appAdded = m_appCreated;
    }
    if (shown && shown->datemodified().isValid())
        m_appModified = kit::formattedDateString(shown->datemodified());
    m_webBadge = true;
}

// Unreadable metadata leaves every placeholder. Each field is overwritten only when the metadata
// has a value for it.
void InfoPanelViewController::fillFile(const QString& path)
{
    const auto facts = platform::FileMetadata::read(path);
    if (!facts)
        return;
    switch (facts->kind) {
    case platform::FileMetadata::Kind::Application:
        m_appKind = QStringLiteral("Application");
        break;
    case platform::FileMetadata::Kind::UnixExecutable:
        m_appKind = QStringLiteral("Unix Executable");
        break;
    case platform::FileMetadata::Kind::Unknown:
        m_appKind = QStringLiteral("Unknow");
        break;
    }
    if (!facts->desktopId.isEmpty())
        m_appBundleIdentifier = facts->desktopId;
    if (!facts->comment.isEmpty())
        m_appComment = facts->comment;
    if (!facts->command.isEmpty())
        m_appCommand = facts->command;
    if (!facts->categories.isEmpty())
        m_appStoreCategory = facts->categories.join(QStringLiteral(", "));
    // A size of 1,500,000 bytes reads "1.5 MB": SI units, one decimal. Zero or unknown keeps "-".
    if (facts->size && *facts->size > 0)
        m_appSize = QLocale().formattedDataSize(*facts->size, 1, QLocale::DataSizeSIFormat);
    if (facts->created.isValid())
        m_appCreated = kit::formattedDateString(facts->created);
    if (facts->modified.isValid())
        m_appModified = kit::formattedDateString(facts->modified);
}

void InfoPanelViewController::revealAppInFinder(QObject*)
{
    // Does nothing without a collection controller.
    if (::ViewController* owner = viewcontroller())
        owner->revealAppInFinder(nullptr);
}

void InfoPanelViewController::editSelectedApp(QObject*)
{
    if (::ViewController* owner = viewcontroller())
        owner->editSelectedApp();
}

void InfoPanelViewController::loadView()
{
    auto* root = new QWidget;
    root->setMinimumWidth(360);
    auto* column = new QVBoxLayout(root);
    auto* header = new QHBoxLayout;
    m_iconView = new QLabel(root);
    m_iconView->setFixedSize(64, 64);
    auto* title = new QLabel(root);
    title->setTextFormat(Qt::PlainText);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);
    // The title label is registered like the detail rows, so showValues sets it too.
    m_valueLabels.append({title, [this] { return m_appTitle; }});
    m_appStoreBtn = new QLabel(root);
    m_appStoreBtn->setTextFormat(Qt::PlainText);
    header->addWidget(m_iconView);
    header->addWidget(title, 1);
    header->addWidget(m_appStoreBtn);
    column->addLayout(header);

    m_tabs = new QTabWidget(root);
    auto* details = new QWidget;
    auto* form = new QFormLayout(details);
    // Adds a wrapping, selectable label under `caption`. The getter is stored, not called, so each
    // row reads its field at every showValues.
    auto row = [this, details, form](const QString& caption, std::function<QString()> value) {
        auto* label = new QLabel(details);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
        m_valueLabels.append({label, std::move(value)});
    };
    row(QStringLiteral("Kind:"), [this] { return m_appKind; });
    row(QStringLiteral("Path:"), [this] { return m_appPath; });
    row(QStringLiteral("Identifier:"), [this] { return m_appBundleIdentifier; });
    row(QStringLiteral("Comment:"), [this] { return m_appComment; });
    row(QStringLiteral("Command:"), [this] { return m_appCommand; });
    row(QStringLiteral("Category:"), [this] { return m_appStoreCategory; });
    row(QStringLiteral("Version:"), [this] { return m_appVersion; });
    row(QStringLiteral("Size:"), [this] { return m_appSize; });
    row(QStringLiteral("Created:"), [this] { return m_appCreated; });
    row(QStringLiteral("Modified:"), [this] { return m_appModified; });
    row(QStringLiteral("Added:"), [this] { return m_appAdded; });
    row(QStringLiteral("Launched:"), [this] { return m_appUsageTimes; });
    m_tabs->addTab(details, QStringLiteral("Details"));

    auto* collection = new QWidget;
    auto* lists = new QVBoxLayout(collection);
    m_tagsLabel = new QLabel(collection);
    // A long tag list scrolls in the room the tab has, so every tag can be reached.
    auto* tagsScroller = new QScrollArea(collection);
    tagsScroller->setObjectName(QStringLiteral("tagsScroller"));
    tagsScroller->setFrameShape(QFrame::NoFrame);
    tagsScroller->setWidgetResizable(true);
    // With a resizable widget and no horizontal bar, the field takes the viewport's width and
    // scrolls only vertically.
    tagsScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tagsScroller->viewport()->setAutoFillBackground(false);
    m_tagsTokenField = new platform::TokenField;
    // Read-only: the tags are shown here, not edited.
    m_tagsTokenField->setEditable(false);
    tagsScroller->setWidget(m_tagsTokenField);
    m_tagsTokenField->setAutoFillBackground(false);
    m_categoriesLabel = new QLabel(collection);
    m_categoriesTextField = new QLabel(collection);
    m_categoriesTextField->setTextFormat(Qt::PlainText);
    lists->addWidget(m_tagsLabel);
    lists->addWidget(tagsScroller, 1);
    lists->addWidget(m_categoriesLabel);
    lists->addWidget(m_categoriesTextField);
    m_tabs->addTab(collection, QStringLiteral("Collection"));
    column->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* reveal = new QPushButton(QStringLiteral("Show in File Manager"), root);
    auto* edit = new QPushButton(QStringLiteral("Edit"), root);
    connect(reveal, &QPushButton::clicked, this, [this] { revealAppInFinder(nullptr); });
    connect(edit, &QPushButton::clicked, this, [this] { editSelectedApp(nullptr); });
    buttons->addStretch();
    buttons->addWidget(reveal);
    buttons->addWidget(edit);
    column->addLayout(buttons);
    setView(root);
    // Values computed before the view loaded are shown now, since showValues returned early until
    // then.
    showValues();
}

void InfoPanelViewController::showValues()
{
    // Before loadView the values stay in the fields.
    if (!isViewLoaded() || !m_tabs)
        return;
    for (const auto& [label, value] : m_valueLabels)
        label->setText(value());
    m_iconView->setPixmap(m_appIcon.isNull() ? QPixmap() : QPixmap::fromImage(m_appIcon.toQImage(QSize(64, 64))));
    // Index 1 is the Collection tab, the second one added.
    m_tabs->setTabEnabled(1, m_appDetailsEnabled);
    m_tagsLabel->setText(m_tagsHeading);
    QVariantList names;
    for (const QString& name : m_tagNames)
        names << name;
    m_tagsTokenField->setObjectValue(names);
    m_categoriesLabel->setText(m_categoriesHeading);
    m_categoriesTextField->setText(m_categoriesText);
    // The badge label shows only for web apps.
    m_appStoreBtn->setText(m_webBadge ? QStringLiteral("Web App") : QString());
    m_appStoreBtn->setVisible(m_webBadge);
    // Refreshes the window title too, since the app title may have changed.
    if (platform::Window* window = viewWindow())
        window->setWindowTitle(windowTitle());
}
