// The memory of one collection of resources (pictures or sounds): one entry per
// resource, each holding at most one block. All caches share a clock of uses
// and the total of bytes held; when an allocation fails, a cache may evict the
// least recently used unlocked block of any cache (unreferenced blocks first,
// pinned blocks never). Used by the stage thread while the game runs and by
// the main thread before and after; no lock. Owns its pages of entries; the
// blocks are freed by the owner through freeAll before destruction.
#pragma once

#include <cstddef>
#include <cstdint>

class MMResourceCache {
  public:
    // A block handle; 0 means no block.
    using Handle = uintptr_t;

    // name is at most 31 characters; entryCount 0 to 32767.
    MMResourceCache(const char* name, int16_t entryCount);
    ~MMResourceCache();

    // Memory source of the blocks: the framework heap. Tests replace it.
    virtual Handle allocateBlock(int32_t index, uint32_t size);
    virtual void freeBlock(int32_t index, Handle block);
    virtual bool lockBlock(int32_t index, Handle block);
    virtual void unlockBlock(int32_t index, Handle block);
    virtual void* blockAddress(int32_t index, Handle block);
    virtual uint32_t blockSize(int32_t index, Handle block);

    // Gets a block of size bytes for an entry that holds none, evicting other
    // blocks while the allocation fails; false when no memory could be had.
    bool reserve(int32_t index, uint32_t size);
    bool isLoaded(int16_t index) const;
    // Frees the entry's block, if any; lock count and flags stay.
    void free(int32_t index);
    void freeAll();
    // Frees an unlocked block; returns the bytes freed.
    uint32_t evict(int32_t index);
    // False when the entry holds no block; else one more lock.
    bool lock(int32_t index);
    void unlock(int32_t index);
    int16_t lockCount(int16_t index) const;
    // The block's address, valid while the entry is locked.
    void* address(int32_t index);

    void markReferenced(int16_t index);
    void unmarkReferenced(int32_t index);
    bool isReferenced(int16_t index) const;
    void pin(int16_t index);
    void unpin(int16_t index);

    int16_t entryCount() const { return entryCount_; }
    int16_t pageCount() const { return pageCount_; }
    const char* name() const { return name_; }
    uint32_t stamp(int16_t index) const;

    // Evicts one block from all caches; 0 when none could be.
    static uint32_t evictOne();
    // The next value of the clock of uses.
    static uint32_t tick();
    // Bytes held by all caches.
    static uint64_t bytesHeld();
    // A byte budget shared by all caches; 0 (the default) means none.
    static void setBudget(uint64_t bytes);
    // Sets the clock of uses (tests of its rescaling).
    static void setUseCounter(uint32_t value);

    MMResourceCache(const MMResourceCache&) = delete;
    MMResourceCache& operator=(const MMResourceCache&) = delete;

  private:
    struct Entry {
        Handle block;
        uint16_t flags;
        uint16_t lockCount;
        uint32_t stamp;
    };
    static constexpr int32_t kPageSize = 256;
    static constexpr uint16_t kReferenced = 0x1;
    static constexpr uint16_t kPinned = 0x2;

    Entry& entry(int32_t index) const { return pages_[index / kPageSize][index % kPageSize]; }
    // The evictable entry with the oldest stamp, searching newest cache first.
    static bool findVictim(bool takeReferenced, MMResourceCache*& cache, int32_t& index);

    Entry** pages_ = nullptr;
    int16_t entryCount_;
    int16_t pageCount_;
    char name_[32];
    MMResourceCache* next_;
};
