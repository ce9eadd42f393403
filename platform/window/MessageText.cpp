#include "platform/window/MessageText.h"

#include <algorithm>

namespace {

// A wide letter of the box's font, in pixels, and the fewest characters a line keeps.
constexpr int kWideLetter = 10;
constexpr std::size_t kFewestColumns = 20;

} // namespace

std::string WrappedMessageText(const std::string& text, std::size_t columns) {
    std::string wrapped;
    std::size_t line = 0; // where the last line begins
    for (char c : text) {
        wrapped += c;
        if (c == '\n') {
            line = wrapped.size();
            continue;
        }
        if (wrapped.size() - line <= columns)
            continue;
        std::size_t space = wrapped.rfind(' ');
        if (space != std::string::npos && space > line) {
            wrapped[space] = '\n';
            line = space + 1;
        } else {
            wrapped.insert(wrapped.size() - 1, 1, '\n');
            line = wrapped.size() - 1;
        }
    }
    return wrapped;
}

std::size_t MessageColumns(int screenWidth) {
    return std::max(kFewestColumns,
                    static_cast<std::size_t>(std::max(screenWidth, 0)) * 2 / 3 / kWideLetter);
}
