/*
 * Converts text between Windows code pages and UTF-8 through iconv, one character at a time, so
 * that a character that does not convert costs only a substitute and the rest of the text
 * survives. Pure ASCII text is returned without opening a converter. The program's code page is
 * one process-wide value, read through GetACP; the two conversions do not consult it but take
 * theirs as an argument.
 */
#include "platform/kernel/CodePages.h"

#include <algorithm>
#include <atomic>
#include <iconv.h>

namespace {

// Relaxed access is enough, as no other data is published through this value.
std::atomic<UINT> programCodePage{CP_WINDOWS_1252};

constexpr char kDefaultChar = '?';
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv conversion, converting one character at a time.
class Converter {
  public:
    // iconv_open takes the target first. If it fails, append refuses every character and the
    // callers fall back to their substitutes.
    Converter(const std::string& to, const std::string& from)
        : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (usable())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the converted character; false (appending nothing) when it
    // does not convert whole.
    bool append(std::string_view character, std::string& out) {
        if (!usable())
            return false;
        std::string in(character);
        char buffer[16];
        char* source = in.data();
        char* target = buffer;
        std::size_t sourceLeft = in.size(), targetLeft = sizeof buffer;
        bool converted = iconv(handle_, &source, &sourceLeft, &target, &targetLeft) !=
                             static_cast<std::size_t>(-1) &&
                         sourceLeft == 0;
        // Returns the converter to its initial state, so that a failed character cannot affect the
        // next one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        if (converted)
            out.append(buffer, sizeof buffer - targetLeft);
        return converted;
    }

  private:
    // iconv_open reports failure as -1, not as null.
    bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t handle_;
};

std::string iconvName(UINT codePage) {
    return "CP" + std::to_string(codePage);
}

// Bytes of the UTF-8 character at position, 1 for a byte that starts none.
std::size_t utf8Length(std::string_view text, std::size_t position) {
    auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut short counts as a single byte, so the caller replaces that byte and looks
    // again at the next: a final E2 82 becomes two substitutes.
    if (position + length > text.size())
        return 1;
    for (std::size_t n = 1; n < length; ++n)
        if ((static_cast<unsigned char>(text[position + n]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// A byte 0x80 to 0x9F that a single-byte code page leaves undefined; it
// stands for the control character of the same number.
bool isControlByte(UINT codePage, unsigned char byte) {
    bool doubleByte = IsDBCSLeadByteEx(codePage, 0x81); // every double-byte page leads with it
    if (byte < 0x80 || byte > 0x9F || doubleByte)
        return false;
    std::string ignored;
    // A byte the page cannot convert is undefined there. In 1252, 0x81 is such a byte, while 0x80
    // is the euro sign and so no control.
    return !Converter("UTF-8", iconvName(codePage))
                .append(std::string(1, static_cast<char>(byte)), ignored);
}

} // namespace

UINT GetACP() {
    return programCodePage.load(std::memory_order_relaxed);
}

void SetProgramCodePage(UINT codePage) {
    programCodePage.store(codePage, std::memory_order_relaxed);
}

BOOL IsDBCSLeadByte(BYTE byte) {
    return IsDBCSLeadByteEx(GetACP(), byte);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
    switch (codePage) {
    case 932:
        // The gap from 0xA0 to 0xDF holds the single-byte katakana of page 932.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return FALSE;
    }
}

std::string Utf8FromCodePage(UINT codePage, std::string_view text) {
    if (isAscii(text))
        return std::string(text);
    Converter converter("UTF-8", iconvName(codePage));
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        // The pair is taken together because a trail byte may lie in the ASCII range: in 932 the
        // 0x5C of 83 5C is no backslash. A lead byte that ends the text stands alone.
        std::size_t length = IsDBCSLeadByteEx(codePage, byte) && at + 1 < text.size() ? 2 : 1;
        if (byte < 0x80) {
            out += text[at];
        } else if (!converter.append(text.substr(at, length), out)) {
            // Only the lead byte of a failed pair is given up; the byte after it is read afresh,
            // so an ASCII character behind a stray lead byte is kept.
            length = 1;
            if (isControlByte(codePage, byte))
                out += {'\xC2', static_cast<char>(byte)};
            else
                out += kReplacement;
        }
        at += length;
    }
    return out;
}

// A well-formed character that the page lacks becomes one '?', however many bytes it has;
// malformed input gives one '?' for each stray byte.
std::string CodePageFromUtf8(UINT codePage, std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    Converter converter(iconvName(codePage), "UTF-8");
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = utf8Length(utf8, at);
        std::string_view character = utf8.substr(at, length);
        at += length;
        if (static_cast<unsigned char>(character[0]) < 0x80) {
            out += character[0];
        } else if (length == 1 || !converter.append(character, out)) {
            // U+0080 to U+009F: the control characters a single-byte code page keeps as bytes.
            auto control = static_cast<unsigned char>(length == 2 ? character[1] : 0);
            // Reverses what Utf8FromCodePage does with undefined bytes: for 1252, C2 81 becomes
            // the byte 0x81 again, but C2 80 becomes '?', since 0x80 is the euro sign there. For
            // lengths other than 2, control is 0, which isControlByte rejects.
            bool kept =
                character[0] == '\xC2' && control <= 0x9F && isControlByte(codePage, control);
            out += kept ? static_cast<char>(control) : kDefaultChar;
        }
    }
    return out;
}
