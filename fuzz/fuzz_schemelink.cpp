// Links of the own scheme arrive from web pages and other programs.
#include "shell/SchemeLink.h"

#include <QUrl>
#include <cstddef>
#include <cstdint>

// Only an input that parses as a scheme link goes on to the decoders and address builders. Every
// result is thrown away, so a run can fail only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto link = shell::parseSchemeLink(text);
    if (!link)
        return 0;
    (void)shell::isWebAddress(text);
    // The same value is tried both as a web-app record and as Base64 text, because either decoder
    // may accept what the other refuses. Only the icon name or the decoded name comes from the
    // input; the service addresses are fixed.
    if (const auto record = shell::decodeWebAppRecord(link->value)) {
        (void)shell::isWebAddress(record->url);
        (void)shell::iconServiceURL(QUrl(QStringLiteral("https://icons.example/")), QStringLiteral("w"), record->iconName);
    }
    if (const auto name = shell::decodeBase64Text(link->value))
        (void)shell::iconServiceURL(QUrl(QStringLiteral("https://icons.example/")), QStringLiteral("c"), *name);
    // Both video builders get the same reference, and each takes its own ID out of it.
    if (link->videoReference) {
        (void)shell::youTubeVideoAddress(QUrl(QStringLiteral("https://www.youtube.com/")), link->action,
                                         shell::youTubeVideoID(*link->videoReference));
        (void)shell::vimeoVideoAddress(QUrl(QStringLiteral("https://vimeo.com/")),
                                       QUrl(QStringLiteral("https://player.vimeo.com/")), link->action,
                                       shell::vimeoVideoID(*link->videoReference, QStringLiteral("vimeo.com")));
    }
    return 0;
}
