// A file's lock held as another program would hold it (an exclusive flock on a
// descriptor of its own), for the tests of what waits for such a lock. It is let
// go with the object, or by release() from any thread.
#pragma once

#include <atomic>
#include <string>

class HeldFileLock {
  public:
    // Makes the file when missing; held() says whether the lock was taken.
    explicit HeldFileLock(const std::string& path);
    ~HeldFileLock();
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;

    bool held() const { return descriptor_.load() >= 0; }
    void release();

  private:
    std::atomic<int> descriptor_;
};
