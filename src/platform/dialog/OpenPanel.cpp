/*
 * Runs an `OpenPanel` in one of three ways: through a process-wide test responder, as an immediate
 * cancel when there is no display, or as Qt's non-native `QFileDialog` embedded under a message
 * label in an application-modal dialog. The test and headless paths build an `OpenPanelRecord`,
 * trim its answer to one address when multiple selection is off, and append it to the static
 * record list. The interactive path keeps only local-file addresses. `listFilesByDisplayName`
 * installs a sorting proxy that caches a display name per path, plus a delegate that paints those
 * names in every view showing that proxy.
 */
#include "platform/dialog/OpenPanel.h"

#include "platform/window/Display.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QAbstractItemView>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

namespace platform {

namespace {

// One hook is shared by all panels; its responder and records persist until `setTestResponder`
// receives an empty function.
struct TestHook {
    OpenPanel::Responder responder;
    QList<OpenPanelRecord> records;
};

TestHook& testHook()
{
    // This is a function-local static, constructed on first use.
    static TestHook hook;
    return hook;
}


// The dialog's files in the order of the names the panel gives them, folders first.
class DisplayNameModel : public QSortFilterProxyModel {
public:
    // `name` is called lazily, at most once per path, through the cache in `shownNameOfSource`.
    DisplayNameModel(std::function<QString(const QString&)> name, QObject* parent)
        : QSortFilterProxyModel(parent)
        , m_name(std::move(name))
    {
    }

    // The name `index` (of this model) is listed by; empty for folders and files without one.
    QString shownName(const QModelIndex& index) const { return shownNameOfSource(mapToSource(index)); }

protected:
    // In column 0, folders sort before files. Otherwise each side is compared by its display name,
    // or by its file name when it has none, using locale-aware comparison. For example,
    // "x.desktop" shown as "Editor" sorts before "y.txt", which has no display name. Other columns
    // use the default comparison.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && left.column() == 0 && files->isDir(left) != files->isDir(right))
            return files->isDir(left);
        if (left.column() == 0) {
            const QString a = shownNameOfSource(left), b = shownNameOfSource(right);
            const QString l = a.isEmpty() ? left.data().toString() : a;
            const QString r = b.isEmpty() ? right.data().toString() : b;
            return QString::localeAwareCompare(l, r) < 0;
        }
        return QSortFilterProxyModel::lessThan(left, right);
    }

private:
    // The hash is mutable because const methods fill it. Entries are never removed, and empty
    // answers are cached too, so each path is asked about only once for the model's lifetime.
    // Folders and non-file-system sources get an empty name without being asked.
    QString shownNameOfSource(const QModelIndex& source) const
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || !source.isValid() || files->isDir(source))
            return {};
        const QString path = files->filePath(source);
        auto it = m_names.constFind(path);
        if (it == m_names.constEnd())
            it = m_names.insert(path, m_name(path));
        return *it;
    }

    std::function<QString(const QString&)> m_name;
    mutable QHash<QString, QString> m_names;
};

// Draws a file under its given name. The model keeps the file names: the dialog copies them
// into its name field and opens what that field says.
class DisplayNameDelegate : public QStyledItemDelegate {
public:
    DisplayNameDelegate(const DisplayNameModel* names, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_names(names)
    {
    }

protected:
    // Only the painted text changes; the model's data stays the file name, which is what the
    // dialog copies into its name field. Views of other models are left untouched.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0 || index.model() != m_names)
            return;
        const QString shown = m_names->shownName(index);
        if (!shown.isEmpty())
            option->text = shown;
    }

private:
    const DisplayNameModel* m_names;
};

// When both flags are false, the result is still a file mode.
QFileDialog::FileMode fileMode(const OpenPanel& panel)
{
    // Qt's dialog chooses either folders or files; a panel that allows both offers files.
    if (panel.canChooseDirectories && !panel.canChooseFiles)
        return QFileDialog::Directory;
    return panel.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
}

} // namespace

std::optional<QUrl> OpenPanel::runModal()
{
    // This must run on the thread that owns the application object.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Cleared first so that `urls()` never shows the result of an earlier run.
    m_urls.clear();

    // A responder takes precedence even when a display exists. Without a display and without a
    // responder, the record keeps an empty answer, which means cancelled.
    if (testHook().responder || isHeadless()) {
        OpenPanelRecord record{ title,         message, prompt, directoryURL, canChooseFiles, canChooseDirectories,
                                allowsMultipleSelection, {}, allowedFileTypes, displayName };
        if (testHook().responder) {
            record.answer = testHook().responder(*this);
        } else {
            qWarning("Open panel \"%s\" cancelled without a display; set a test responder", qUtf8Printable(message));
        }
        // For example, a responder returning three addresses to a single-selection panel is cut to
        // the first, and the record stores the trimmed list.
        if (!allowsMultipleSelection && record.answer.size() > 1)
            record.answer = record.answer.mid(0, 1);
        testHook().records << record;
        m_urls = record.answer;
    } else {
        // The file dialog sits inside a dialog of ours so that the message can stand above it.
        QDialog outer(QApplication::activeWindow());
        outer.setWindowModality(Qt::ApplicationModal);
        outer.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&outer);
        if (!message.isEmpty()) {
            auto* label = new QLabel(message, &outer);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        auto* files = new QFileDialog(&outer);
        // The `Qt::Widget` flag makes the file dialog a child widget inside `outer` instead of a
        // window of its own.
        files->setWindowFlags(Qt::Widget);
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setFileMode(fileMode(*this));
        // This check comes after `setFileMode`, because it reads the mode that `fileMode` chose.
        if (files->fileMode() == QFileDialog::Directory)
            files->setOption(QFileDialog::ShowDirsOnly);
        if (!prompt.isEmpty())
            files->setLabelText(QFileDialog::Accept, prompt);
        if (directoryURL.isValid())
            files->setDirectoryUrl(directoryURL);
        if (!allowedFileTypes.isEmpty())
            files->setNameFilter(allowedFileTypes.join(QLatin1Char(' ')));
        if (displayName)
            listFilesByDisplayName(files, displayName);
        layout->addWidget(files);
        // The embedded dialog's accept and reject end the `exec()` of `outer`.
        QObject::connect(files, &QDialog::accepted, &outer, &QDialog::accept);
        QObject::connect(files, &QDialog::rejected, &outer, &QDialog::reject);
        // `files` is still alive here as a child of the stack-allocated `outer`, so its selection
        // can be read.
        if (outer.exec() == QDialog::Accepted) {
            for (const QUrl& url : files->selectedUrls())
                if (url.isLocalFile())
                    m_urls << url;
        }
    }

    if (m_urls.isEmpty())
        return std::nullopt;
    // Only the first address is returned; `urls()` keeps all of them.
    return m_urls.first();
}

void listFilesByDisplayName(QFileDialog* dialog, std::function<QString(const QString& path)> displayName)
{
    // The proxy is parented to the dialog and is destroyed with it.
    auto* names = new DisplayNameModel(std::move(displayName), dialog);
    dialog->setProxyModel(names);
    // Sorting on column 0 enables `DisplayNameModel::lessThan` for the listing.
    names->sort(0);
    // Views are searched after `setProxyModel`, when they already show the proxy; each matching
    // view gets its own delegate, parented to that view.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        if (view->model() == names)
            view->setItemDelegate(new DisplayNameDelegate(names, view));
}

void OpenPanel::setTestResponder(Responder responder)
{
    testHook().responder = std::move(responder);
    // Only clearing the hook forgets the records; replacing one responder with another keeps the
    // earlier records.
    if (!testHook().responder)
        testHook().records.clear();
}

QList<OpenPanelRecord> OpenPanel::recordedPanels()
{
    return testHook().records;
}

} // namespace platform
