#pragma once
// The app editor of a collection window's side bar: the selected app's name, path, dates,
// icon, rating, counts and tags, with renaming, name and icon resets, a custom icon, the rating,
// the tags token field and the website and support link popovers. Every edit goes to the
// collection's undo manager under its own name. Without an app the editor is empty and takes
// no edit.
//
// Files: EditorViewController.cpp (fields, filling, theme, keys),
//        EditorViewController_Edits.cpp (name, icon, rating, links),
//        EditorViewController_Tags.cpp (the token field's tags).
#include "platform/controls/TokenField.h"
#include "platform/core/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/window/ViewController.h"

#include <QPointer>
#include <optional>

class App;
class AppRatingControl;
class EditorIconImageView;
class EditorView;
class QLabel;
class QLineEdit;
class QPushButton;
class Tag;
class TagsTokenField;
class ViewController;
namespace platform {
class ManagedObjectContext;
class UndoManager;
}

class EditorViewController : public platform::ViewController, public platform::TokenFieldDelegate {
    Q_OBJECT
public:
    explicit EditorViewController(QObject* parent = nullptr);
    ~EditorViewController() override;

    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);
    platform::ManagedObjectContext* managedObjectContext() const;
    void setManagedObjectContext(platform::ManagedObjectContext* context);
    // Assigning ends the running edit for the previous app, then refills the controls once the
    // view is loaded.
    App* app() const;
    void setApp(App* app);

    // Sets `app` to the grid's selected app (after the current pass) while the side bar is open.
    void followSelection();

    // Fills the controls from `app`; with no app they are emptied and disabled.
    void configureEditor();
    void configureViewWithDarkTheme(bool dark);
    std::optional<bool> darkTheme() const { return m_darkTheme; }
    int configureCount() const { return m_configureCount; }

    // --- edits
    // The name field's editing ended: a changed name renames, an empty one resets the name.
    void nameEditingDidEnd();
    Q_INVOKABLE void resetAppName(QObject* sender);
    Q_INVOKABLE void resetAppIcon(QObject* sender);
    // The icon well's picture, stretched to 256 x 256 and stored as PNG; no picture clears it.
    Q_INVOKABLE void setCustomAppIcon(QObject* sender);
    void setCustomIcon(const platform::Image& image);
    Q_INVOKABLE void rateApp(QObject* sender);
    void rate(int value);
    Q_INVOKABLE void openWebsitePopover(QObject* sender);
    Q_INVOKABLE void openSupportPopover(QObject* sender);

    // --- tags (the token field's delegate, in terms of tags)
    Tag* tagForEditingString(const QString& text);
    QList<Tag*> tagsToAdd(const QList<Tag*>& proposed);
    QString editingStringForTag(Tag* tag);
    std::optional<QStringList> completionsForSubstring(const QString& substring) const;
    // Detaches the app's tags missing from `shown`, in one undo step.
    void tokenEditingDidEnd(const QList<Tag*>& shown);
    bool tagsAreEditable() const;

    // --- controls
    EditorView* editorView() const;
    QLineEdit* appNameTextField() const { return m_name; }
    QLabel* appPathTextField() const { return m_path; }
    QLabel* dateAddedTextField() const { return m_added; }
    QLabel* dateModifiedTextField() const { return m_modified; }
    EditorIconImageView* iconImageView() const { return m_icon; }
    AppRatingControl* appRating() const { return m_rating; }
    TagsTokenField* tokenField() const { return m_tokenField; }
    QLabel* categoriesCountLabel() const { return m_categoriesCount; }
    QLabel* tagsCountLabel() const { return m_tagsCount; }
    QLabel* launchCountLabel() const { return m_launchCount; }
    QPushButton* resetAppNameButton() const { return m_resetName; }
    QPushButton* resetAppIconButton() const { return m_resetIcon; }

    // TokenFieldDelegate
    QVariant representedObjectForEditingString(platform::TokenField*, const QString& text) override;
    QVariantList shouldAddObjects(platform::TokenField*, const QVariantList& objects, int index) override;
    QString displayStringForRepresentedObject(platform::TokenField*, const QVariant& object) override;
    QString editingStringForRepresentedObject(platform::TokenField*, const QVariant& object) override;
    std::optional<QStringList> completionsForSubstring(platform::TokenField*, const QString& substring) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::UndoManager* undoManager() const;
    void setActionName(const QString& name);
    void finishEditing();
    void focusGrid();
    void fitTokenField();
    void keyReleased(QKeyEvent* event);
    void clearControls();
    void fillControls();
    void openLinksPopover(bool website);
    static QList<Tag*> tagsOf(const QVariantList& objects);

    QPointer<QObject> m_viewcontroller;
    QPointer<platform::ManagedObjectContext> m_context;
    QPointer<App> m_app;
    int m_configureCount = 0;
    std::optional<bool> m_darkTheme;
    double m_pathAlpha = 0.6; // the path is a detail: faded, as far as it still reads
    bool m_finishing = false;
    bool m_followPending = false;
    std::optional<platform::NotificationCenter::Token> m_contextObserver;

    QPointer<EditorView> m_root;
    QLineEdit* m_name = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_added = nullptr;
    QLabel* m_modified = nullptr;
    EditorIconImageView* m_icon = nullptr;
    AppRatingControl* m_rating = nullptr;
    TagsTokenField* m_tokenField = nullptr;
    QWidget* m_tokenFieldEnclosedView = nullptr;
    class QScrollArea* m_tokenScroller = nullptr;
    QLabel* m_categoriesCount = nullptr;
    QLabel* m_tagsCount = nullptr;
    QLabel* m_launchCount = nullptr;
    QPushButton* m_resetName = nullptr;
    QPushButton* m_resetIcon = nullptr;
    QPushButton* m_website = nullptr;
    QPushButton* m_support = nullptr;
    platform::Image m_resetButtonImage;
};
