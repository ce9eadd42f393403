/*
 * Escapes single values and joins ready-made key and value pairs into a file text; the writer does
 * not escape, so callers pass values through DesktopEntryValue first.
 */
#include "registration/app/DesktopEntry.h"

#include "platform/kernel/SafeSave.h"

std::string DesktopEntryValue(std::string_view text) {
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case ' ':
            // The test is on the output so far: two blanks and "a" become "\s a", with just the
            // first blank escaped.
            value += value.empty() ? "\\s" : " ";
            break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up, which would be negative in a signed char.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                value += c;
        }
    }
    return value;
}

bool WriteDesktopEntry(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = "[Desktop Entry]\n";
    for (const auto& [key, value] : values)
        text += key + '=' + value + '\n';
    return SaveWholeThrough(path, text, 0644) == 0;
}
