#pragma once
// The window of a web-app form: a dialog of its own that stays above the collection window it
// was opened from (its content titles it and hides the main menu bar).
#include "platform/window/WindowController.h"

class WebAppFormWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit WebAppFormWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent) {}

    // The collection window the form serves: the form becomes its transient dialog, at its level.
    void setOwnerWindow(QWidget* owner);

protected:
    void loadWindow() override;
};
