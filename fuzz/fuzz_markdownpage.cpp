// Markdown documents are outside input: their front matter and emoji short codes are parsed
// by our own code before cmark sees the body. Checks that hold for every input.
#include "rendering/EmojiShortcodes.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString unescaped = rendering::emojiUnescaped(text);
    if (!text.contains(u':'))
        check(unescaped == text);
    check(unescaped.size() < text.size() || unescaped == text);  // every emoji is shorter than its code

    const FrontMatter split = rendering::splitFrontMatter(unescaped);
    check(unescaped.endsWith(split.body));  // the body is what follows the header
    for (auto it = split.metadata.cbegin(); it != split.metadata.cend(); ++it) {
        check(!it.key().isEmpty() && it.key() == it.key().toLower());
        check(it.value() == it.value().trimmed());
    }

    // A plug-in without resource files: the page is built from the document alone.
    static MavuPlugin plugin(QStringLiteral("fuzz-no-such-plugin"));
    const auto page = rendering::renderMarkdownPage(text, QUrl::fromLocalFile(text.left(64)), plugin);
    check(page.has_value());
    const qsizetype titleEnd = page->indexOf(QStringLiteral("</title>"));
    check(titleEnd > 0);
    // Title (front matter or file name) never carries markup into the page.
    const QString head = page->left(titleEnd).mid(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>").size());
    check(!head.contains(u'<') && !head.contains(u'>'));
    return 0;
}
