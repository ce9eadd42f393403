#include "tools/rescomp/ContentError.h"

namespace {

std::string placed(const SourcePlace& place, const std::string& message) {
    std::string text = place.file;
    if (place.line > 0)
        text += ":" + std::to_string(place.line);
    return text + ": " + message;
}

} // namespace

ContentError::ContentError(const SourcePlace& place, const std::string& message)
    : std::runtime_error(placed(place, message)), place_(place), detail_(message) {}
