// Counts the references held to each resource of one collection. Same thread
// rules as the resource caches: no lock.
#pragma once

#include <cstdint>

class MMReferenceManager {
  public:
    virtual ~MMReferenceManager() = default;
    // Number of resources.
    virtual int32_t getCount() = 0;
    virtual void addRef(int32_t index) = 0;
    virtual void release(int32_t index) = 0;
    virtual int32_t getRefCount(int32_t index) = 0;
};
