// The category commands of a collection window: switching (menu, Next and Previous), creating
// and renaming a category by editing the category label in place, deleting the current
// category after a confirmation, converting it between classic and special, and the fade of
// the category label and icon after such changes.
#include "collection/ViewController.h"

#include "collection/CategoryLabelTextField.h"
#include "grid/AppCollectionView.h"
#include "kit/TemplateImageView.h"
#include "kit/Utility.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/dialog/Alert.h"
#include "platform/window/Animator.h"
#include "platform/core/Dispatch.h"
#include "platform/menu/Menu.h"
#include "platform/dialog/Toasts.h"

namespace {

constexpr int CategoryTagBase = 600;
constexpr int NextTag = 500;
constexpr int PreviousTag = 501;
const QString UntitledCategory = QStringLiteral("Untitled Category");
// Names the pending fade of the label: a new fade replaces it, so a label lit by the latest
// change stays lit for that change's full delay.
const char* const FadeTokenName = "categoryLabelFade";

} // namespace

// --- switching

void ViewController::switchToCategoryWithId(int index)
{
    if (!m_categories || index < 0 || index >= m_categories->size())
        return;
    Category* category = m_categories->at(index);
    saveDefaultCategory(category);
    if (m_appCollectionView && m_appCollectionView->isSearching())
        cancelSearchWithReload(false);
    setCurrentCategory(category);
    refreshAppsForCategory(category);
    m_displayDeleteAlertDialog = true;
    animateCategoryLabelWithDelay(4.0);
}

void ViewController::selectCategory(QObject* sender)
{
    if (!m_document || m_document->importInProgress())
        return;
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    switchToCategoryWithId(qMax(0, item->tag() - CategoryTagBase));
}

void ViewController::navigateIntoCategories(QObject* sender)
{
    if (!m_document || m_document->importInProgress())
        return;
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    const int tag = item->tag();

    // With the side bar open the person is going through the apps, not the categories.
    if (!isSidebarCollapsed()) {
        if (m_appCollectionView && (tag == NextTag || tag == PreviousTag))
            m_appCollectionView->selectNextAppWithReverse(tag == PreviousTag, false);
        return;
    }

    Category* current = currentCategory();
    if (!current || !m_categories)
        return;
    const int i = int(m_categories->indexOf(current));
    if (i < 0)
        return;
    int classic = 0;
    for (Category* category : *m_categories)
        classic += category && !category->special() ? 1 : 0;

    // Previous and Next go round the classic categories; from a special category Previous goes
    // to the last classic one and Next to the first category. Without classic categories the
    // target is outside the list and the switch ignores it.
    int target = 0;
    if (tag == PreviousTag)
        target = (i == 0 || i >= classic) ? classic - 1 : i - 1;
    else if (tag == NextTag)
        target = (i + 1 > classic - 1) ? 0 : i + 1;
    switchToCategoryWithId(target);
}

// --- creating and renaming by editing the label

namespace {

void beginEditing(CategoryLabelTextField* label, MainWindow* window)
{
    platform::setAlphaValue(label, 1.0);
    label->setReadOnly(false);
    if (window)
        window->makeFirstResponder(label);
    else
        label->setFocus(Qt::OtherFocusReason);
}

} // namespace

void ViewController::createCategory(QObject*)
{
    m_renamingCategory = false;
    CategoryLabelTextField* label = m_categoryLabel;
    if (!label)
        return;
    beginEditing(label, theWindow());
    label->setText(UntitledCategory);
    label->selectAll();
}

void ViewController::renameCategory(QObject*)
{
    m_renamingCategory = true;
    CategoryLabelTextField* label = m_categoryLabel;
    if (!label)
        return;
    beginEditing(label, theWindow());
    Category* category = currentCategory();
    if (category && category->special()) {
        // Typing replaces the name and keeps the "@" that keeps the category special.
        const QString name = category->name();
        label->setText(QLatin1Char('@') + name);
        label->setSelection(1, int(name.size()));
    } else {
        label->selectAll();
    }
}

void ViewController::controlTextDidEndEditing(QObject* object)
{
    auto* label = qobject_cast<CategoryLabelTextField*>(object);
    if (!label)
        return;
    const QString text = label->text();
    const QString name = text.startsWith(QLatin1Char('@')) ? text.mid(1) : text;

    int existing = -1;
    if (m_categories) {
        for (int i = 0; i < m_categories->size() && existing < 0; ++i)
            if (Category* category = m_categories->at(i); category && category->name() == name)
                existing = i;
    }

    // Renaming may keep the name and only add or drop the "@": that changes the type.
    Category* current = currentCategory();
    const bool typeChangeOnly = m_renamingCategory && existing >= 0 && current
                                && m_categories->at(existing) == current
                                && text.startsWith(QLatin1Char('@')) != current->special();
    if (typeChangeOnly)
        existing = -1;

    if (name.isEmpty() || name == UntitledCategory) {
        configureCategoriesViews(); // dropped: the label shows the current category again
    } else if (existing >= 0) {
        platform::Toasts::shared().send(QStringLiteral("Category %1 already exists.").arg(name),
                                        QStringLiteral("Category Already Exist"),
                                        platform::ToastIcon(platform::ToastIcon::Failure));
        switchToCategoryWithId(existing);
    } else {
        Category* category = nullptr;
        if (m_renamingCategory) {
            renameCategoryWith(text);
            category = currentCategory();
        } else {
            category = newCategory(text);
        }
        saveDefaultCategory(category);
        fetchCategories(); // makes it current and rebuilds the menus
    }
    m_renamingCategory = false;
    animateCategoryLabelWithDelay(0.3);
}

bool ViewController::control(QObject* control, QObject*, const QString& doCommandBySelector)
{
    if (!control || control != m_categoryLabel || doCommandBySelector != QLatin1String("cancelOperation"))
        return false;
    m_renamingCategory = false;
    configureCategoriesViews();
    return true;
}

// --- deleting and converting

void ViewController::removeCategory(QObject*)
{
    Category* category = currentCategory();
    if (!category || category->name().isEmpty())
        return;
    const QString name = category->name();
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Critical);
    alert.setMessageText(QStringLiteral("Are you sure you want to delete the category?"));
    alert.setInformativeText(
        QStringLiteral("All applications that are only associated with this category will remain without category."));
    alert.addButton(QStringLiteral("Remove \"%1\"").arg(name));
    alert.addButton(QStringLiteral("Cancel"));
    if (alert.runModal() != platform::Alert::FirstButtonReturn)
        return;
    deleteCurrentCategory();
    platform::Toasts::shared().send(QStringLiteral("Category \"%1\" deleted!").arg(name),
                                    QStringLiteral("Delete Category"),
                                    platform::ToastIcon(platform::ToastIcon::Completed));
}

void ViewController::toggleTypeOfCurrentCategory(QObject*)
{
    Category* category = currentCategory();
    if (!category)
        return;
    setUndoActionName(QStringLiteral("CategoryTypeChanged"));
    category->setSpecial(!category->special());
    // The fetch restores the remembered category; remembering this one keeps it in view as it
    // moves to the other group.
    saveDefaultCategory(category);
    fetchCategories();
}

// --- the label's fade

void ViewController::cancelCategoryLabelFade()
{
    delete findChild<QObject*>(QLatin1String(FadeTokenName), Qt::FindDirectChildrenOnly);
}

void ViewController::animateCategoryLabelWithDelay(double delay)
{
    QWidget* label = m_categoryLabel;
    QWidget* icon = m_categoryIcon;
    if (label)
        platform::setAlphaValue(label, 1.0);
    if (icon)
        platform::setAlphaValue(icon, 1.0);

    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    const double resting = searching ? 0.9 : (Utility::shared().isDarkTheme() ? 0.25 : 0.5);
    const double labelResting = searching ? 1.0 : categoryLabelAlphaValue();

    cancelCategoryLabelFade();
    auto* token = new QObject(this);
    token->setObjectName(QLatin1String(FadeTokenName));
    QPointer<QWidget> labelGuard = label;
    QPointer<QWidget> iconGuard = icon;
    platform::Dispatch::mainAfter(delay, token, [token, labelGuard, iconGuard, resting, labelResting] {
        if (iconGuard)
            platform::Animator::animateAlpha(iconGuard, resting, platform::Animator::defaultDuration);
        platform::Dispatch::mainAfter(0.1, token, [token, labelGuard, labelResting] {
            if (labelGuard)
                platform::Animator::animateAlpha(labelGuard, labelResting, platform::Animator::defaultDuration);
            token->deleteLater();
        });
    });
}
