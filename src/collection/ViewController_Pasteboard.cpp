// Copying the selected app's location to the clipboard and pasting web addresses and
// applications from it.
#include "collection/ViewController.h"
#include "grid/AppPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void ViewController::copyFilePath(QObject*)
{
    const std::optional<QString> path = selectedAppPath();
    if (!path)
        return;
    auto* data = new QMimeData;
    AppPasteboard::writeCopy(*path, data); // a path without URL leaves the clipboard empty
    QGuiApplication::clipboard()->setMimeData(data);
}

void ViewController::pasteFilePath(QObject*)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (data->hasText()) {
        if (const std::optional<QUrl> url = AppPasteboard::webAddress(data->text())) {
            newWebappWith(url->host(), url->toString(QUrl::FullyEncoded));
            return;
        }
    }
    if (!data->hasUrls())
        return;
    QList<QUrl> files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url;
        else if (AppPasteboard::isWebAddress(url))
            newWebappWith(url.host(), url.toString(QUrl::FullyEncoded));
    }
    if (!files.isEmpty())
        importApps(files, -1);
}
