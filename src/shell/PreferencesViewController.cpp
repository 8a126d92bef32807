/*
 * Builds and runs the preferences popover. registerScene gives the main storyboard a scene and a
 * custom segue that detaches the new controller from its parent and shows its view in a Popover,
 * whose closing schedules the controller's deletion. loadView lays out one labelled row per
 * setting, viewDidLoad styles them and ties the hot-key recorder and its problem line to the
 * application delegate, and refreshControls reads the stored settings into the controls. Handlers
 * store their setting in the user defaults (the theme only without a delegate) and call the
 * delegate's matching action; m_refreshing keeps them silent while refreshControls sets the
 * controls.
 */
#include "shell/PreferencesViewController.h"

#include "collection/GridLayout.h"
#include "kit/Constants.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/window/Appearance.h"
#include "platform/window/PopupPlacement.h"
#include "platform/window/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/HotKeyRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Color;
using platform::UserDefaults;

namespace {

const QString SceneIdentifier = QStringLiteral("PreferencesViewController");
const QString SegueIdentifier = QStringLiteral("PreferencesPopoverSegue");

// A pop-up that lets its controller go first when it closes (the controller deletes its view).
class Popover : public QWidget {
public:
    // Qt::Popup makes a top-level pop-up that closes on a click outside it; the controller is held
    // through a QPointer, so a controller destroyed elsewhere leaves it null.
    explicit Popover(QObject* controller) : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_controller(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // deleteLater defers the controller's deletion until this close event has finished; a null
        // pointer means the controller is already gone and nothing is scheduled.
        if (m_controller)
            m_controller->deleteLater();
        QWidget::closeEvent(event);
    }

private:
    QPointer<QObject> m_controller;
};

// The popover: a frameless pop-up beside the button that opened it, closed by a click outside.
void showAsPopover(QObject* controller, QWidget* view, QWidget* anchor)
{
    // No parent: with WA_DeleteOnClose the pop-up deletes itself once closed, and its closeEvent
    // takes the controller with it.
    auto* popup = new Popover(controller);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("preferencesPopover"));
    // Light or dark like the collection window it was opened from.
    platform::followAppearanceOf(popup, anchor ? anchor : QApplication::activeWindow());
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    popup->adjustSize();
    // Above the gear button, centred on it; below it where the screen ends.
    if (anchor)
        popup->move(platform::popupPosition(*anchor, popup->size(), platform::PopupSide::Above,
                                           platform::PopupAlignment::Centered, 4));
    popup->show();
}

// Only a stored bool counts: a missing key, or a value stored as another type such as the number 1
// or the string "true", gives the fallback.
bool isStoredBool(const QString& key, bool fallback)
{
    const QVariant value = UserDefaults::standard().object(key);
    return value.metaType().id() == QMetaType::Bool ? value.toBool() : fallback;
}

} // namespace

PreferencesViewController::PreferencesViewController(QObject* parent) : platform::ViewController(parent) {}

void PreferencesViewController::registerScene()
{
    auto& storyboard = platform::Storyboard::main();
    if (storyboard.hasScene(SceneIdentifier))
        return;
    storyboard.registerScene(SceneIdentifier, [] { return new PreferencesViewController; });
    storyboard.registerSegue(SegueIdentifier, platform::Segue::Kind::Custom, SceneIdentifier, QString(),
                             [](platform::Segue& segue, QObject* sender) {
                                 auto* controller = qobject_cast<PreferencesViewController*>(segue.destinationController());
                                 if (!controller)
                                     return;
                                 // The popover keeps the controller until it closes.
                                 controller->setParent(nullptr);
                                 // A sender that is not a widget gives a null anchor: the pop-up
                                 // then takes its appearance from the active window and is not
                                 // moved.
                                 showAsPopover(controller, controller->view(), qobject_cast<QWidget*>(sender));
                             });
}

void PreferencesViewController::loadView()
{
    auto* root = new StyledView;
    root->setObjectName(QStringLiteral("preferences"));
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(10, 10, 10, 10);
    m_enclosingStackView = new StyledView(root);
    m_stackView = new QVBoxLayout(m_enclosingStackView);
    m_stackView->setContentsMargins(12, 10, 12, 10);
    m_stackView->setSpacing(8);
    rootLayout->addWidget(m_enclosingStackView);

    // Each row is a plain-text title on the left, a stretch, and the control pushed to the right
    // edge, appended to the stack.
    auto addRow = [this](const QString& title, QWidget* control) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(title);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        row->addStretch();
        row->addWidget(control);
        m_stackView->addLayout(row);
    };

    auto* themes = new QWidget;
    auto* themesLayout = new QHBoxLayout(themes);
    themesLayout->setContentsMargins(0, 0, 0, 0);
    themesLayout->setSpacing(4);
    // One checkable round button per theme colour; m_themeButtons keeps them in colour order, so a
    // button's list index is the theme index that refreshControls and themeChosen compare against.
    for (int i = 0; i < ThemeColors().size(); ++i) {
        auto* button = new QToolButton(themes);
        button->setObjectName(QStringLiteral("theme%1").arg(i));
        button->setProperty("tag", i);
        button->setToolTip(ThemeNames().value(i));
        button->setCheckable(true);
        button->setFixedSize(20, 20);
        // A 10px radius on the fixed 20 by 20 size draws a circle filled with the theme's colour;
        // the checked state thickens the border.
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #c8c8c8; border-radius: 10px; }"
                                             "QToolButton:checked { border: 2px solid #0091e8; }")
                                  .arg(ThemeColors().at(i).toQColor().name()));
        // Unlike toggled, clicked is not emitted by setChecked, so refreshControls can check
        // buttons without calling themeChosen.
        connect(button, &QToolButton::clicked, this, [this, i] { themeChosen(i); });
        themesLayout->addWidget(button);
        m_themeButtons << button;
    }
    addRow(QStringLiteral("Theme"), themes);

    m_iconSize = new QSlider(Qt::Horizontal);
    m_iconSize->setObjectName(QStringLiteral("iconSize"));
    // Four steps, 0 to 3, the same range refreshControls clamps stored sizes to.
    m_iconSize->setRange(0, 3);
    m_iconSize->setPageStep(1);
    m_iconSize->setFixedWidth(120);
    connect(m_iconSize, &QSlider::valueChanged, this, &PreferencesViewController::iconSizeChanged);
    addRow(QStringLiteral("Icon Size"), m_iconSize);

    m_names = new QCheckBox;
    m_names->setObjectName(QStringLiteral("showNames"));
    connect(m_names, &QCheckBox::toggled, this, &PreferencesViewController::namesToggled);
    addRow(QStringLiteral("Show Names"), m_names);

    m_dock = new QCheckBox;
    m_dock->setObjectName(QStringLiteral("dockMode"));
    connect(m_dock, &QCheckBox::toggled, this, &PreferencesViewController::dockToggled);
    addRow(QStringLiteral("Dock Mode"), m_dock);

    m_statusBarMenu = new QCheckBox;
    m_statusBarMenu->setObjectName(QStringLiteral("statusBarMenu"));
    connect(m_statusBarMenu, &QCheckBox::toggled, this, &PreferencesViewController::statusBarMenuToggled);
    addRow(QStringLiteral("Menu in the System Tray"), m_statusBarMenu);

    m_recordView = new HotKeyRecorder;
    m_recordView->setObjectName(QStringLiteral("hotKeyRecorder"));
    addRow(QStringLiteral("Hot Key"), m_recordView);
    // Under the row: why the key does nothing, while it does nothing.
    m_hotKeyProblem = new QLabel;
    m_hotKeyProblem->setObjectName(QStringLiteral("hotKeyProblem"));
    m_hotKeyProblem->setTextFormat(Qt::PlainText);
    m_hotKeyProblem->setWordWrap(true);
    m_hotKeyProblem->setMaximumWidth(300);
    QFont small = m_hotKeyProblem->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_hotKeyProblem->setFont(small);
    m_hotKeyProblem->setStyleSheet(QStringLiteral("color: #b3261e;"));
    // Hidden until showHotKeyProblem finds text to show.
    m_hotKeyProblem->hide();
    m_stackView->addWidget(m_hotKeyProblem);

    setView(root);
}

void PreferencesViewController::viewDidLoad()
{
    // May be null; the uses below check it, and the recorder is then simply given null.
    AppDelegate* delegate = AppDelegate::shared();
    // Light whatever the system's appearance.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, QColor(30, 30, 30));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, QColor(30, 30, 30));
    light.setColor(QPalette::Button, QColor(245, 245, 245));
    light.setColor(QPalette::ButtonText, QColor(30, 30, 30));
    view()->setPalette(light);

    m_enclosingStackView->setBorderWidth(1);
    m_enclosingStackView->setBorderColor(Color::white(0.9));
    m_enclosingStackView->setBackgroundColor(Color::white(1));
    m_enclosingStackView->update();
    if (auto* root = qobject_cast<StyledView*>(view())) {
        root->setBackgroundColor(Color::white(0.99));
        root->setPaddingX(1);
        root->setPaddingY(1);
        root->setBorderWidth(1);
        root->setBorderColor(Color::white(1));
        root->setBorderRadius(4);
        root->update();
    }
    // Only a combination the delegate has replaces the recorder's empty default.
    if (std::optional<platform::KeyCombo> combo = AppDelegate::mainKeyCombo())
        m_recordView->setKeyCombo(combo);
    m_recordView->setDelegate(delegate);
    m_recordView->setCornerRadius(4);
    m_recordView->setTintColor(QColor::fromRgbF(0, 0.567f, 0.908f));
    m_recordView->setBackgroundColor(Qt::white);
    m_recordView->setBorderColor(QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    m_recordView->setBorderWidth(1);
    // Each change of hot-key status refreshes the problem line while the controller lives; the
    // direct call after it shows the current status at once.
    if (delegate)
        connect(delegate, &AppDelegate::hotKeyStatusChanged, this, &PreferencesViewController::showHotKeyProblem);
    showHotKeyProblem();
    refreshControls();
}

void PreferencesViewController::showHotKeyProblem()
{
    const AppDelegate* delegate = AppDelegate::shared();
    const QString problem = delegate ? delegate->hotKeyProblem() : QString();
    m_hotKeyProblem->setText(problem);
    m_hotKeyProblem->setVisible(!problem.isEmpty());
    // Outside a pop-up window() is the view itself and nothing is resized; inside one the pop-up
    // is resized to fit the line that just appeared, changed or vanished.
    if (QWidget* popover = view()->window(); popover && popover != view())
        popover->adjustSize();
}

void PreferencesViewController::refreshControls()
{
    // Raised while the controls are set, so the slider's and check boxes' handlers return without
    // storing or announcing anything.
    m_refreshing = true;
    const int theme = Utility::shared().currentThemeColor().second;
    for (int i = 0; i < m_themeButtons.size(); ++i)
        m_themeButtons.at(i)->setChecked(i == theme);
    const bool dock = Utility::shared().isDockMode();
    const QString sizeKey = gridlayout::iconSizeKey(dock);
    // Dock and grid keep separate size keys, defaulting to 0 and 1; the stored value is clamped to
    // the slider's range, so 7 shows as 3 and -2 as 0.
    m_iconSize->setValue(int(qBound(qint64(0), UserDefaults::standard().integerForKey(sizeKey, dock ? 0 : 1), qint64(3))));
    m_names->setChecked(isStoredBool(QStringLiteral("ShowNames"), true));
    m_dock->setChecked(dock);
    m_statusBarMenu->setChecked(isStoredBool(AppStatusBarMenuKey(), false));
    m_refreshing = false;
}

void PreferencesViewController::themeChosen(int index)
{
    // The buttons are not grouped, so the others are unchecked by hand; this also re-checks a
    // clicked button that its own click had just unchecked.
    for (int i = 0; i < m_themeButtons.size(); ++i)
        m_themeButtons.at(i)->setChecked(i == index);
    // The delegate receives the button itself; the AppTheme index is written here only when there
    // is no delegate.
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->changeWindowTheme(m_themeButtons.value(index));
    else
        UserDefaults::standard().set(QStringLiteral("AppTheme"), qint64(index));
}

void PreferencesViewController::iconSizeChanged(int step)
{
    if (m_refreshing)
        return;
    const bool dock = Utility::shared().isDockMode();
    // Stored under the key of the current layout, so changing the size in dock mode leaves the
    // grid's size as it was.
    UserDefaults::standard().set(gridlayout::iconSizeKey(dock), qint64(step));
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->iconsSizeOptionUpdated(m_iconSize);
}

void PreferencesViewController::namesToggled(bool on)
{
    if (m_refreshing)
        return;
    UserDefaults::standard().set(QStringLiteral("ShowNames"), on);
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->showNamesOptionUpdated(m_names);
}

void PreferencesViewController::dockToggled(bool on)
{
    if (m_refreshing)
        return;
    // While versions are browsed the switch is refused: refreshControls puts it back to the stored
    // mode, its toggled signal ignored under m_refreshing.
    if (Utility::shared().browsingVersions()) {
        refreshControls();
        return;
    }
    // Stored first; refreshControls afterwards sets the slider from the size key of the layout
    // then in effect.
    UserDefaults::standard().set(QStringLiteral("ScrollingDock"), on);
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->scrollingDockUpdated(m_dock);
    refreshControls(); // the icon size follows the layout
    // The window it was opened from has just changed its size and place: the popover would hang
    // where the gear button was.
    if (QWidget* popover = view()->window(); popover && popover != view())
        popover->close();
}

void PreferencesViewController::statusBarMenuToggled(bool on)
{
    if (m_refreshing)
        return;
    UserDefaults::standard().set(AppStatusBarMenuKey(), on);
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->showStatusBarMenuUpdated(m_statusBarMenu);
}
