#include "rendering/EmojiShortcodes.h"

#include "rendering/EmojiShortcodeTable.h"

#include <algorithm>
#include <cstring>

namespace rendering {

namespace {

constexpr qsizetype maxNameLength = 31;

bool isNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

} // namespace

std::span<const EmojiShortcode> emojiShortcodes()
{
    return {emojiShortcodeTable, emojiShortcodeTableSize};
}

QStringView emojiForShortName(QStringView name)
{
    if (name.isEmpty() || name.size() > maxNameLength)
        return {};
    // Names are plain ASCII; anything else cannot be in the table.
    char key[maxNameLength + 1];
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isNameCharacter(name[i].unicode()))
            return {};
        key[i] = char(name[i].unicode());
    }
    key[name.size()] = '\0';

    const auto table = emojiShortcodes();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
        [](const EmojiShortcode& entry, const char* k) { return std::strcmp(entry.name, k) < 0; });
    if (it == table.end() || std::strcmp(it->name, key) != 0)
        return {};
    return QStringView(it->emoji);
}

QString emojiUnescaped(const QString& text)
{
    // Same outcome as matching the alternation of every ":name:" left to right: names hold no
    // colon, so a code that starts at a colon can only end at the next colon. When the text
    // between two colons is no known name, the closing colon may still open the next code.
    const QStringView view(text);
    qsizetype open = view.indexOf(u':');
    if (open < 0)
        return text;

    QString result;
    qsizetype copied = 0;  // text before this index is already in result
    while (open >= 0) {
        const qsizetype close = view.indexOf(u':', open + 1);
        if (close < 0)
            break;
        const QStringView emoji = emojiForShortName(view.sliced(open + 1, close - open - 1));
        if (emoji.isEmpty()) {
            open = close;
            continue;
        }
        if (result.isEmpty())
            result.reserve(text.size());
        result.append(view.sliced(copied, open - copied));
        result.append(emoji);
        copied = close + 1;
        open = view.indexOf(u':', copied);
    }
    if (copied == 0)
        return text;
    result.append(view.sliced(copied));
    return result;
}

} // namespace rendering
