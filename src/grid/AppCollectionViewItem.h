#pragma once
// One app in the grid: its icon with its title below, the title as plain text.
#include "platform/collectionview/CollectionViewItem.h"

#include <QImage>
#include <functional>

class QAbstractButton;
class QLabel;
class App;

class AppCollectionViewItem : public platform::CollectionViewItem {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("AppCollectionViewItem");

    // The badge at the icon's corner.
    enum class Badge { None, WebApp, MenuBarApp };

    explicit AppCollectionViewItem(QWidget* parent = nullptr);

    // Shows the app's icon and title; `showTitle` false leaves only the icon.
    void configure(App* app, double fontSize, bool showTitle);
    App* app() const { return m_app; }
    QString shownTitle() const;
    void setTitleColor(const QColor& color);
    // Shows a running application: its icon, its name ("Untitled" without one) and, for an
    // application without windows of its own, the menu-bar badge. Availability is kept.
    void configureRunningApp(const QImage& icon, const QString& name, bool menuBarApp, double fontSize, bool showTitle);
    Badge badge() const { return m_badge; }
    bool available() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }

    // The delete button: shown in edit mode, its click runs the action the data source gave.
    QAbstractButton* deleteBtn() const { return nullptr; }
    bool isDeleteButtonShown() const { return m_deleteButtonShown; }
    void setDeleteButtonShown(bool shown) { m_deleteButtonShown = shown; }
    void setCompletelyRemove(bool on) { m_completelyRemove = on; }
    void setDeleteAction(std::function<void()> action) { m_deleteAction = std::move(action); }
    void launchAnimation() {}

    void setSelected(bool selected) override;

protected:
    void prepareForReuse() override;

private:
    App* m_app = nullptr;
    Badge m_badge = Badge::None;
    bool m_available = true;
    bool m_deleteButtonShown = false;
    bool m_completelyRemove = false;
    std::function<void()> m_deleteAction;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
};
