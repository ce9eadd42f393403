#include "registration/app/DesktopEntry.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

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
            value += value.empty() ? "\\s" : " ";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                value += c;
        }
    }
    return value;
}

bool WriteDesktopEntry(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values) {
    fs::path entry(path);
    fs::path temporary = entry.parent_path() / ("." + entry.filename().string() + ".tmp");
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << "[Desktop Entry]\n";
        for (const auto& [key, value] : values)
            file << key << '=' << value << '\n';
        file.flush();
        if (!file) {
            std::error_code error;
            fs::remove(temporary, error);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, entry, error);
    if (!error)
        return true;
    fs::remove(temporary, error);
    return false;
}
