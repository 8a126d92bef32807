#pragma once
// The small popover that edits an app's website or support address and opens it in the web
// browser. The text is stored as typed; only an http or https address with a host is opened.
// The popover closes when its field's editing ends.
#include "platform/window/ViewController.h"

#include <QPointer>
#include <optional>

class App;
class QLabel;
class QLineEdit;
class ViewController;

class LinksEditorViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit LinksEditorViewController(QObject* parent = nullptr);

    App* app() const;
    void setApp(App* app);
    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);
    bool isWebsite() const { return m_isWebsite; }
    void setIsWebsite(bool on) { m_isWebsite = on; }
    std::optional<QString> backedURL() const { return m_backedURL; }

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* urlTextField() const { return m_url; }

    // Stores a changed text, then closes the popover.
    void textDidEndEditing();
    // Opens the stored address (not the one being typed) when it is http or https with a host.
    Q_INVOKABLE void openURL(QObject* sender);
    // Shows the popover under `anchor`; it deletes itself when closed.
    void showPopover(QWidget* anchor);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QObject> m_app;
    QPointer<QObject> m_viewcontroller;
    bool m_isWebsite = true;
    std::optional<QString> m_backedURL;
    QLabel* m_title = nullptr;
    QLineEdit* m_url = nullptr;
    bool m_ended = false;
};
