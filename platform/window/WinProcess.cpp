#include "platform/window/WinProcess.h"

#include <fstream>
#include <iterator>
#include <string>

HINSTANCE GetModuleHandleA(LPCSTR) {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
}

LPSTR GetCommandLineA() {
    static std::string line = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string text;
        std::size_t start = 0;
        while (start < raw.size()) {
            std::size_t end = raw.find('\0', start);
            if (end == std::string::npos)
                end = raw.size();
            std::string argument = raw.substr(start, end - start);
            if (!text.empty())
                text += ' ';
            bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
            text += quote ? "\"" + argument + "\"" : argument;
            start = end + 1;
        }
        return text;
    }();
    return line.data();
}
