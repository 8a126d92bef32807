// The network module: reads from the web with Qt Network, which, with the Kerberos and proxy
// libraries it pulls in, is loaded only when the program first reads from the web.
#include "platform/net/module/NetModule.h"

#include "platform/core/Dispatch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// One access manager is created on the first request and kept for the rest of the process; every
// request shares it.
QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* shared = new QNetworkAccessManager;
    return *shared;
}

} // namespace

extern "C" void mavu_net_fetch(const QUrl& url, const platform::WebFetchLimits& limits,
                               std::function<void(const std::optional<QByteArray>&)> finish)
{
    namespace Dispatch = platform::Dispatch;
    QNetworkRequest request(url);
    // Redirects are followed unless they step down from https to http, with at most 5 hops.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = manager().get(request);
    // This flag is shared by the size checks and the finished handler, so an abort for size is
    // reported as a failure.
    auto tooLarge = std::make_shared<bool>(false);
    auto checkSize = [reply, tooLarge, max = limits.maxBytes](qint64 received) {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // metaDataChanged calls this with 0, so a declared Content-Length over the limit aborts
        // before any body arrives. With 1 MiB allowed, a declared 2,000,000 aborts at once.
        // downloadProgress catches bodies that state no length or a false one.
        if (received > max || (declared.isValid() && declared.toLongLong() > max)) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    // The timer is tied to the reply and only aborts it; the abort emits finished, which then
    // reports the failure.
    const uint64_t timeout = Dispatch::mainAfter(limits.timeoutSeconds, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, timeout, finish] {
        Dispatch::cancel(timeout);
        // deleteLater keeps the reply readable for the rest of this handler.
        reply->deleteLater();
        // A missing status reads as 0 and fails, as does any non-2xx code such as 304.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            finish({});
            return;
        }
        finish(std::optional<QByteArray>(reply->readAll()));
    });
}
