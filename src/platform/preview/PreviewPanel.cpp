/*
 * Builds the single floating preview window and, for each item, one content widget. reloadData
 * takes the data source's first item and passes it to showItem, which deletes the previous
 * content, adds the new widget to the central layout and records its kind in m_kind. Web addresses
 * go to the installed web factory or to a text fallback. Everything else goes to fileView, which
 * tries, in order, a missing item, a folder, a desktop entry, an image, a text file, and finally a
 * generic facts view. The panel and the web factory are process-wide statics reached through
 * sharedPanel and webFactory.
 */
#include "platform/preview/PreviewPanel.h"

#include "platform/desktop/DesktopEntry.h"
#include "platform/graphics/IconTheme.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace platform {

namespace {

// A text preview shows only the first 64 KiB of the file.
constexpr qint64 textPreviewBytes = 64 * 1024;
// A folder list is cut to its first 200 entries.
constexpr int folderPreviewEntries = 200;
constexpr int iconPixels = 128;

QPointer<PreviewPanel>& sharedPanel()
{
    // QPointer turns null when the panel is destroyed, so shared() then makes a new one.
    static QPointer<PreviewPanel> panel;
    return panel;
}

// The factory is empty until setWebPreviewFactory is called, and webView falls back to plain
// labels while it is empty.
PreviewPanel::WebPreviewFactory& webFactory()
{
    static PreviewPanel::WebPreviewFactory factory;
    return factory;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // names and paths come from outside
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* pictureLabel(const QImage& image, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

// Builds one line each for the name, type description, size, modification time and absolute path.
// The size line appears only for regular files, so folders get none.
QString facts(const QFileInfo& info)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    QStringList lines;
    lines << info.fileName();
    lines << type.comment();
    if (info.isFile())
        lines << QLocale().formattedDataSize(info.size());
    lines << QStringLiteral("Modified: ") + QLocale().toString(info.lastModified(), QLocale::LongFormat);
    lines << info.absoluteFilePath();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

PreviewPanel::PreviewPanel(QWidget* parent)
    : Window(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("previewPanel"));
    setWindowTitle(QStringLiteral("Preview"));
    setMenuBarVisible(false);
    setLevel(FloatingLevel + 1); // in front of floating windows, also the one it previews for
    resize(520, 560);
    setCentralWidget(new QWidget);
    // The layout is parented to the central widget; showItem reaches it through
    // centralWidget()->layout() to add each content widget.
    new QVBoxLayout(centralWidget());
}

PreviewPanel* PreviewPanel::shared()
{
    // The panel is created without a parent, so it lives until it is destroyed explicitly.
    if (!sharedPanel())
        sharedPanel() = new PreviewPanel;
    return sharedPanel();
}

bool PreviewPanel::sharedPreviewPanelExists()
{
    return !sharedPanel().isNull();
}

void PreviewPanel::setWebPreviewFactory(WebPreviewFactory factory)
{
    webFactory() = std::move(factory);
}

void PreviewPanel::reloadData()
{
    // With no data source or no items, the current content stays. Only index 0 is ever shown.
    if (!m_dataSource || m_dataSource->numberOfPreviewItems(this) < 1)
        return;
    showItem(m_dataSource->previewItemAtIndex(this, 0), m_dataSource->previewItemTitleAtIndex(this, 0));
}

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape and Space both order the panel out; every other key goes to Window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        orderOut(nullptr);
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

void PreviewPanel::hideEvent(QHideEvent* event)
{
    Window::hideEvent(event);
    // A hide while isChangingFlags() reports true emits no closed().
    if (!isChangingFlags())
        Q_EMIT closed();
}

void PreviewPanel::showItem(const QUrl& url, const QString& title)
{
    m_item = url;
    // The QPointer is null if the content is already gone, and deleting null does nothing.
    delete m_content.data();
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
        m_kind = QStringLiteral("web");
        m_content = webView(url, title);
    } else {
        m_content = fileView(url.toLocalFile());
    }
    centralWidget()->layout()->addWidget(m_content);
    setWindowTitle(title.isEmpty() ? (url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString()) : title);
}

QWidget* PreviewPanel::webView(const QUrl& url, const QString& title)
{
    if (webFactory()) {
        // A factory that returns null also falls through to the text fallback.
        if (QWidget* view = webFactory()(url, centralWidget()))
            return view;
    }
    auto* box = new QWidget(centralWidget());
    auto* column = new QVBoxLayout(box);
    if (!title.isEmpty()) {
        QLabel* heading = plainLabel(title, box);
        QFont font = heading->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        font.setBold(true);
        heading->setFont(font);
        column->addWidget(heading);
    }
    column->addWidget(plainLabel(url.toString(), box));
    column->addStretch();
    return box;
}

QWidget* PreviewPanel::fileView(const QString& path)
{
    auto* box = new QWidget(centralWidget());
    auto* column = new QVBoxLayout(box);
    const QFileInfo info(path);
    // An empty path shows "Nothing to preview", and a path that does not exist shows the path
    // itself.
    if (path.isEmpty() || !info.exists()) {
        m_kind = QStringLiteral("missing");
        column->addWidget(plainLabel(path.isEmpty() ? QStringLiteral("Nothing to preview") : path, box));
        column->addStretch();
        return box;
    }
    if (info.isDir()) {
        m_kind = QStringLiteral("folder");
        column->addWidget(plainLabel(facts(info), box));
        auto* list = new QPlainTextEdit(box);
        list->setReadOnly(true);
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::IgnoreCase);
        list->setPlainText(entries.mid(0, folderPreviewEntries).join(QLatin1Char('\n')));
        column->addWidget(list, 1);
        return box;
    }
    if (path.endsWith(QLatin1String(".desktop"))) {
        // A .desktop file that fails to parse falls through to the MIME type checks below.
        if (const std::optional<DesktopEntry> entry = DesktopEntry::read(path)) {
            m_kind = QStringLiteral("application");
            const Image icon = IconTheme::icon(entry->icon);
            if (!icon.isNull())
                column->addWidget(pictureLabel(icon.toQImage(QSize(iconPixels, iconPixels)), box));
            QLabel* name = plainLabel(entry->name, box);
            name->setAlignment(Qt::AlignCenter);
            column->addWidget(name);
            QLabel* command = plainLabel(entry->exec, box);
            command->setAlignment(Qt::AlignCenter);
            column->addWidget(command);
            column->addWidget(plainLabel(facts(info), box));
            column->addStretch();
            return box;
        }
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.name().startsWith(QLatin1String("image/"))) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Only images of at most 64Mi pixels are scaled to fit 480x440, and boundedTo keeps them
        // from being enlarged. 4000x3000 becomes 480x360, while 100x50 stays 100x50. Larger
        // images, or images of unknown size, are read at full size.
        if (size.isValid() && size.width() * qint64(size.height()) <= 64LL * 1024 * 1024)
            reader.setScaledSize(size.scaled(QSize(480, 440), Qt::KeepAspectRatio).boundedTo(size));
        const QImage image = reader.read();
        // An image that cannot be decoded falls through to the text and generic views.
        if (!image.isNull()) {
            m_kind = QStringLiteral("image");
            column->addWidget(pictureLabel(image, box), 1);
            column->addWidget(plainLabel(facts(info), box));
            return box;
        }
    }
    // inherits() also matches subtypes of text/plain.
    if (type.inherits(QStringLiteral("text/plain"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            m_kind = QStringLiteral("text");
            auto* text = new QPlainTextEdit(box);
            text->setReadOnly(true);
            text->setPlainText(QString::fromUtf8(file.read(textPreviewBytes)));
            column->addWidget(text, 1);
            return box;
        }
    }
    // This is also reached for unreadable text files and any type not handled above.
    m_kind = QStringLiteral("file");
    column->addWidget(plainLabel(facts(info), box));
    column->addStretch();
    return box;
}

} // namespace platform
