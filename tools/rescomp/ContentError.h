// The one failure of the content tools: a message tied to the source file and
// line it is about, so a broken source fails the build with a message that
// names where to look. Plain value; any thread.
#pragma once

#include <stdexcept>
#include <string>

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

  private:
    SourcePlace place_;
    std::string detail_;
};
