#pragma once
// The information panel: what the program knows of the app selected in a collection window
// (title, icon, tags, categories) and of the file behind it or behind a running application
// (kind, identifier, comment, command, categories, size and dates, from its desktop entry and
// the file system); a web app shows what the collection stores. Every refresh resets every
// value first, so nothing of a previous app stays.
#include "inspectors/InfoPanelWindowController.h"
#include "platform/graphics/Image.h"
#include "platform/window/ViewController.h"

#include <QPointer>
#include <functional>
#include <optional>

class App;
class QLabel;
class QPushButton;
class QTabWidget;
class ViewController;
namespace platform {
class TokenField;
}

class InfoPanelViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit InfoPanelViewController(QObject* parent = nullptr);

    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);
    // The selected app's path or web address, or a running application's bundle path.
    std::optional<QString> filePath() const { return m_filePath; }
    void setFilePath(const std::optional<QString>& path) { m_filePath = path; }
    // None for a running application.
    App* app() const;
    void setApp(App* app);

    // Refills every shown value from `app` and `filePath`.
    void updateAppInfos();
    int updateCount() const { return m_updates; }

    Q_INVOKABLE void revealAppInFinder(QObject* sender);
    Q_INVOKABLE void editSelectedApp(QObject* sender);

    // The shown values.
    QString appTitle() const { return m_appTitle; }
    platform::Image appIcon() const { return m_appIcon; }
    QString appKind() const { return m_appKind; }
    QString appSize() const { return m_appSize; }
    QString appPath() const { return m_appPath; }
    QString appVersion() const { return m_appVersion; }
    QString appModified() const { return m_appModified; }
    QString appCreated() const { return m_appCreated; }
    QString appCopyrigth() const { return m_appCopyrigth; }
    QString appAdded() const { return m_appAdded; }
    QString appBundleIdentifier() const { return m_appBundleIdentifier; }
    QString appStoreCategory() const { return m_appStoreCategory; }
    QString appUsageTimes() const { return m_appUsageTimes; }
    QString appLastUsed() const { return m_appLastUsed; }
    QString appComment() const { return m_appComment; }
    QString appCommand() const { return m_appCommand; }
    QString tagsHeading() const { return m_tagsHeading; }
    QStringList tagNames() const { return m_tagNames; }
    QString categoriesHeading() const { return m_categoriesHeading; }
    QString categoriesText() const { return m_categoriesText; }
    bool appDetailsEnabled() const { return m_appDetailsEnabled; }
    bool webBadgeShown() const { return m_webBadge; }
    // "<title> Informations" ("App" for no title).
    QString windowTitle() const;

Q_SIGNALS:
    void valuesChanged();

protected:
    void loadView() override;
    // The panel carries its title from its first showing on, not only from the next refill.
    void viewWillAppear() override;

private:
    void resetValues();
    void fillWebApp(App* app, const QString& address);
    void fillFile(const QString& path);
    void showValues();

    QPointer<QObject> m_viewcontroller;
    std::optional<QString> m_filePath;
    QPointer<QObject> m_app;
    int m_updates = 0;

    QString m_appTitle, m_appKind, m_appSize, m_appPath, m_appVersion, m_appModified, m_appCreated, m_appCopyrigth,
        m_appAdded, m_appBundleIdentifier, m_appStoreCategory, m_appUsageTimes, m_appLastUsed, m_appComment,
        m_appCommand, m_tagsHeading, m_categoriesHeading, m_categoriesText;
    platform::Image m_appIcon;
    QStringList m_tagNames;
    bool m_appDetailsEnabled = false;
    bool m_webBadge = false;

    QLabel* m_iconView = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<QPair<QLabel*, std::function<QString()>>> m_valueLabels;
    QLabel* m_tagsLabel = nullptr;
    platform::TokenField* m_tagsTokenField = nullptr;
    QLabel* m_categoriesLabel = nullptr;
    QLabel* m_categoriesTextField = nullptr;
    QLabel* m_appStoreBtn = nullptr;
};
