#pragma once
// One app in the grid: its icon with its title below, the title as plain text.
#include "platform/collectionview/CollectionViewItem.h"

class QLabel;
class App;

class AppCollectionViewItem : public platform::CollectionViewItem {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("AppCollectionViewItem");

    explicit AppCollectionViewItem(QWidget* parent = nullptr);

    // Shows the app's icon and title; `showTitle` false leaves only the icon.
    void configure(App* app, double fontSize, bool showTitle);
    App* app() const { return m_app; }
    QString shownTitle() const;
    void setTitleColor(const QColor& color);

    void setSelected(bool selected) override;

protected:
    void prepareForReuse() override;

private:
    App* m_app = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
};
