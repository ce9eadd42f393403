// A file or folder made immutable (chattr +i) while the object lives, so that a
// test meets what an immutable one gives: EPERM for every change, for root too.
// Only root may set the flag, and only where the file system keeps it; set()
// says whether it was, and a test skips where it was not.
#pragma once

#include <string>

class ImmutableFlag {
  public:
    explicit ImmutableFlag(std::string path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    bool set() const { return set_; }

  private:
    std::string path_;
    bool set_ = false;
};
