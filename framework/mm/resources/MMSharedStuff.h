// A small shared value with holders: the object lives while holders are
// attached and is deleted when the last one detaches; a holder may carry a
// callback object told after every change of the value. The stage keeps its
// mouse state this way. Stage thread only; no lock.
#pragma once

#include <cstdint>

class MMSharedStuffHolder;

class MMSharedStuffBase {
  public:
    MMSharedStuffBase() = default;
    virtual ~MMSharedStuffBase() = default;

    bool isLocked() const { return locked_ != 0; }
    int32_t holderCount() const { return holderCount_; }

    MMSharedStuffBase(const MMSharedStuffBase&) = delete;
    MMSharedStuffBase& operator=(const MMSharedStuffBase&) = delete;

  private:
    friend class MMSharedStuffHolder;
    uint8_t locked_ = 0;
    int32_t holderCount_ = 0;
    MMSharedStuffHolder* firstHolder_ = nullptr;
};

template <class T> class MMSharedStuff : public MMSharedStuffBase {
  public:
    T value{};
};
