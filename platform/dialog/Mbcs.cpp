/*
 * Steps through text in the program's code page and converts it to and from Unicode with iconv.
 * charLength decides where each character ends, and the classification and case functions build on
 * it, so a double-byte character is handled whole. In the other direction encodeEach encodes one
 * character at a time, which lets fromUtf8 stop at a byte limit and encodedSize notice a character
 * the code page lacks. The code page is asked for afresh on each call, so no state is kept here.
 */
#include "platform/dialog/Mbcs.h"

#include "platform/kernel/CodePages.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

// One character (its bytes) decoded to a Unicode code point; 0xFFFD when it
// does not decode.
char32_t decodeChar(std::string_view bytes) {
    // The byte order is named so that iconv writes no byte order mark, which would take the place
    // of the character in out[0].
    iconv_t converter = iconv_open("UTF-32LE", Mbcs::iconvName(Mbcs::codePage()).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return 0xFFFD;
    std::string in(bytes);
    char32_t out[2] = {};
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof(out);
    std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // An untouched output buffer means that iconv consumed the bytes without completing a
    // character, which counts as a failure too.
    if (result == static_cast<std::size_t>(-1) || outLeft == sizeof(out))
        return 0xFFFD;
    return out[0];
}

// The code point at position, or 0 at or past the end; the class tests treat 0 as belonging to no
// class. Plain ASCII skips the costly opening of a converter.
char32_t charAt(std::string_view text, std::size_t position) {
    std::size_t length = Mbcs::charLength(text, position);
    if (length == 0)
        return 0;
    auto byte = static_cast<unsigned char>(text[position]);
    if (length == 1 && byte < 0x80)
        return byte;
    return decodeChar(text.substr(position, length));
}

// Applies change to single-byte characters only. The second byte of a double-byte character can
// look like an ASCII letter: in code page 932, upper-casing the 0x61 in 0x83 0x61 would turn it
// into a different character.
template <typename Change> std::string changeCase(std::string_view text, Change change) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = Mbcs::charLength(text, at);
        if (length == 1)
            result += change(text[at]);
        else
            result.append(text.substr(at, length));
        at += length;
    }
    return result;
}

} // namespace

unsigned Mbcs::codePage() {
    return GetACP();
}

void Mbcs::setCodePage(unsigned codePage) {
    SetProgramCodePage(codePage);
}

bool Mbcs::isLeadByte(unsigned char byte) {
    return IsDBCSLeadByteEx(codePage(), byte);
}

std::size_t Mbcs::charLength(std::string_view text, std::size_t position) {
    if (position >= text.size())
        return 0;
    // A lead byte at the very end has no partner and counts as one byte, so steps never run past
    // the text.
    if (isLeadByte(static_cast<unsigned char>(text[position])) && position + 1 < text.size())
        return 2;
    return 1;
}

bool Mbcs::isLetter(std::string_view text, std::size_t position) {
    char32_t c = charAt(text, position);
    return c != 0 && c != 0xFFFD && QChar::isLetter(c);
}

bool Mbcs::isDigit(std::string_view text, std::size_t position) {
    char32_t c = charAt(text, position);
    return c != 0 && QChar::isDigit(c);
}

bool Mbcs::isSpace(std::string_view text, std::size_t position) {
    char32_t c = charAt(text, position);
    return c != 0 && QChar::isSpace(c);
}

std::string Mbcs::toUpper(std::string_view text) {
    return changeCase(
        text, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
}

std::string Mbcs::toLower(std::string_view text) {
    return changeCase(
        text, [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
}

std::string Mbcs::toUtf8(std::string_view text) {
    return Utf8FromCodePage(codePage(), text);
}

namespace {

// Hands each character of the text to take, encoded in the code page, or
// empty when the code page lacks it; take answers false to stop.
template <typename Take> void encodeEach(std::string_view utf8, Take take) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    iconv_t converter = iconv_open(Mbcs::iconvName(Mbcs::codePage()).c_str(), "UTF-32LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return;
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is encoded as one unit.
    for (char32_t c : text.toUcs4()) {
        char in[4];
        // Lays the code point out lowest byte first, as UTF-32LE demands, whatever the machine's
        // byte order: U+20AC becomes AC 20 00 00.
        for (int n = 0; n < 4; ++n)
            in[n] = static_cast<char>((c >> (8 * n)) & 0xFF);
        char out[8];
        char* inPointer = in;
        std::size_t inLeft = sizeof(in);
        char* outPointer = out;
        std::size_t outLeft = sizeof(out);
        std::string_view encoded;
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
            static_cast<std::size_t>(-1))
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        else
            encoded = std::string_view(out, sizeof(out) - outLeft);
        // The view points into a buffer local to this pass, so take must copy what it wants to
        // keep.
        if (!take(encoded))
            break;
    }
    iconv_close(converter);
}

} // namespace

std::string Mbcs::fromUtf8(std::string_view utf8, long maxBytes) {
    std::string result;
    encodeEach(utf8, [&](std::string_view encoded) {
        // Checked before appending, so a character goes in whole or not at all: with a limit of 2,
        // one single-byte and one double-byte character give 1 byte. The first that does not fit
        // ends the text, even if a shorter one follows.
        if (maxBytes >= 0 && result.size() + encoded.size() > static_cast<std::size_t>(maxBytes))
            return false;
        result.append(encoded);
        return true;
    });
    return result;
}

std::optional<std::size_t> Mbcs::encodedSize(std::string_view utf8) {
    std::size_t size = 0;
    bool held = true;
    encodeEach(utf8, [&](std::string_view encoded) {
        // An empty encoding marks a character the code page lacks. It stops the walk, and the size
        // summed so far is discarded; an empty text never gets here and has size 0.
        held = !encoded.empty();
        size += encoded.size();
        return held;
    });
    if (!held)
        return std::nullopt;
    return size;
}

std::string Mbcs::iconvName(unsigned codePage) {
    return "CP" + std::to_string(codePage);
}
