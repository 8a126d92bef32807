#include "shell/SelectionService.h"

#include "grid/AppCollectionView.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace shell {

QVariantMap writeSelectionForService(AppCollectionView* grid, const QStringList& types)
{
    QVariantMap answer;
    if (!grid)
        return answer;
    // As a Services menu would, the requestor is asked first whether it serves any of them.
    const bool served = std::any_of(
        types.begin(), types.end(), [grid](const QString& type) { return grid->validRequestorForSendType(type); });
    QMimeData data;
    if (!served || !grid->writeSelectionToPasteboard(&data, types))
        return answer;
    if (data.hasUrls()) {
        QStringList urls;
        for (const QUrl& url : data.urls())
            urls << url.toString(QUrl::FullyEncoded);
        answer.insert(QStringLiteral("text/uri-list"), urls.join(QLatin1Char('\n')));
    }
    // Not `hasText`, which counts a URL list as text too.
    if (data.hasFormat(QStringLiteral("text/plain")))
        answer.insert(QStringLiteral("text/plain"), QString::fromUtf8(data.data(QStringLiteral("text/plain"))));
    return answer;
}

} // namespace shell
