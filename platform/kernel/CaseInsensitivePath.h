// Finds the file or folder that a path names when its components may differ
// in (ASCII) case from the names on disc. Used by the file and folder calls;
// any thread may use it; it owns nothing.
#pragma once

#include <string>

class CaseInsensitivePath {
  public:
    enum class Outcome {
        Found,         // path names an existing entry
        LastMissing,   // every folder exists; path is that folder plus the name as given
        FolderMissing, // a folder on the way does not exist
    };

    struct Result {
        Outcome outcome;
        std::string path;
    };

    // The exact path when it exists; else each component in turn, taken as
    // given when it exists and otherwise replaced by the entry of its folder
    // whose name matches ignoring case (the first in byte order when several do).
    static Result resolve(const std::string& path);
};
