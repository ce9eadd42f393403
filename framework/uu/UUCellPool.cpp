/*
 * Cuts blocks into cells and keeps the free ones on a linked list threaded through the cells
 * themselves. take pops the head and giveBack pushes onto it, so the cell returned last is handed
 * out first.
 */
#include "framework/uu/UUCellPool.h"

#include "framework/al/ALMemory.h"

UUCellPool::~UUCellPool() {
    freeBlocks();
}

UUCellPool& UUCellPool::shared() {
    // Never destroyed: its blocks may come from an application allocator that is gone by
    // the time static objects are destroyed at exit.
    static UUCellPool* pool = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) UUCellPool;
    return *pool;
}

void* UUCellPool::take() {
    if (!freeList_) {
        auto* block = static_cast<Cell*>(ALAllocatePrefixed(
            0, sizeof(Cell) * CELLS_PER_BLOCK, ALApplicationAllocators[0], AL_FAIL_IS_FATAL));
        block[0].link = blocks_;
        blocks_ = block;
        // Pushing from the highest index down leaves cell 1 at the head, so a new block is handed
        // out in address order.
        for (int32_t i = CELLS_PER_BLOCK - 1; i >= 1; --i) {
            block[i].link = freeList_;
            freeList_ = &block[i];
        }
    }
    Cell* cell = freeList_;
    freeList_ = cell->link;
    ++inUse_;
    return cell;
}

void UUCellPool::giveBack(void* cell) {
    auto* c = static_cast<Cell*>(cell);
    // The link overwrites what the caller kept in the cell, so nothing may be read from it after
    // this.
    c->link = freeList_;
    freeList_ = c;
    if (--inUse_ == 0)
        freeBlocks();
}

int32_t UUCellPool::blockCount() const {
    int32_t n = 0;
    for (Cell* block = blocks_; block; block = block->link)
        ++n;
    return n;
}

// Dropping the free list whole is right because its cells lie in the blocks just freed.
void UUCellPool::freeBlocks() {
    while (blocks_) {
        Cell* next = blocks_->link;
        ALFreePrefixed(blocks_);
        blocks_ = next;
    }
    freeList_ = nullptr;
}
