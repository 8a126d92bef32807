#include "platform/net/WebFetch.h"

#include "platform/core/Dispatch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace platform {

namespace {

QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* shared = new QNetworkAccessManager;
    return *shared;
}

bool isWebURL(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

void fetchFromWeb(const QUrl& url, const WebFetchLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done)
{
    const bool weak = context != nullptr;
    QPointer<QObject> guard(context);
    auto finish = [weak, guard, done = std::move(done)](const std::optional<QByteArray>& body) {
        if (weak && !guard)
            return;
        done(body);
    };
    if (!isWebURL(url)) {
        Dispatch::mainAsync([finish] { finish({}); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager().get(request);
    auto tooLarge = std::make_shared<bool>(false);
    auto checkSize = [reply, tooLarge, max = limits.maxBytes](qint64 received) {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > max || (declared.isValid() && declared.toLongLong() > max)) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    const uint64_t timeout = Dispatch::mainAfter(limits.timeoutSeconds, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, timeout, finish] {
        Dispatch::cancel(timeout);
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            finish({});
            return;
        }
        finish(std::optional<QByteArray>(reply->readAll()));
    });
}

} // namespace platform
