// The reference manager of the bitmap picture collection: the counts live in
// the collection's picture records, and the last release frees the picture.
// Stage thread; no lock; owns nothing.
#pragma once

#include "framework/mm/resources/MMReferenceManager.h"

class MMBitmapPictureCollection;

class MMBitmapPictureManager : public MMReferenceManager {
  public:
    explicit MMBitmapPictureManager(MMBitmapPictureCollection& collection)
        : collection_(collection) {}

    int32_t getCount() override;
    void addRef(int32_t index) override;
    void release(int32_t index) override;
    int32_t getRefCount(int32_t index) override;

  private:
    MMBitmapPictureCollection& collection_;
};
