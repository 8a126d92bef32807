#pragma once
// The preferences popover, opened from a collection window's preferences button (the segue
// "PreferencesPopoverSegue"). Each control writes its own setting and announces the change
// through the application delegate's option actions, so every collection window applies it at
// once: the window theme, the icon size, names, dock mode, the status-bar menu and the global
// hot key (through its recorder). The popover keeps a light look whatever the theme.
#include "kit/StyledView.h"
#include "platform/window/ViewController.h"
#include "shell/HotKeyRecorder.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>

class PreferencesViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit PreferencesViewController(QObject* parent = nullptr);

    // Registers the scene and the popover segue with the main storyboard (once).
    static void registerScene();

    HotKeyRecorder* recordView() const { return m_recordView; }
    StyledView* enclosingStackView() const { return m_enclosingStackView; }
    QList<QAbstractButton*> themeButtons() const { return m_themeButtons; }
    QCheckBox* namesSwitch() const { return m_names; }
    QCheckBox* dockSwitch() const { return m_dock; }
    QCheckBox* statusBarMenuSwitch() const { return m_statusBarMenu; }
    // The line under the hot-key row saying why the key does nothing (hidden while it works).

    // Reads the settings into the controls.
    void refreshControls();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void themeChosen(int index);
    void iconSizeChanged(int step);
    void namesToggled(bool on);
    void dockToggled(bool on);
    void statusBarMenuToggled(bool on);
    void showHotKeyProblem();

    QPointer<HotKeyRecorder> m_recordView;
    QPointer<QBoxLayout> m_stackView;
    QPointer<StyledView> m_enclosingStackView;
    QList<QAbstractButton*> m_themeButtons;
    QPointer<QSlider> m_iconSize;
    QPointer<QCheckBox> m_names;
    QPointer<QCheckBox> m_dock;
    QPointer<QCheckBox> m_statusBarMenu;
    QPointer<QLabel> m_hotKeyProblem;
    bool m_refreshing = false;
};
