/*
 * Serves reads, writes and seeks on one block of memory through a single position they share. Each
 * call gives up if an error is already set, then checks its bounds, and only then copies bytes or
 * moves the position.
 */
#include "framework/uu/UUMemory.h"

#include <cstring>

UUMemory::UUMemory(void* buffer, uint32_t size)
    : buffer_(static_cast<unsigned char*>(buffer)), size_(size) {}

bool UUMemory::read(void* buffer, uint32_t n) {
    if (!ok())
        return false;
    // The position never exceeds size_, so this subtraction cannot wrap as position_ + n could.
    // With size 10 and position 8, n = 3 is refused because 3 > 2.
    if (n > size_ - position_) {
        setError(UU_ERROR_OUT_OF_BOUNDS);
        return false;
    }
    // memcpy must not be given a null pointer, even for zero bytes.
    if (n > 0)
        std::memcpy(buffer, buffer_ + position_, n);
    position_ += n;
    return true;
}

bool UUMemory::write(const void* buffer, uint32_t n) {
    if (!ok())
        return false;
    if (n > size_ - position_) {
        setError(UU_ERROR_OUT_OF_BOUNDS);
        return false;
    }
    if (n > 0)
        std::memcpy(buffer_ + position_, buffer, n);
    position_ += n;
    return true;
}

bool UUMemory::seek(int32_t offset, int32_t origin, int32_t* position) {
    if (position)
        *position = -1;
    if (!ok())
        return false;
    if (origin < UU_SEEK_START || origin > UU_SEEK_END) {
        setError(UU_ERROR_OUT_OF_BOUNDS);
        return false;
    }
    // 64-bit sums cannot overflow here; size 10 and offset -3 from the end give 7.
    int64_t base = origin == UU_SEEK_START ? 0 : origin == UU_SEEK_CURRENT ? position_ : size_;
    int64_t target = base + offset;
    // Refused seeks leave the position where it was.
    if (target < 0 || target > static_cast<int64_t>(size_)) {
        setError(UU_ERROR_OUT_OF_BOUNDS);
        return false;
    }
    position_ = static_cast<uint32_t>(target);
    if (position)
        *position = static_cast<int32_t>(position_);
    return true;
}
