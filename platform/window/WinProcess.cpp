/*
 * Rebuilds a single Windows-style command line from the NUL-separated arguments that Linux exposes
 * in /proc, and answers module queries with one fixed handle. The line is built on the first
 * request and kept for the life of the process.
 */
#include "platform/window/WinProcess.h"

#include <fstream>
#include <iterator>

HINSTANCE GetModuleHandleA(LPCSTR) {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
}

namespace {

// One argument as Windows programs write it on a command line.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string text = "\"";
    std::size_t backslashes = 0;
    // Backslashes are held back until the next character shows whether they precede a quote: one
    // backslash and a quote become three backslashes and a quote.
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\'); // before the closing quote
    return text + "\"";
}

} // namespace

std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        // An empty argument is written as two quotes, so text is empty only before the first
        // argument.
        if (!text.empty())
            text += ' ';
        text += quoted(argument);
    }
    return text;
}

LPSTR GetCommandLineA() {
    static std::string line = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        std::size_t start = 0;
        while (start < raw.size()) {
            std::size_t end = raw.find('\0', start);
            if (end == std::string::npos)
                end = raw.size();
            arguments.push_back(raw.substr(start, end - start));
            start = end + 1;
        }
        return CommandLineFromArguments(arguments);
    }();
    // Every caller gets the same writable buffer, so a change made through the pointer is seen by
    // later callers.
    return line.data();
}
