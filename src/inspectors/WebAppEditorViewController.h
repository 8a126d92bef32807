#pragma once
// The web-app form: a name, an http or https address with a host and an optional icon make a
// new web app in the collection window's current category (or bring back the one with that
// address); the form closes when an app came back.
#include "platform/window/ViewController.h"

#include <QPointer>

class EditorIconImageView;
class QLabel;
class QLineEdit;
class QPushButton;
class ViewController;

class WebAppEditorViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit WebAppEditorViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}
    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);

    // The address a web app may have: http or https (in any case) with a host.
    static bool isWebAddress(const QString& text);
    // The typed address as the web app gets it: blanks at the ends dropped, blanks inside
    // percent-encoded, scheme and host in lower case (in any case they are the same address).
    static QString cleanedAddress(const QString& typed);
    // Why a typed address makes no web app; empty when it does (or nothing is typed yet).
    static QString addressProblem(const QString& typed);
    // Enables the create button for a name of three characters or more and a web address, and
    // says why an address is refused.
    void controlTextDidChange();
    Q_INVOKABLE void makeWebApp(QObject* sender);
    Q_INVOKABLE void close(QObject* sender);

    QLineEdit* nameTextField() const { return m_name; }
    QLineEdit* urlTextField() const { return m_url; }
    EditorIconImageView* iconImageView() const { return m_icon; }
    QPushButton* createButton() const { return m_create; }
    QLabel* addressMessage() const { return m_addressMessage; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    QPointer<QObject> m_viewcontroller;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QLabel* m_addressMessage = nullptr;
    EditorIconImageView* m_icon = nullptr;
    QPushButton* m_create = nullptr;
};
