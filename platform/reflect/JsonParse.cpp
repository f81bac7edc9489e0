// The quick path of ParseJsonText: one pass over the text that builds the document directly,
// without the general parser's token buffer, per-character input adapter and depth pre-scan.
// It takes only what it is sure of and gives up on anything else (any fault, a BOM, an escape or
// a number it does not handle, nesting past MAX_JSON_DEPTH); the general parser then reads the
// text again, so a document that the quick path gives is the one the general parser gives (the
// same values, number kinds and member order, a repeated member's last value in its first
// place), and every fault is reported in the general parser's words.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/Json.h"

namespace Engine::detail {

namespace {

class QuickParser {
public:
    // The lists of every depth exist from the start, so that a reference to one stays valid
    // while deeper values are read.
    explicit QuickParser(std::string_view text)
        : p_(text.data()),
          end_(text.data() + text.size()),
          members_(static_cast<size_t>(MAX_JSON_DEPTH) + 1),
          items_(static_cast<size_t>(MAX_JSON_DEPTH) + 1) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                out = Json::value_t::string;
                return String(out.get_ref<std::string&>());
            }
            case 't':
                out = true;
                return Literal("true", 4);
            case 'f':
                out = false;
                return Literal("false", 5);
            case 'n':
                out = nullptr;
                return Literal("null", 4);
            default:
                return Number(out);
        }
    }

    // Members and items are gathered in a list kept for their depth, then moved into the
    // document's container at once: one allocation of the right size instead of a container
    // grown step by step.
    bool Object(Json& out, int depth) {
        if (depth > MAX_JSON_DEPTH) return false;
        ++p_;  // {
        out = Json::value_t::object;
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        auto& gathered = members_[static_cast<size_t>(depth)];
        gathered.clear();
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            key.clear();
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            // A repeated member keeps its first place and takes the last value, as in the general
            // parser (which looks every member up too).
            Json* slot = nullptr;
            for (auto& m : gathered)
                if (m.first == key) {
                    slot = &m.second;
                    break;
                }
            if (!slot) {
                gathered.emplace_back(std::move(key), Json());
                slot = &gathered.back().second;
            }
            if (!Value(*slot, depth)) return false;
            const Separator next = AfterItem('}');
            if (next == Separator::Fault) return false;
            if (next == Separator::More) continue;
            auto& members = out.get_ref<Json::object_t&>();
            members.reserve(gathered.size());
            for (auto& m : gathered) members.emplace_back(std::move(m.first), std::move(m.second));
            gathered.clear();
            return true;
        }
    }

    enum class Separator { More, Closed, Fault };

    // After a member or an item: a comma (and the space after it) or the closing bracket.
    Separator AfterItem(char close) {
        SkipSpace();
        if (p_ == end_) return Separator::Fault;
        if (*p_ == ',') {
            ++p_;
            SkipSpace();
            return Separator::More;
        }
        if (*p_ != close) return Separator::Fault;
        ++p_;
        return Separator::Closed;
    }

    bool Array(Json& out, int depth) {
        if (depth > MAX_JSON_DEPTH) return false;
        ++p_;  // [
        out = Json::value_t::array;
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        auto& gathered = items_[static_cast<size_t>(depth)];
        gathered.clear();
        for (;;) {
            gathered.emplace_back();
            if (!Value(gathered.back(), depth)) return false;
            const Separator next = AfterItem(']');
            if (next == Separator::Fault) return false;
            if (next == Separator::More) continue;
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(gathered.size());
            for (auto& item : gathered) items.push_back(std::move(item));
            gathered.clear();
            return true;
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }

    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The bytes of one well-formed UTF-8 sequence of two to four bytes starting at p_ (the ranges
    // the general parser accepts: no overlong forms, no surrogates, nothing past U+10FFFF).
    size_t Utf8Sequence() const {
        const auto at = [this](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const ptrdiff_t left = end_ - p_;
        const unsigned char b = at(0);
        auto cont = [&](ptrdiff_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return i < left && at(i) >= lo && at(i) <= hi;
        };
        if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
        if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
        if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1) && cont(2) ? 3 : 0;
        if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
        if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        return 0;
    }

    bool String(std::string& out) {
        ++p_;  // "
        for (;;) {
            // The plain run up to the next quote, escape, control character or non-ASCII byte.
            const char* run = p_;
            while (p_ < end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(run, static_cast<size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const size_t n = Utf8Sequence();
                if (n == 0) return false;
                out.append(p_, n);
                p_ += n;
                continue;
            }
            // An escape.
            if (end_ - p_ < 2) return false;
            const char e = p_[1];
            p_ += 2;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The number grammar of JSON, stored as the general parser stores it: a whole number without
    // a sign as unsigned, with a minus sign as signed, anything with a fraction or an exponent as
    // a double (one that is not finite, or a whole number too large for 64 bits, is left to it).
    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        const char* digits = p_;
        if (*p_ == '0') ++p_;
        else
            while (p_ < end_ && Digit(*p_)) ++p_;
        const size_t wholeDigits = static_cast<size_t>(p_ - digits);
        bool isFloat = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            isFloat = true;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            isFloat = true;
        }
        if (isFloat) {
            double d = 0;
            const auto r = std::from_chars(start, p_, d);
            if (r.ec == std::errc::result_out_of_range) {
                // Too small for a double (too large is refused below): strtod's nearest value,
                // as the general parser takes it.
                const std::string token(start, p_);
                d = std::strtod(token.c_str(), nullptr);
            } else if (r.ec != std::errc() || r.ptr != p_) {
                return false;
            }
            if (!std::isfinite(d)) return false;
            out = d;
            return true;
        }
        uint64_t u = 0;
        if (wholeDigits <= 19) {
            for (const char* q = digits; q < p_; ++q) u = u * 10 + static_cast<uint64_t>(*q - '0');
        } else {
            // Past 64 bits the general parser makes it a double: left to it.
            const auto r = std::from_chars(digits, p_, u);
            if (r.ec != std::errc() || r.ptr != p_) return false;
        }
        if (!negative) {
            out = u;
            return true;
        }
        constexpr uint64_t LARGEST = 9223372036854775807ULL;
        if (u <= LARGEST) out = -static_cast<int64_t>(u);
        else if (u == LARGEST + 1) out = INT64_MIN;
        else return false;
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<std::vector<std::pair<std::string, Json>>> members_;  // by depth
    std::vector<std::vector<Json>> items_;                            // by depth
};

}  // namespace

std::optional<Json> ParseJsonQuickly(std::string_view text) {
    Json out;
    if (!QuickParser(text).Document(out)) return std::nullopt;
    return out;
}

}  // namespace Engine::detail
