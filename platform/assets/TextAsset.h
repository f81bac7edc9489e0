// TextAsset: a plain text file of the episode (a SubRip subtitle file, say) held as an asset, so
// content refers to it like to any other asset: {"asset": "subtitles/Episode01_English.srt"}.
// Promises:
//  - files whose names end in one of TEXT_EXTENSIONS are text assets; the asset database reads one
//    once, on first request, and hands out the same object for the run; its key is its whole
//    content path (text files have no content extension to drop);
//  - the text is UTF-8, however the file was saved by an editor: a byte-order mark at the start is
//    dropped, and every stretch of bytes that is not well-formed UTF-8 (a stray byte, a sequence
//    cut short, an overlong form, a surrogate, a value above U+10FFFF) is replaced by one U+FFFD,
//    with a warning naming the file and the line of the first one, so that the text can be shown,
//    logged and written out as JSON anywhere. Line ends and everything else are kept as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"

namespace Engine {

// Bytes read as UTF-8 text.
struct Utf8Text {
    std::string text;
    bool hadByteOrderMark = false;
    size_t replaced = 0;   // stretches of bytes replaced by U+FFFD
    int firstBadLine = 0;  // 1-based line ("\n", "\r\n" or "\r" end a line) and column (in bytes)
    int firstBadColumn = 0;
};

// The text of bytes that should be UTF-8 (see the top).
Utf8Text DecodeUtf8(std::string_view bytes);

class TextAsset final : public Asset {
public:
    static constexpr const char* TEXT_EXTENSIONS[] = {".srt", ".txt"};

    TextAsset() = default;
    // A text made in code (tests, tools): the bytes are decoded as a file's would be.
    explicit TextAsset(std::string_view bytes) { SetText(bytes); }

    const std::string& Text() const { return text_; }
    void SetText(std::string_view bytes) { text_ = DecodeUtf8(bytes).text; }
    void SetDecoded(std::string text) { text_ = std::move(text); }

    // Whether a content path names a text file.
    static bool IsTextFile(std::string_view relative);

private:
    std::string text_;
};

}  // namespace Engine
