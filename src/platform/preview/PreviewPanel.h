#pragma once
// The program's single floating preview window: it shows the item its data source hands it, a
// URL: a web address (drawn by the web preview provider when one is installed, as plain text
// until then), a desktop entry (icon, name and command), a picture, the start of a text file,
// a folder's entries, or the facts of any other file (kind, size, dates).
//
// The panel is made on first use (`shared`) and kept; `sharedPreviewPanelExists` asks without
// making it. A controller takes the panel over (`beginPreviewPanelControl` of its data source)
// when it orders it front, and gives it up when it is ordered out.
// Main thread only.
#include "platform/window/Window.h"

#include <QPointer>
#include <QUrl>
#include <functional>

class QLabel;
class QScrollArea;

namespace platform {

class PreviewPanel;

class PreviewPanelDataSource {
public:
    virtual ~PreviewPanelDataSource() = default;
    virtual int numberOfPreviewItems(PreviewPanel* panel) = 0;
    virtual QUrl previewItemAtIndex(PreviewPanel* panel, int index) = 0;
    // A title shown with a web address (an empty one: none).
    virtual QString previewItemTitleAtIndex(PreviewPanel*, int) { return QString(); }
};

class PreviewPanel : public Window {
    Q_OBJECT
public:
    // Draws a web address; installed by the browser module when it loads.
    using WebPreviewFactory = std::function<QWidget*(const QUrl& url, QWidget* parent)>;

    static PreviewPanel* shared();
    static bool sharedPreviewPanelExists();
    static void setWebPreviewFactory(WebPreviewFactory factory);

    PreviewPanelDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PreviewPanelDataSource* source) { m_dataSource = source; }
    bool canHide() const { return m_canHide; }
    void setCanHide(bool on) { m_canHide = on; }
    // The item shown now (empty before the first reload).
    QUrl currentItem() const { return m_item; }
    // What the panel shows for the current item: "web", "application", "image", "text",
    // "folder", "file" or "missing".
    QString currentKind() const { return m_kind; }
    // Asks the data source again and shows its item.
    void reloadData();

Q_SIGNALS:
    void closed();

protected:
    explicit PreviewPanel(QWidget* parent = nullptr);
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showItem(const QUrl& url, const QString& title);
    QWidget* webView(const QUrl& url, const QString& title);
    QWidget* fileView(const QString& path);

    PreviewPanelDataSource* m_dataSource = nullptr;
    bool m_canHide = true;
    QUrl m_item;
    QString m_kind;
    QPointer<QWidget> m_content;
};

} // namespace platform
