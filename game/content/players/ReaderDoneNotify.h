// Told by a ReaderThread that the question display has finished reading aloud. Not deleted
// through this interface.
#pragma once

class ReaderDoneNotify {
  public:
    virtual void readingDone() = 0;

  protected:
    ~ReaderDoneNotify() = default;
};
