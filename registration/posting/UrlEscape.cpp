/*
 * Percent-encodes text for a URL and joins a map's entries into "key=value" pairs separated by
 * "&".
 */
#include "registration/posting/UrlEscape.h"

void UrlEscape(CString& text) {
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    for (char c : text.str()) {
        // Unsigned, so that bytes from 0x80 up give valid indexes into hex; '/' (0x2F) becomes
        // "%2f".
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                     (byte >= '0' && byte <= '9') || byte == '_';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    text = CString(std::move(escaped));
}

CString UrlQueryPairs(const CMapStringToString& pairs) {
    CString fragment, key, value;
    for (POSITION at = pairs.GetStartPosition(); at != nullptr;) {
        pairs.GetNextAssoc(at, key, value);
        // An empty value is sent as one blank, "%20". Keys are not escaped, so they must already
        // suit a URL.
        if (value.IsEmpty())
            value = " ";
        UrlEscape(value);
        if (!fragment.IsEmpty())
            fragment += "&";
        fragment += key + "=" + value;
    }
    return fragment;
}
