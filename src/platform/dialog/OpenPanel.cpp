#include "platform/dialog/OpenPanel.h"

#include "platform/window/Display.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

namespace platform {

namespace {

struct TestHook {
    OpenPanel::Responder responder;
    QList<OpenPanelRecord> records;
};

TestHook& testHook()
{
    static TestHook hook;
    return hook;
}


// The dialog's files under the names the panel gives them, folders first, then by that name.
class DisplayNameModel : public QSortFilterProxyModel {
public:
    DisplayNameModel(std::function<QString(const QString&)> name, QObject* parent)
        : QSortFilterProxyModel(parent)
        , m_name(std::move(name))
    {
        setSortLocaleAware(true);
        setSortCaseSensitivity(Qt::CaseInsensitive);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 0) {
            const QString shown = shownName(mapToSource(index));
            if (!shown.isEmpty())
                return shown;
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && left.column() == 0 && files->isDir(left) != files->isDir(right))
            return files->isDir(left);
        if (left.column() == 0) {
            const QString a = shownName(left), b = shownName(right);
            const QString l = a.isEmpty() ? left.data().toString() : a;
            const QString r = b.isEmpty() ? right.data().toString() : b;
            return QString::localeAwareCompare(l, r) < 0;
        }
        return QSortFilterProxyModel::lessThan(left, right);
    }

private:
    QString shownName(const QModelIndex& source) const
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
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    m_urls.clear();

    if (testHook().responder || isHeadless()) {
        OpenPanelRecord record{ title,         message, prompt, directoryURL, canChooseFiles, canChooseDirectories,
                                allowsMultipleSelection, {}, allowedFileTypes, displayName };
        if (testHook().responder) {
            record.answer = testHook().responder(*this);
        } else {
            qWarning("Open panel \"%s\" cancelled without a display; set a test responder", qUtf8Printable(message));
        }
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
        files->setWindowFlags(Qt::Widget);
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setFileMode(fileMode(*this));
        if (files->fileMode() == QFileDialog::Directory)
            files->setOption(QFileDialog::ShowDirsOnly);
        if (!prompt.isEmpty())
            files->setLabelText(QFileDialog::Accept, prompt);
        if (directoryURL.isValid())
            files->setDirectoryUrl(directoryURL);
        if (!allowedFileTypes.isEmpty())
            files->setNameFilter(allowedFileTypes.join(QLatin1Char(' ')));
        if (displayName) {
            auto* names = new DisplayNameModel(displayName, files);
            files->setProxyModel(names);
            names->sort(0);
        }
        layout->addWidget(files);
        QObject::connect(files, &QDialog::accepted, &outer, &QDialog::accept);
        QObject::connect(files, &QDialog::rejected, &outer, &QDialog::reject);
        if (outer.exec() == QDialog::Accepted) {
            for (const QUrl& url : files->selectedUrls())
                if (url.isLocalFile())
                    m_urls << url;
        }
    }

    if (m_urls.isEmpty())
        return std::nullopt;
    return m_urls.first();
}

void OpenPanel::setTestResponder(Responder responder)
{
    testHook().responder = std::move(responder);
    if (!testHook().responder)
        testHook().records.clear();
}

QList<OpenPanelRecord> OpenPanel::recordedPanels()
{
    return testHook().records;
}

} // namespace platform
