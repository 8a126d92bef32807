#pragma once
// The window of a web-app form: a small dialog titled "New Web App", without the main menu bar,
// that stays above the collection window it was opened from.
#include "platform/window/WindowController.h"

class WebAppFormWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit WebAppFormWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent) {}

    // The collection window the form serves: the form becomes its transient dialog, at its level.
    void setOwnerWindow(QWidget* owner);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
};
