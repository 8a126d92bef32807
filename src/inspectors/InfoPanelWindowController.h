#pragma once
// The single information panel's window controller: a dark panel, movable by its background,
// whose frame is kept under "InfoPanelWindow".
#include "platform/window/WindowController.h"

class InfoPanelWindowController : public platform::WindowController {
    Q_OBJECT
public:
    // Placed where the person left it or beside its collection window, never cascaded.
    explicit InfoPanelWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent)
    {
        setShouldCascadeWindows(false);
    }

protected:
    void loadWindow() override;
    void windowDidLoad() override;
};
