#pragma once
// Emoji short codes: ":smile:" in a Markdown document becomes the emoji it names.
#include <QString>
#include <QStringView>
#include <span>

struct EmojiShortcode;

namespace rendering {

// Every known short code, sorted by name. The table is compiled into the program, so it is
// there from the start and never changes while the program runs.
std::span<const EmojiShortcode> emojiShortcodes();

// The emoji of a short name (without colons), or an empty view when the name is unknown.
// Names are case-sensitive: all known names are lower case.
QStringView emojiForShortName(QStringView name);

// The text with every ":name:" of a known name replaced by its emoji. Matches are found
// left to right and do not overlap: in ":smile:smile:" the middle colon belongs to the first
// code, so only that one is replaced. Codes are replaced wherever they stand (code blocks,
// links, front matter): the text's structure is not looked at.
QString emojiUnescaped(const QString& text);

} // namespace rendering
