#include "platform/assets/TextAsset.h"

#include "platform/reflect/TypeRegistry.h"

namespace Engine {

namespace {

// Named in messages and asset references; never made from a "type" (a text file has none).
[[maybe_unused]] const bool TEXT_ASSET_REGISTERED = [] {
    TypeInfo info;
    info.name = info.cppName = "TextAsset";
    info.kind = TypeKind::Builtin;
    info.type = typeid(TextAsset);
    info.polymorphic = true;
    info.asObject = [](void* p) -> Object* { return static_cast<TextAsset*>(p); };
    info.isInstance = [](const Object* o) { return dynamic_cast<const TextAsset*>(o) != nullptr; };
    TypeRegistry::Instance().Add(std::move(info));
    return true;
}();

bool Continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

// The length of the well-formed sequence at the start of p, or 0 with bad set to the length of the
// stretch to replace: the lead byte and the continuation bytes that were right so far (the longest
// start of a sequence that could still have been well formed), at least one byte.
size_t SequenceAt(const unsigned char* p, size_t left, size_t& bad) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing above U+10FFFF
    if (length == 0) {
        bad = 1;
        return 0;
    }
    size_t i = 1;
    for (; i < length; ++i) {
        if (i >= left || !(i == 1 ? Continuation(p[i], low, high) : Continuation(p[i]))) {
            bad = i;
            return 0;
        }
    }
    return length;
}

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace

Utf8Text DecodeUtf8(std::string_view bytes) {
    Utf8Text out;
    if (bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        out.hadByteOrderMark = true;
        bytes.remove_prefix(BYTE_ORDER_MARK.size());
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    out.text.reserve(n);
    size_t kept = 0;  // bytes before this are in out.text
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            // Lines are counted only as far as the first bad stretch, which is all the warning names.
            if (out.replaced == 0 && (c == '\n' || c == '\r')) {
                if (!(c == '\n' && i > 0 && p[i - 1] == '\r')) ++line;
                lineStart = i + 1;
            }
            ++i;
            continue;
        }
        size_t bad = 0;
        if (const size_t length = SequenceAt(p + i, n - i, bad)) {
            i += length;
            continue;
        }
        if (out.replaced++ == 0) {
            out.firstBadLine = line;
            out.firstBadColumn = static_cast<int>(i - lineStart + 1);
        }
        out.text.append(bytes.substr(kept, i - kept));
        out.text.append(REPLACEMENT);
        i += bad;
        kept = i;
    }
    out.text.append(bytes.substr(kept));
    return out;
}

bool TextAsset::IsTextFile(std::string_view relative) {
    for (std::string_view extension : TEXT_EXTENSIONS)
        if (relative.size() > extension.size() && relative.substr(relative.size() - extension.size()) == extension)
            return true;
    return false;
}

}  // namespace Engine
