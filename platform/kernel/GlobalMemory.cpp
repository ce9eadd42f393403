/*
 * Keeps each block as a byte vector inside an object of the handle table, so the handle is the
 * table's and the address is the vector's. The vector is never resized, which keeps a locked
 * address valid until the block is freed.
 */
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/HandleTable.h"

#include <memory>
#include <new>
#include <vector>

namespace {

class GlobalBlock : public KernelObject {
  public:
    explicit GlobalBlock(std::size_t size) : bytes(size) {}
    std::vector<unsigned char> bytes;
};

std::shared_ptr<GlobalBlock> blockOf(HGLOBAL handle) {
    auto block = HandleTable::instance().findAs<GlobalBlock>(handle);
    if (!block)
        SetLastError(ERROR_INVALID_HANDLE);
    return block;
}

} // namespace

// The flags are ignored, because the vector zeroes its bytes in either case.
HGLOBAL GlobalAlloc(UINT, std::size_t size) {
    try {
        return HandleTable::instance().add(std::make_shared<GlobalBlock>(size));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

LPVOID GlobalLock(HGLOBAL handle) {
    auto block = blockOf(handle);
    return block ? block->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    blockOf(handle);
    return FALSE; // the block is no longer locked
}

std::size_t GlobalSize(HGLOBAL handle) {
    auto block = blockOf(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    // blockOf comes first so that a handle to another kind of object is refused, not closed.
    if (!blockOf(handle) || !HandleTable::instance().remove(handle))
        return handle;
    return nullptr;
}
