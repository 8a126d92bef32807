#pragma once
// The information panel's content: what the collection window hands it (the selected app or
// running application) and the refresh it asks for. Its own window comes with the inspectors.
#include "platform/window/ViewController.h"
#include "platform/window/WindowController.h"

#include <QPointer>
#include <optional>

class App;
class ViewController;

class InfoPanelViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit InfoPanelViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}

    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);
    // The selected app's path or web address, or a running application's bundle path.
    std::optional<QString> filePath() const { return m_filePath; }
    void setFilePath(const std::optional<QString>& path) { m_filePath = path; }
    // None for a running application.
    App* app() const;
    void setApp(App* app);

    // Refills the shown values from `app` and `filePath`.
    void updateAppInfos() { ++m_updates; }
    int updateCount() const { return m_updates; }

private:
    QPointer<QObject> m_viewcontroller;
    std::optional<QString> m_filePath;
    QPointer<QObject> m_app;
    int m_updates = 0;
};

// The single information panel's window controller.
class InfoPanelWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit InfoPanelWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent) {}
};
