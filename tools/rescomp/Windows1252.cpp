/*
 * Converts between UTF-8 and Windows-1252 one character at a time. characterAt decodes the UTF-8
 * and reports failure as length 0, and byteOf looks the code point up; the conversion and both
 * searches are loops over characterAt. inCodePageForm is a separate step that a caller runs first,
 * so that more texts can be converted. The functions share nothing but the constant table.
 */
#include "tools/rescomp/Windows1252.h"

#include <glib.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Code points of bytes 0x80 to 0x9F; 0 where the code page assigns none.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F a byte equals its code point. Inside, the table decides: 0x80 gives 0x20AC,
// and 0x81 gives 0, for unassigned.
uint32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> byteOf(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    // A zero entry is a gap, not code point 0, which has returned above. 0x2019 is found at index
    // 18 and gives byte 0x92; U+0081 is not found and has no byte.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Three bytes are enough, since the code points come from codePointOf, whose largest is 0x2122.
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of the UTF-8 character at i and its length in bytes; length 0 when the
// bytes there are not UTF-8.
std::pair<uint32_t, size_t> characterAt(const std::string& utf8, size_t i) {
    const unsigned char lead = utf8[i];
    // The lead byte's top bits tell how many bytes follow; a continuation byte in the lead's place
    // gives -1.
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    if (extra < 0)
        return {0, 0};
    // The mask keeps the lead's payload bits: 0x1F with one byte to follow, 0x0F with two, 0x07
    // with three.
    uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= utf8.size())
            return {0, 0};
        const unsigned char next = utf8[i + k];
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        cp = cp << 6 | (next & 0x3F);
    }
    // A decoded character has a length of at least 1, so callers that step by it move forward, and
    // 0 is free to mean failure.
    return {cp, size_t(extra) + 1};
}

} // namespace

std::string inCodePageForm(const std::string& utf8) {
    // GLib returns null for invalid UTF-8, and its result must be released with g_free.
    const std::unique_ptr<gchar, decltype(&g_free)> composed(
        g_utf8_normalize(utf8.data(), gssize(utf8.size()), G_NORMALIZE_NFC), &g_free);
    if (!composed)
        return utf8;
    std::string text = composed.get();
    const std::string narrow = "\u202F", noBreak = "\u00A0";
    // The search goes on from the same place: the replacement holds no narrow space, so the loop
    // ends.
    for (size_t at = text.find(narrow); at != std::string::npos; at = text.find(narrow, at))
        text.replace(at, narrow.size(), noBreak);
    return text;
}

std::optional<std::string> utf8ToWindows1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto [cp, length] = characterAt(utf8, i);
        // The length is tested first, because a failed decoding also has code point 0, which
        // byteOf would take for a real character.
        const auto byte = length > 0 ? byteOf(cp) : std::nullopt;
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
        i += length;
    }
    return out;
}

size_t invalidUtf8At(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = characterAt(bytes, i).second;
        if (length == 0)
            return i;
        i += length;
    }
    return std::string::npos;
}

std::optional<LackingCharacter> firstLackingCharacter(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto [cp, length] = characterAt(utf8, i);
        // Invalid UTF-8 gives the same empty result as a text that lacks nothing, so a caller that
        // must tell them apart checks validity itself.
        if (length == 0)
            return std::nullopt;
        if (!byteOf(cp))
            return LackingCharacter{utf8.substr(i, length), cp};
        i += length;
    }
    return std::nullopt;
}

std::string windows1252ToUtf8(unsigned char byte) {
    std::string out;
    uint32_t cp = codePointOf(byte);
    // Code point 0 means an unassigned byte except for byte 0 itself, which is a character.
    if (cp != 0 || byte == 0)
        appendUtf8(out, cp);
    return out;
}
