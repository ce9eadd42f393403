// A picture collection in memory for tests and benchmarks: 32-bit pictures (bytes blue,
// green, red, transparency) made to order, counted references, no file behind them.
#pragma once

#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMReferenceManager.h"

#include <cstring>
#include <vector>

// A picture's index is its position in pictures_. Pictures are only ever appended, so an index
// handed out by add() keeps naming the same picture.
class MMTestPictures : public MMPictureCollection {
  public:
    explicit MMTestPictures(uint16_t number) : MMPictureCollection(number), references_(*this) {}

    // A picture of one colour (0xTTRRGGBB); returns its reference.
    MMPictureReference add(int32_t width, int32_t height, uint32_t colour,
                           int32_t mode = MM_OPAQUE) {
        // The reference count is left out here and starts at 0. A 2 by 3 picture takes 24 bytes.
        Picture p{width, height, mode, std::vector<uint8_t>(size_t(width) * height * 4)};
        for (size_t i = 0; i < p.pixels.size(); i += 4)
            std::memcpy(&p.pixels[i], &colour, 4);
        pictures_.push_back(std::move(p));
        return MMPictureReference(MMPictureIdOf(this, int16_t(pictures_.size() - 1)));
    }
    // The point must lie inside the picture. With a width of 10, (3, 2) is pixel 23 and starts at
    // byte 92.
    void setPixel(const MMPictureReference& picture, int32_t x, int32_t y, uint32_t colour) {
        Picture& p = pictures_[size_t(picture.index())];
        std::memcpy(&p.pixels[(size_t(y) * p.width + x) * 4], &colour, 4);
    }
    int32_t referencesTo(int16_t index) const { return pictures_[size_t(index)].references; }

    bool beginLoadAll() override { return true; }
    void endLoadAll(bool) override {}
    void purgeUnused() override {}
    MMPictureSize getSize(int16_t index) override {
        return {pictures_[size_t(index)].width, pictures_[size_t(index)].height};
    }
    int32_t getTransparencyMode(int16_t index) override { return pictures_[size_t(index)].mode; }
    int32_t getBitsPerPixel(int16_t) override { return 32; }
    bool isBitmap(int16_t) override { return true; }
    // Hands out the picture's own pixels, not a copy, so a later setPixel() shows through a bitmap
    // already locked and unlock() has nothing to do. Rows are packed without padding, hence the
    // stride of width * 4. A caller that asks for a palette gets null, as the pixels hold their
    // colours directly.
    bool lockBitmap(int16_t index, MMBitmap& bitmap, const AFPalette** palette) override {
        Picture& p = pictures_[size_t(index)];
        bitmap.bitsPerPixel = 32;
        bitmap.bytesPerPixel = 4;
        bitmap.format = MM_FORMAT_32_BIT;
        bitmap.transparencyMode = p.mode;
        bitmap.bounds = {0, 0, p.width, p.height};
        bitmap.pixelPointer = p.pixels.data();
        bitmap.rowStride = p.width * 4;
        if (palette != nullptr)
            *palette = nullptr;
        return true;
    }
    // Refuses every picture, in step with isBitmap(), which is true for all of them.
    bool lockEncodedImage(int16_t, MMEncodedImage&, const AFPalette**) override { return false; }
    void unlock(int16_t) override {}
    MMReferenceManager* getReferenceManager() override { return &references_; }

  private:
    struct Picture {
        int32_t width, height, mode;
        std::vector<uint8_t> pixels;
        int32_t references = 0;
    };
    // The counts live in the pictures themselves, so referencesTo() sees each change at once.
    // Reaching zero frees nothing: the picture stays and can be referenced again.
    struct Counts : MMReferenceManager {
        MMTestPictures& owner;
        explicit Counts(MMTestPictures& o) : owner(o) {}
        int32_t getCount() override { return int32_t(owner.pictures_.size()); }
        void addRef(int32_t i) override { ++owner.pictures_[size_t(i)].references; }
        void release(int32_t i) override { --owner.pictures_[size_t(i)].references; }
        int32_t getRefCount(int32_t i) override { return owner.pictures_[size_t(i)].references; }
    };

    std::vector<Picture> pictures_;
    // Keeps a reference back to this collection, so it works only while the collection exists at
    // the same address.
    Counts references_;
};
