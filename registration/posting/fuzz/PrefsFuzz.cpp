// Reads the input as Firefox's profiles.ini and, line by line, as prefs.js.
#include "registration/posting/ProxySettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ChooseFirefoxProfile(text);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == text.npos ? text.npos : end - at);
        // Without a further newline the line runs to the end and setting at to the size ends the
        // loop: "a\nb" gives "a", then "b", and a trailing newline adds no empty line.
        at = end == text.npos ? text.size() : end + 1;
        GetPrefValue(line, "network.proxy.http");
        GetPrefValue(line, "network.proxy.type");
    }
    return 0;
}
