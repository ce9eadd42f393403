// The base of the framework's sockets: keeps Windows Sockets started while any
// socket object exists, and holds the object's first error (a Windows Sockets
// error number, 0 for none; a second error is ignored until the error is
// cleared). A socket object is used by one thread; the start-up count is
// shared by all.
#pragma once

#include <cstdint>

class UUIPBase {
  public:
    UUIPBase();
    virtual ~UUIPBase();
    UUIPBase(const UUIPBase&) = delete;
    UUIPBase& operator=(const UUIPBase&) = delete;

    virtual void close() {}

    // Keeps the first error.
    void setError(int32_t error);
    void clearError() { error_ = 0; }
    int32_t getError() const { return error_; }

  protected:
    int32_t error_ = 0;
};
