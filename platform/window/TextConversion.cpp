/*
 * Splits text into characters by the UTF-8 lead byte and runs each one separately through an SDL
 * converter, opened and closed within the call, so no state is shared between calls. Both public
 * functions go through convert, and each handles its empty result, which means that no converter
 * could be opened, in its own way.
 */
#include "platform/window/TextConversion.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace {

// The length of the UTF-8 sequence that starts with the byte (1 for a stray byte).
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The code point of one UTF-8 sequence (a stray byte stands for itself).
char32_t codePointOf(const std::string& sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead;
    // The mask keeps the lead byte's payload bits: for C3 A9 it is 0x7F >> 2 = 0x1F, giving 3, and
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t codePoint = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return codePoint;
}

// Converts one character at a time, so that one the target cannot hold drops
// alone. Nothing when SDL has no such converter.
std::optional<std::string> convert(const std::string& text, const char* to, const char* from,
                                   bool fromUtf8) {
    SDL_iconv_t converter = SDL_iconv_open(to, from);
    if (converter == reinterpret_cast<SDL_iconv_t>(-1))
        return std::nullopt;
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        // The minimum keeps a sequence cut off by the end of the text from reading past it.
        std::size_t length =
            fromUtf8 ? std::min(utf8SequenceLength(static_cast<unsigned char>(text[at])),
                                text.size() - at)
                     : 1;
        const char* in = text.data() + at;
        size_t inLeft = length;
        char out[4];
        char* outAt = out;
        size_t outLeft = sizeof out;
        size_t done = SDL_iconv(converter, &in, &inLeft, &outAt, &outLeft);
        if (done != SDL_ICONV_ERROR && done != SDL_ICONV_E2BIG && done != SDL_ICONV_EILSEQ &&
            done != SDL_ICONV_EINVAL)
            result.append(out, outAt);
        // Resets the converter's state, so that a failed character cannot affect the next.
        SDL_iconv(converter, nullptr, nullptr, nullptr, nullptr);
        at += length;
    }
    SDL_iconv_close(converter);
    return result;
}

} // namespace

std::vector<Windows1252Character> windows1252Characters(const std::string& utf8) {
    std::vector<Windows1252Character> characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length =
            std::min(utf8SequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const std::string sequence = utf8.substr(at, length);
        Windows1252Character character;
        character.codePoint = codePointOf(sequence);
        const std::string held =
            convert(sequence, "WINDOWS-1252", "UTF-8", true).value_or(std::string());
        // A failed conversion leaves held empty, so byte stays unset while codePoint still
        // identifies the character.
        if (held.size() == 1)
            character.byte = static_cast<unsigned char>(held[0]);
        characters.push_back(character);
        at += length;
    }
    return characters;
}

std::string utf8FromWindows1252(const std::string& text) {
    // Without a converter the text comes back unchanged, still in its original bytes.
    return convert(text, "UTF-8", "WINDOWS-1252", false).value_or(text);
}
