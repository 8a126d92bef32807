#pragma once
// The single information panel's window controller: a dark panel, movable by its background,
// whose frame is kept under "InfoPanelWindow".
#include "platform/window/WindowController.h"

class InfoPanelWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit InfoPanelWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent) {}

protected:
    void loadWindow() override;
    void windowDidLoad() override;
};
