#pragma once
// The window controller of a collection window: it makes a MainWindow, turns the document's
// display name into the window title and lets go of the bindings inside its window when it
// goes.
#include "platform/window/WindowController.h"

class MainWindowController : public platform::WindowController {
    Q_OBJECT
public:
    // The storyboard scene that makes a collection window's controller (registered by the
    // program with its content view controller).
    static inline const QString SceneIdentifier = QStringLiteral("Document Window Controller");

    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    // ".mavulibrary" removed wherever it stands, then ".mavuxmllibrary" replaced by " (XML)";
    // exact and case-sensitive.
    static QString titleForDocumentDisplayName(const QString& displayName);
    QString windowTitleForDocumentDisplayName(const QString& displayName) override;

protected:
    void loadWindow() override;
};
