// SRTSubtitleParser: the SubRip reader. What it reads (docs/content-format.md, "Subtitles"):
//  - the text is split into lines at "\r\n", "\r" and "\n" (so files saved with any line ends, or a
//    mixture, read alike); empty lines stay, and a text that ends with a line end has a last, empty
//    line;
//  - blocks of an index line (a 32-bit signed integer, blanks around it allowed; empty lines before
//    it are skipped, a line of blanks is not empty), a time line "FROM --> TO" (commas read as
//    points, so 00:00:01,500 is 1.5 s; a line without exactly two pieces around "-->" is skipped),
//    then text lines up to and including the first empty line or the file's last line, joined with
//    "\r\n" (a block followed by an empty line has a text that ends in "\r\n");
//  - a time is a span [-][d.]hh:mm[:ss[.fffffff]] (or d:hh:mm:ss[.f…], or a bare whole number of
//    days), blanks around it allowed, read as its length in seconds;
//  - the first line that cannot be read stops the parse with one of four errors, logged with the
//    line's text; the parser then holds no blocks at all, so the language shows nothing.
// A parse reads nothing past its text and ends, for any bytes, in blocks or in one of the errors.
//
// Lookup: GetText(time) gives the text of the block whose span holds the time, both ends included,
// or the empty text. Blocks are meant to come in time order without overlap; for those that do
// not, the time still finds a block that holds it: of several, the one that began last (the later
// in the file on a tie), so where one block ends exactly as the next begins, the next one shows.
// The lookup keeps a cursor on the answer of the last call and tries its neighbours first: while
// the story plays forwards a call costs a few comparisons, and after a jump a binary search
// (logarithmic in the number of blocks). What it searches is built once per parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/SubtitleParser.h"

namespace Velmora {

class SRTSubtitleParser final : public SubtitleParser {
public:
    class SRTSubtitleBlock {
    public:
        SRTSubtitleBlock(double from, double to, std::string text)
            : fromTime_(from), toTime_(to), text_(std::move(text)) {}

        double FromTime() const { return fromTime_; }
        double ToTime() const { return toTime_; }
        const std::string& Text() const { return text_; }

    private:
        double fromTime_;
        double toTime_;
        std::string text_;
    };

    enum class ParseState : int32_t { Index = 0, Time = 1, Text = 2 };

    // What stopped a parse.
    struct ParseError {
        enum class Kind { MissingFile, Index, TimeFrom, TimeTo };
        Kind kind = Kind::MissingFile;
        int lineNumber = 0;  // 1-based; 0 for a missing file
        int32_t index = 0;   // the block's index (the time errors)
        std::string line;    // the line as read
        // The log's text of the error.
        std::string Message() const;
    };
    using ReadResult = std::variant<std::vector<SRTSubtitleBlock>, ParseError>;

    // Parses the file's text; logs the error that stops it (at error level, with the file as the
    // context) and holds no blocks then. The cursor stays where it was, brought back into the new
    // blocks when they are fewer.
    void Parse(const Engine::TextAsset* file) override;
    const std::string& GetText(double time) override;

    // The parse itself, on a text: the blocks in file order, or what stopped it. Logs nothing.
    static ReadResult ReadBlocks(std::string_view text);
    // The grammar's two pieces: an index line, and one side of a time line (commas already points).
    static std::optional<int32_t> ParseIndex(std::string_view line);
    static std::optional<double> ParseTimeSpan(std::string_view text);

    // The blocks of the last successful parse in file order; null before one and after a failure.
    const std::vector<SRTSubtitleBlock>* SubtitleBlocks() const { return subtitleBlocks ? &*subtitleBlocks : nullptr; }
    // The block the last lookup found (it stays when a lookup found none).
    int32_t CurrentIndex() const { return currentIndex; }

    // Nothing is authored: a parser asset is {"type": "SRTSubtitleParser"}.
    template <class V>
    void Visit(V&) {}

private:
    // Where the cursor stands: the piece of the time line that holds the time. The distinct block
    // ends b0 < b1 < … < b(m-1) cut the line into 2m + 1 pieces: (-inf, b0), [b0], (b0, b1), [b1],
    // …, [b(m-1)], (b(m-1), +inf); each piece shows one block or none.
    bool PieceHolds(size_t piece, double time) const;
    size_t FindPiece(double time) const;
    void BuildPieces();

    std::optional<std::vector<SRTSubtitleBlock>> subtitleBlocks;
    int32_t currentIndex = 0;
    std::vector<double> ends_;          // the distinct block ends, ascending
    std::vector<int32_t> pieceBlocks_;  // per piece: the block it shows, -1 for none
    size_t cursor_ = 0;                 // the piece of the last lookup
};

}  // namespace Velmora
