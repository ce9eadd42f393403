// The one failure of the content tools: a message tied to the source file and
// line it is about, so a broken source fails the build with a message that
// names where to look. One error may carry the others found in the same run,
// so that a source's mistakes are all reported at once. Plain value; any
// thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

struct SourcePlace {
    std::string file;
    int line = 0; // 1-based; 0 when the whole file is meant
};

class ContentError : public std::runtime_error {
  public:
    ContentError(const SourcePlace& place, const std::string& message);

    const SourcePlace& place() const { return place_; }
    // The message without the place.
    const std::string& detail() const { return detail_; }
    // The errors found after this one in the same run, in the order found.
    const std::vector<ContentError>& further() const { return further_; }

  private:
    friend class ContentErrors;

    SourcePlace place_;
    std::string detail_;
    std::vector<ContentError> further_;
};

// The errors of one run, gathered while the reading goes on past each. Once it holds
// kMost, adding another ends the run with them and a last line that says it stopped.
class ContentErrors {
  public:
    static constexpr size_t kMost = 20;

    // Adds the error and those it carries; once the run has stopped, ends it again.
    void add(const ContentError& error);
    // Runs the step; an error it raises is added and the run goes on.
    template <typename Step> void gather(Step&& step) {
        try {
            step();
        } catch (const ContentError& error) {
            add(error);
        }
    }
    bool empty() const { return errors_.empty(); }
    // Ends the run with the errors gathered, when there are any, in the order of their
    // lines.
    void raise() const;

  private:
    std::vector<ContentError> errors_;
    bool stopped_ = false;
};
