/*
 * Fills one bitmap description from one of three sources and remembers what has to be given back.
 * A non-null pixel pointer in the description marks the agent as occupied, and a second request is
 * then turned away until release(). An encoded picture goes through makeBuffer and is drawn into
 * that memory, while a plain bitmap or a surface lends its own pixels. Callers get copies of the
 * description, so their pixel pointers go stale at release().
 */
#include "game/events/BitmapAgent.h"

#include "framework/mm/pictures/MMBitmapBlitRequest.h"
#include "framework/mm/pictures/MMEncodedImage.h"
#include "framework/mm/pictures/MMSurface.h"

#include <cstring>

namespace {

// The background of a decoded picture: what its skipped pixels leave is transparent.
constexpr uint32_t TRANSPARENT_BACKGROUND = 0xFF000000;

} // namespace

BitmapAgent::BitmapAgent() {
    bitmap_.bitsPerPixel = 32;
    bitmap_.bytesPerPixel = 4;
}

MMBitmap BitmapAgent::makeBuffer(int32_t width, int32_t height, uint32_t fill) {
    if (bitmap_.pixelPointer != nullptr) {
        // The refusal is made on a copy, so the agent keeps the pixels it holds while the caller
        // sees none.
        MMBitmap refused = bitmap_;
        refused.pixelPointer = nullptr;
        return refused;
    }
    if (width < 1 || height < 1)
        return bitmap_;
    bitmap_.bounds = MMRect(0, 0, width, height);
    bitmap_.bitsPerPixel = 32;
    bitmap_.bytesPerPixel = 4;
    bitmap_.format = MM_FORMAT_32_BIT;
    bitmap_.transparencyMode = MM_COLOUR_KEY;
    // With no pointer set until the memory is there, the early returns below report failure by
    // themselves.
    bitmap_.pixelPointer = nullptr;
    bitmap_.rowStride = 0;
    const size_t stride = static_cast<size_t>(width) * 4;
    size_t bytes = 0;
    // The stride must fit an int32_t: a width of 536870911 gives 2147483644 bytes and passes, one
    // pixel more gives 2147483648 and is refused.
    if (stride > INT32_MAX || __builtin_mul_overflow(stride, static_cast<size_t>(height), &bytes))
        return bitmap_;
    uint8_t* pixels = buffer_.allocate(bytes);
    if (pixels == nullptr)
        return bitmap_;
    bitmap_.pixelPointer = pixels;
    bitmap_.rowStride = static_cast<int32_t>(stride);
    // The byte count is a multiple of 4, so the last copy ends exactly at the end of the block.
    for (size_t at = 0; at < bytes; at += 4)
        std::memcpy(pixels + at, &fill, 4);
    return bitmap_;
}

MMBitmap BitmapAgent::attachSurface(MMSurface* surface) {
    if (surface == nullptr || bitmap_.pixelPointer != nullptr)
        return bitmap_;
    surface->beginAccess();
    if (!surface->getImageDescription(bitmap_)) {
        bitmap_.pixelPointer = nullptr;
        // The access is ended here because surface_ is not set yet, so release() would not end it.
        surface->endAccess();
        return bitmap_;
    }
    bitmap_.transparencyMode = MM_COLOUR_KEY;
    surface_ = surface;
    return bitmap_;
}

MMBitmap BitmapAgent::decodePicture(const MMPictureReference& picture) {
    if (picture.isEmpty() || bitmap_.pixelPointer != nullptr)
        return bitmap_;
    return picture.isBitmap() ? lockPlainBitmap(picture) : decodeEncodedPicture(picture);
}

void BitmapAgent::release() {
    if (!picture_.isEmpty()) {
        picture_.unlock();
        picture_.clear();
    }
    if (surface_ != nullptr) {
        surface_->endAccess();
        surface_ = nullptr;
    }
    buffer_.release();
    bitmap_.pixelPointer = nullptr;
}

MMBitmap BitmapAgent::lockPlainBitmap(const MMPictureReference& picture) {
    if (!picture.lockBitmap(bitmap_, nullptr)) {
        bitmap_.pixelPointer = nullptr;
        return bitmap_;
    }
    // Remembered only once the lock has succeeded, so release() unlocks nothing that was never
    // locked.
    picture_ = picture;
    return bitmap_;
}

MMBitmap BitmapAgent::decodeEncodedPicture(const MMPictureReference& picture) {
    const MMPictureSize size = picture.getSize();
    makeBuffer(size.width, size.height, TRANSPARENT_BACKGROUND);
    bool drawn = false;
    MMEncodedImage image;
    const AFPalette* colours = nullptr;
    if (bitmap_.pixelPointer != nullptr && picture.lockEncodedImage(image, &colours)) {
        MMBitmapBlitRequest request;
        if (colours != nullptr)
            request.colourTable = reinterpret_cast<const uint8_t*>(colours->entries());
        drawn = request.prepare(image, bitmap_, bitmap_.bounds) && request.execute();
        // The pixels now lie in the agent's own buffer, so the picture need not stay locked or be
        // remembered.
        picture.unlock();
    }
    // Covers a missing buffer, a failed lock and a failed blit alike: the buffer is freed, so a
    // half-drawn picture is not handed out.
    if (!drawn)
        release();
    return bitmap_;
}
