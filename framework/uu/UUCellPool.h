// A pool of pointer-sized cells, taken and given back without a heap call except once
// per 255 cells. One process-wide pool (shared()); not locked.
// Owns its blocks while any cell is in use and frees them all when the last cell returns.
#pragma once

#include <cstdint>

class UUCellPool {
  public:
    static constexpr int32_t CELLS_PER_BLOCK = 256;

    UUCellPool() = default;
    ~UUCellPool();

    static UUCellPool& shared();

    // A free cell; makes a new block when none is left (the block's first cell links
    // the block chain, so a block yields 255 cells).
    void* take();
    // Returns a cell; the last one back frees every block.
    void giveBack(void* cell);

    uint32_t cellsInUse() const { return inUse_; }
    int32_t blockCount() const;

    UUCellPool(const UUCellPool&) = delete;
    UUCellPool& operator=(const UUCellPool&) = delete;

  private:
    union Cell {
        Cell* link;
        void* value;
    };

    void freeBlocks();

    Cell* freeList_ = nullptr;
    Cell* blocks_ = nullptr;
    uint32_t inUse_ = 0;
};
