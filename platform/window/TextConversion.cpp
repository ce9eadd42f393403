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

// Converts one character at a time, so that one the target cannot hold drops
// alone. Nothing when SDL has no such converter.
std::optional<std::string> convert(const std::string& text, const char* to, const char* from,
                                   bool fromUtf8) {
    SDL_iconv_t converter = SDL_iconv_open(to, from);
    if (converter == reinterpret_cast<SDL_iconv_t>(-1))
        return std::nullopt;
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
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
        SDL_iconv(converter, nullptr, nullptr, nullptr, nullptr);
        at += length;
    }
    SDL_iconv_close(converter);
    return result;
}

} // namespace

std::string windows1252FromUtf8(const std::string& utf8) {
    return convert(utf8, "WINDOWS-1252", "UTF-8", true).value_or("");
}

std::string utf8FromWindows1252(const std::string& text) {
    return convert(text, "UTF-8", "WINDOWS-1252", false).value_or(text);
}
