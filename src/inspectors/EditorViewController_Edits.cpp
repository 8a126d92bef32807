// The editor's edits of its app: name, name and icon resets, custom icon, rating, link popovers.
#include "inspectors/EditorViewController.h"

#include "collection/ViewController.h"
#include "inspectors/AppRatingControl.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/EditorView.h"
#include "inspectors/LinksEditorViewController.h"
#include "kit/ImageExtensions.h"
#include "kit/TextExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

// Names the undo step that the following model change records. Without an undo manager the change
// still applies, just without a name.
void EditorViewController::setActionName(const QString& name)
{
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(name);
}

// Compares the trimmed field text with the title, so surrounding spaces alone never rename.
// Unchanged text returns before any undo step, refresh or focus change. A non-empty name goes
// through the collection's controller when there is one. Otherwise the step is named and the title
// set directly. Text emptied to nothing falls back to the name derived from the app's path.
void EditorViewController::nameEditingDidEnd()
{
    App* app = this->app();
    if (!app || !m_name)
        return;
    const QString name = m_name->text().trimmed();
    if (name == app->title())
        return;
    if (!name.isEmpty()) {
        if (::ViewController* owner = viewcontroller())
            owner->renameApp(app, name);
        else {
            setActionName(QStringLiteral("AppRenamed"));
            app->setTitle(name);
        }
    } else {
        // An emptied field asks for the derived name. If none can be derived, the title stays as
        // it was.
        resetAppName(nullptr);
    }
    if (::ViewController* owner = viewcontroller())
        owner->refreshCollectionViewSelectedItem();
    // While the editor is finishing its edit, focus stays where it is. Otherwise it returns to the
    // grid.
    if (!m_finishing)
        focusGrid();
}

void EditorViewController::resetAppName(QObject*)
{
    App* app = this->app();
    if (!app || app->path().isEmpty())
        return;
    QString name;
    const QUrl url(app->path());
    if (app->isWebApp() && !url.host().isEmpty())
        name = kit::capitalizingFirstLetter(url.host().remove(QStringLiteral("www.")));
    else
        name = Utility::shared().nameForBundle(app->path()).value_or(QString());
    if (name.isEmpty())
        return;
    if (m_name)
        m_name->setText(name);
    app->setTitle(name);
    setActionName(QStringLiteral("AppRenamed"));
    // The owner learns the app changed before its selected grid item is redrawn.
    if (::ViewController* owner = viewcontroller()) {
        owner->updatedApp(app);
        owner->refreshCollectionViewSelectedItem();
    }
}

// Refuses web apps and apps whose file is missing, each with its own toast. Otherwise it reads the
// desktop's icon for the file and stores it as PNG in both the app and the well.
void EditorViewController::resetAppIcon(QObject*)
{
    App* app = this->app();
    if (!app)
        return;
    if (app->isWebApp()) {
        const QString title = app->title().isEmpty() ? QStringLiteral("This App") : app->title();
        platform::Toasts::shared().send(title + QStringLiteral(" is a Web App. Updating the icon is not possible."),
                                        QStringLiteral("Web App Application"), platform::ToastIcon(0));
        return;
    }
    if (app->path().isEmpty() || !QFileInfo::exists(app->path())) {
        const QString title = app->title().isEmpty() ? QStringLiteral("this App") : app->title();
        platform::Toasts::shared().send(QStringLiteral("File for \"%1\" was not found on your system.").arg(title),
                                        QStringLiteral("Application not found"), platform::ToastIcon(1));
        return;
    }
    const platform::Image image = Utility::shared().iconForFile(QUrl::fromLocalFile(app->path()));
    const QByteArray png = kit::imagePNGRepresentation(image);
    // An icon that yields no PNG leaves both the stored icon and the well untouched.
    if (png.isEmpty())
        return;
    app->setIcon(png);
    setActionName(QStringLiteral("ModifyIcon"));
    if (m_icon)
        m_icon->setImage(image);
    if (::ViewController* owner = viewcontroller()) {
        owner->updatedApp(app);
        owner->refreshCollectionViewSelectedItem();
    }
}

void EditorViewController::setCustomAppIcon(QObject*)
{
    // With no icon well there is no picture, which clears the custom icon.
    setCustomIcon(m_icon ? m_icon->image() : platform::Image());
    if (m_root)
        m_root->setFocus(Qt::OtherFocusReason);
}

void EditorViewController::setCustomIcon(const platform::Image& image)
{
    App* app = this->app();
    if (!app)
        return;
    QByteArray png;
    // A null image leaves `png` empty, and storing that clears the app's icon.
    if (!image.isNull()) {
        // Any picture, e.g. 1024 x 768, becomes 256 x 256 before encoding.
        png = kit::imagePNGRepresentation(kit::resizeImageWithWidth(image, 256, 256, true));
        // A picture that cannot be stored as PNG changes nothing.
        if (png.isEmpty())
            return;
    }
    setActionName(QStringLiteral("ModifyIcon"));
    app->setIcon(png);
    if (::ViewController* owner = viewcontroller()) {
        owner->updatedApp(app);
        owner->refreshCollectionViewSelectedItem();
    }
}

void EditorViewController::rateApp(QObject* sender)
{
    // Only a rating control as sender is read. Any other sender changes nothing.
    if (auto* control = qobject_cast<AppRatingControl*>(sender))
        rate(control->intValue());
}

void EditorViewController::rate(int value)
{
    App* app = this->app();
    if (!app)
        return;
    setActionName(QStringLiteral("AppRating"));
    // The control's int is narrowed to qint16 for the model.
    app->setRating(qint16(value));
    if (::ViewController* owner = viewcontroller())
        owner->updatedApp(app);
}

void EditorViewController::openWebsitePopover(QObject*)
{
    openLinksPopover(true);
}

void EditorViewController::openSupportPopover(QObject*)
{
    openLinksPopover(false);
}

void EditorViewController::openLinksPopover(bool website)
{
    if (!app())
        return;
    // A new links editor is built for each opening, given the app, which link it edits and the
    // collection's controller. It is then shown anchored to the matching button.
    auto* links = new LinksEditorViewController;
    links->setApp(app());
    links->setIsWebsite(website);
    links->setViewcontroller(viewcontroller());
    QWidget* anchor = website ? static_cast<QWidget*>(m_website) : static_cast<QWidget*>(m_support);
    links->showPopover(anchor);
}
