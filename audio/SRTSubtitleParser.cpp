#include "audio/SRTSubtitleParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <queue>

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

VELMORA_ASSET(Velmora::SRTSubtitleParser);
VELMORA_ENUM(Velmora::SRTSubtitleParser::ParseState, (Index, Time, Text));

namespace Velmora {

namespace {

const std::string EMPTY_TEXT;

// A lookup that does not find its piece within this many steps from the cursor searches.
constexpr int NEIGHBOUR_STEPS = 4;

// A line shown in a message is cut here: a file that is not SubRip at all may hold one line of
// many megabytes.
constexpr size_t SHOWN_LINE_BYTES = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The line for a message: as read, cut at a character boundary when it is too long.
std::string ShownLine(std::string_view line) {
    if (line.size() <= SHOWN_LINE_BYTES) return std::string(line);
    size_t cut = SHOWN_LINE_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return std::string(line.substr(0, cut)) + "…";
}

// Reads the digits at the start of text into value (at most maxDigits of them, value at most
// limit); false when there is no digit or the number is too large.
bool ReadNumber(std::string_view& text, uint64_t limit, uint64_t& value, size_t maxDigits = 20) {
    size_t i = 0;
    value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (i == maxDigits) return false;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > limit) return false;
        ++i;
    }
    if (i == 0) return false;
    text.remove_prefix(i);
    return true;
}

bool Take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

constexpr uint64_t TICKS_PER_SECOND = 10'000'000;  // a span counts in 100 ns ticks
constexpr uint64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
constexpr uint64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
constexpr uint64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
constexpr uint64_t MAX_TICKS = static_cast<uint64_t>(INT64_MAX);
constexpr uint64_t MAX_DAYS = MAX_TICKS / TICKS_PER_DAY;  // 10675199
constexpr size_t FRACTION_DIGITS = 7;

}  // namespace

// ---------------------------------------------------------------- the grammar

std::optional<int32_t> SRTSubtitleParser::ParseIndex(std::string_view line) {
    std::string_view text = TrimBlanks(line);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t value = 0;
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    // Leading zeros are allowed, so the digit count is bounded by the text, not by the type.
    size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == '0') ++zeros;
    text.remove_prefix(zeros);
    if (!ReadNumber(text, limit, value, 10) || !text.empty()) return std::nullopt;
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

std::optional<double> SRTSubtitleParser::ParseTimeSpan(std::string_view piece) {
    std::string_view text = TrimBlanks(piece);
    const bool negative = Take(text, '-');
    // Zeros in front of a part change nothing, but could otherwise run past the digit limits.
    auto number = [&text](uint64_t limit, uint64_t& value) {
        while (text.size() > 1 && text[0] == '0' && IsDigit(text[1])) text.remove_prefix(1);
        return ReadNumber(text, limit, value, 9);
    };
    uint64_t first = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (!number(UINT32_MAX, first)) return std::nullopt;
    if (text.empty()) {
        days = first;  // a bare whole number counts days
    } else {
        const bool daysByPoint = Take(text, '.');
        if (daysByPoint) {
            days = first;
            if (!number(23, hours)) return std::nullopt;
        } else {
            hours = first;
        }
        if (!Take(text, ':') || !number(59, minutes)) return std::nullopt;
        if (Take(text, ':')) {
            if (!number(59, seconds)) return std::nullopt;
            // d:hh:mm:ss — the first part was days after all.
            if (!daysByPoint && !text.empty() && text.front() == ':') {
                text.remove_prefix(1);
                days = hours;
                hours = minutes;
                minutes = seconds;
                if (hours > 23 || !number(59, seconds)) return std::nullopt;
            }
            if (Take(text, '.')) {
                size_t digits = 0;
                while (digits < text.size() && IsDigit(text[digits])) ++digits;
                if (digits == 0 || digits > FRACTION_DIGITS) return std::nullopt;
                for (size_t i = 0; i < FRACTION_DIGITS; ++i)
                    fraction = fraction * 10 + (i < digits ? static_cast<uint64_t>(text[i] - '0') : 0);
                text.remove_prefix(digits);
            }
        }
        if (!text.empty() || hours > 23) return std::nullopt;
    }
    if (days > MAX_DAYS) return std::nullopt;
    const uint64_t ticks = days * TICKS_PER_DAY + hours * TICKS_PER_HOUR + minutes * TICKS_PER_MINUTE +
                           seconds * TICKS_PER_SECOND + fraction;
    if (ticks > MAX_TICKS) return std::nullopt;
    const double value = static_cast<double>(ticks) / static_cast<double>(TICKS_PER_SECOND);
    return negative ? -value : value;
}

std::string SRTSubtitleParser::ParseError::Message() const {
    switch (kind) {
        case Kind::MissingFile:
            return "Subtitle file is null";
        case Kind::Index:
            return "Subtitle file format unreadable. Index couldn't be parsed on line " + line + ".";
        case Kind::TimeFrom:
            return fmt::format(
                "Substitle file format unreadable. 'Time From' coudn't be parsed at index {0} on line {1}.", index,
                line);
        case Kind::TimeTo:
            return fmt::format("Subtite file format unreadable. 'Time To' couldn't be parsed at index {0} on line {1}.",
                               index, line);
    }
    return {};
}

SRTSubtitleParser::ReadResult SRTSubtitleParser::ReadBlocks(std::string_view text) {
    std::vector<SRTSubtitleBlock> blocks;
    ParseState state = ParseState::Index;
    std::string blockText;
    std::string timeLine;  // reused: the time line with its commas made points
    double from = 0, to = 0;
    int32_t index = 0;
    int lineNumber = 0;
    size_t position = 0;
    for (bool last = false; !last;) {
        // The next line: "\r\n" is one line end, tried first; after a final line end comes a last,
        // empty line.
        std::string_view line;
        const size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos) {
            line = text.substr(position);
            last = true;
        } else {
            line = text.substr(position, end - position);
            position = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        }
        if (lineNumber < INT_MAX) ++lineNumber;

        switch (state) {
            case ParseState::Index: {
                if (line.empty()) break;
                const std::optional<int32_t> parsed = ParseIndex(line);
                if (!parsed) return ParseError{ParseError::Kind::Index, lineNumber, 0, ShownLine(line)};
                index = *parsed;
                state = ParseState::Time;
                break;
            }
            case ParseState::Time: {
                timeLine.assign(line);
                std::replace(timeLine.begin(), timeLine.end(), ',', '.');
                std::string_view pieces[2];
                int count = 0;
                const std::string_view whole(timeLine);
                for (size_t start = 0; count <= 2;) {
                    const size_t arrow = whole.find("-->", start);
                    const std::string_view piece =
                        whole.substr(start, arrow == std::string_view::npos ? std::string_view::npos : arrow - start);
                    if (!piece.empty()) {
                        if (count < 2) pieces[count] = piece;
                        ++count;
                    }
                    if (arrow == std::string_view::npos) break;
                    start = arrow + 3;
                }
                if (count != 2) break;  // not a time line: still waiting for one
                const std::optional<double> parsedFrom = ParseTimeSpan(pieces[0]);
                if (!parsedFrom) return ParseError{ParseError::Kind::TimeFrom, lineNumber, index, ShownLine(line)};
                const std::optional<double> parsedTo = ParseTimeSpan(pieces[1]);
                if (!parsedTo) return ParseError{ParseError::Kind::TimeTo, lineNumber, index, ShownLine(line)};
                from = *parsedFrom;
                to = *parsedTo;
                state = ParseState::Text;
                break;
            }
            case ParseState::Text:
                if (!blockText.empty()) blockText += "\r\n";
                blockText += line;
                if (line.empty() || last) {
                    blocks.emplace_back(from, to, std::move(blockText));
                    blockText.clear();
                    state = ParseState::Index;
                }
                break;
        }
    }
    return blocks;
}

// ---------------------------------------------------------------- parse and lookup

void SRTSubtitleParser::Parse(const Engine::TextAsset* file) {
    subtitleBlocks.reset();
    if (!file) {
        Engine::Log::Error(this, "{0}", ParseError{}.Message());
    } else {
        ReadResult result = ReadBlocks(file->Text());
        if (const ParseError* error = std::get_if<ParseError>(&result))
            Engine::Log::Error(file, "{0}", error->Message());
        else subtitleBlocks = std::move(std::get<std::vector<SRTSubtitleBlock>>(result));
    }
    BuildPieces();
    const size_t blocks = subtitleBlocks ? subtitleBlocks->size() : 0;
    if (blocks > 0 && static_cast<size_t>(currentIndex) >= blocks) currentIndex = static_cast<int32_t>(blocks - 1);
    if (currentIndex < 0) currentIndex = 0;
    if (cursor_ >= pieceBlocks_.size()) cursor_ = pieceBlocks_.empty() ? 0 : pieceBlocks_.size() - 1;
}

void SRTSubtitleParser::BuildPieces() {
    ends_.clear();
    pieceBlocks_.clear();
    if (!subtitleBlocks || subtitleBlocks->empty()) return;
    const std::vector<SRTSubtitleBlock>& blocks = *subtitleBlocks;
    const size_t n = blocks.size();
    ends_.reserve(2 * n);
    for (const SRTSubtitleBlock& b : blocks) {
        ends_.push_back(b.FromTime());
        ends_.push_back(b.ToTime());
    }
    std::sort(ends_.begin(), ends_.end());
    ends_.erase(std::unique(ends_.begin(), ends_.end()), ends_.end());
    const size_t m = ends_.size();
    pieceBlocks_.assign(2 * m + 1, -1);

    // A sweep along the ends, holding the blocks begun so far; the one shown is the one that began
    // last (the later in the file on a tie). Blocks that are over are dropped when they come to the
    // top, which is the only place they could be shown from.
    std::vector<int32_t> byStart(n);
    for (size_t i = 0; i < n; ++i) byStart[i] = static_cast<int32_t>(i);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](int32_t a, int32_t b) { return blocks[a].FromTime() < blocks[b].FromTime(); });
    auto beganEarlier = [&](int32_t a, int32_t b) {
        return blocks[a].FromTime() < blocks[b].FromTime() || (blocks[a].FromTime() == blocks[b].FromTime() && a < b);
    };
    std::priority_queue<int32_t, std::vector<int32_t>, decltype(beganEarlier)> begun(beganEarlier);
    size_t next = 0;
    for (size_t k = 0; k < m; ++k) {
        const double end = ends_[k];
        while (next < n && blocks[byStart[next]].FromTime() <= end) begun.push(byStart[next++]);
        while (!begun.empty() && blocks[begun.top()].ToTime() < end) begun.pop();
        pieceBlocks_[2 * k + 1] = begun.empty() ? -1 : begun.top();
        // The open piece after this end needs blocks that go on past it.
        while (!begun.empty() && blocks[begun.top()].ToTime() <= end) begun.pop();
        pieceBlocks_[2 * k + 2] = begun.empty() ? -1 : begun.top();
    }
}

bool SRTSubtitleParser::PieceHolds(size_t piece, double time) const {
    const size_t k = piece / 2;
    if (piece % 2 == 1) return time == ends_[k];
    return (k == 0 || time > ends_[k - 1]) && (k == ends_.size() || time < ends_[k]);
}

size_t SRTSubtitleParser::FindPiece(double time) const {
    const size_t k = static_cast<size_t>(std::lower_bound(ends_.begin(), ends_.end(), time) - ends_.begin());
    return k < ends_.size() && ends_[k] == time ? 2 * k + 1 : 2 * k;
}

const std::string& SRTSubtitleParser::GetText(double time) {
    if (!subtitleBlocks || subtitleBlocks->empty() || std::isnan(time)) return EMPTY_TEXT;
    size_t piece = std::min(cursor_, pieceBlocks_.size() - 1);
    for (int step = 0; !PieceHolds(piece, time); ++step) {
        if (step == NEIGHBOUR_STEPS) {
            piece = FindPiece(time);
            break;
        }
        // A piece that does not hold the time has a neighbour on the time's side.
        const size_t k = piece / 2;
        const bool after = piece % 2 == 1 ? time > ends_[k] : k < ends_.size() && time >= ends_[k];
        piece = after ? piece + 1 : piece - 1;
    }
    cursor_ = piece;
    const int32_t block = pieceBlocks_[piece];
    if (block < 0) return EMPTY_TEXT;
    currentIndex = block;
    return (*subtitleBlocks)[static_cast<size_t>(block)].Text();
}

}  // namespace Velmora
