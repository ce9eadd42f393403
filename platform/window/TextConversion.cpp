#include "platform/window/TextConversion.h"

#include <SDL.h>

namespace {

// The length of the UTF-8 sequence that starts with the byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string windows1252FromUtf8(const std::string& utf8) {
    std::string result;
    SDL_iconv_t converter = SDL_iconv_open("WINDOWS-1252", "UTF-8");
    if (converter == reinterpret_cast<SDL_iconv_t>(-1))
        return result;
    // One character at a time, so that one that cannot be held drops alone.
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const char* in = utf8.data() + at;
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

std::string utf8FromWindows1252(const std::string& text) {
    std::string result;
    SDL_iconv_t converter = SDL_iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<SDL_iconv_t>(-1))
        return text;
    for (char c : text) {
        const char* in = &c;
        size_t inLeft = 1;
        char out[4];
        char* outAt = out;
        size_t outLeft = sizeof out;
        size_t done = SDL_iconv(converter, &in, &inLeft, &outAt, &outLeft);
        if (done != SDL_ICONV_ERROR && done != SDL_ICONV_E2BIG && done != SDL_ICONV_EILSEQ &&
            done != SDL_ICONV_EINVAL)
            result.append(out, outAt);
        SDL_iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    SDL_iconv_close(converter);
    return result;
}
