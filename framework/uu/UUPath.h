// A folder text: empty means "not set"; a set path starts at the root "/" and ends with
// "/". Every file is named by a UUPath folder plus a name. Texts longer than the buffers
// make an operation fail; nothing is cut. Plain value; any thread.
#pragma once

#include <cstdint>

// Room for a path or a name with its terminator.
constexpr int32_t UU_PATH_SIZE = 4096;

class UUPath {
  public:
    UUPath() { text_[0] = 0; }
    explicit UUPath(const char* text) { set(text); }

    // Copies and normalises the text (a final "/" is added); a text without a valid root,
    // or too long, clears the path. Returns the root length (-1 when cleared).
    int32_t set(const char* text);
    bool isSet() const { return text_[0] != 0; }
    const char* text() const { return text_; }
    void clear() { text_[0] = 0; }

  private:
    char text_[UU_PATH_SIZE];
};

// Length of the text's root: 1 for "/", -1 when the text has none.
int32_t UURootLength(const char* text);
// Both unset, or both set with the same text.
bool UUPathsEqual(const UUPath& a, const UUPath& b);
