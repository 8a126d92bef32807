#pragma once
// The fixed table of emoji short codes (":name:" in a Markdown document), sorted by name.
#include <cstddef>

struct EmojiShortcode {
    const char* name;       // lower-case ASCII letters, digits, '_' and '-'; 1 to 31 characters
    const char16_t* emoji;  // one to four code points, UTF-16, zero-terminated
};

extern const EmojiShortcode emojiShortcodeTable[];
extern const std::size_t emojiShortcodeTableSize;
