// Reference counts kept beside a resource cache: the first reference marks the
// cache entry referenced, the last release unmarks it (without freeing the
// block). Indexes outside the cache are ignored, so a bad id from data never
// touches a count. Same thread rules as the caches; owns its counts.
#pragma once

#include "framework/mm/resources/MMReferenceManager.h"

#include <cstdint>

class MMResourceCache;

class MMStandardReferenceManager : public MMReferenceManager {
  public:
    explicit MMStandardReferenceManager(MMResourceCache& cache);
    ~MMStandardReferenceManager() override;

    int32_t getCount() override { return count_; }
    void addRef(int32_t index) override;
    void release(int32_t index) override;
    int32_t getRefCount(int32_t index) override;

    MMStandardReferenceManager(const MMStandardReferenceManager&) = delete;
    MMStandardReferenceManager& operator=(const MMStandardReferenceManager&) = delete;

  private:
    bool inRange(int32_t index) const { return index >= 0 && index < count_; }

    int16_t count_;
    uint16_t* counts_;
    MMResourceCache& cache_;
};
