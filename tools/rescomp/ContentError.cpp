/*
 * Builds the text of a located error and gathers the errors of a run into one. The gathered errors
 * are kept flat in a list, and raise() throws the one of the lowest line with the rest hung under
 * it. Adding such an error to another gatherer takes it apart again.
 */
#include "tools/rescomp/ContentError.h"

#include <algorithm>
#include <limits>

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

void ContentErrors::add(const ContentError& error) {
    if (stopped_)
        raise();
    if (errors_.size() == kMost) {
        stopped_ = true;
        // Stands in for the error past the limit, which is not kept; having no line, it sorts to
        // the end.
        errors_.emplace_back(SourcePlace{error.place().file, 0},
                             "stopped after " + std::to_string(kMost) +
                                 " errors; mend these and run it again");
        raise();
    }
    errors_.push_back(error);
    // Emptied to keep the list one level deep; the carried errors get entries of their own below.
    errors_.back().further_.clear();
    for (const ContentError& each : error.further())
        add(each);
}

void ContentErrors::raise() const {
    if (errors_.empty())
        return;
    // In the order of the source's lines; what concerns no line (the stop) last.
    std::vector<ContentError> sorted = errors_;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const ContentError& a, const ContentError& b) {
            const auto key = [](const ContentError& e) {
                return e.place().line > 0 ? e.place().line : std::numeric_limits<int>::max();
            };
            return key(a) < key(b);
        });
    ContentError first = sorted.front();
    first.further_.assign(sorted.begin() + 1, sorted.end());
    throw first;
}
