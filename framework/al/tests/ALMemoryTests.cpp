/*
 * Tests the framework's allocation functions by handing them a counting allocator and checking
 * what reaches it. CountingAllocator passes requests on to ALAllocator unless refuse is set, so
 * the tests can drive both success and failure. Some tests put a local allocator into a global
 * slot; they must take it out again before it goes out of scope, or later allocations would use a
 * dead object.
 */
#include "framework/al/ALAllocationLock.h"
#include "framework/al/ALMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace {

// Records what it is asked for; refuses when told to.
class CountingAllocator : public ALAllocator {
  public:
    // The count and size are recorded before the refusal, so a refused request still counts as one
    // that reached the allocator.
    void* allocate(size_t size, const ALAllocationSite& site) override {
        ++allocations;
        lastSize = size;
        return refuse ? nullptr : ALAllocator::allocate(size, site);
    }
    void free(void* block, const ALAllocationSite& site) override {
        ++frees;
        ALAllocator::free(block, site);
    }
    int allocations = 0;
    int frees = 0;
    size_t lastSize = 0;
    bool refuse = false;
};

struct Widget {
    explicit Widget(int v) : value(v) {}
    int value;
};

TEST(ALMemory, BlocksRememberTheirAllocator) {
    CountingAllocator allocator;
    void* p = ALOperatorNew(10, &allocator, AL_FAIL_RETURNS_NULL);
    ASSERT_NE(p, nullptr);
    // The allocator sees the whole block, header and trailer included, not just the 10 bytes asked
    // for.
    EXPECT_EQ(allocator.lastSize, 10 + AL_BLOCK_HEADER_SIZE + AL_BLOCK_TRAILER_SIZE);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    ALOperatorDelete(p);
    EXPECT_EQ(allocator.frees, 1);
}

// Nothing to observe but that no call touches memory: AddressSanitizer shows one that does.
TEST(ALMemory, DeleteOfNullDoesNothing) {
    ALOperatorDelete(nullptr);
    ALFree(nullptr);
    ALFreePrefixed(nullptr);
    SUCCEED();
}

TEST(ALMemory, ZeroByteRequestsGiveDistinctBlocks) {
    void* a = ALOperatorNewDefault(0);
    void* b = ALOperatorNewDefault(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    ALOperatorDelete(a);
    ALOperatorDelete(b);
}

TEST(ALMemory, FailModeZeroReturnsNull) {
    CountingAllocator allocator;
    allocator.refuse = true;
    EXPECT_EQ(ALOperatorNew(64, &allocator, AL_FAIL_RETURNS_NULL), nullptr);
    Widget* w = new (&allocator, AL_FAIL_RETURNS_NULL) Widget(3);
    EXPECT_EQ(w, nullptr);
    // Both refused requests were counted, which shows that the null results came from the
    // allocator and not from an earlier check.
    EXPECT_EQ(allocator.allocations, 2);
}

TEST(ALMemory, OversizedRequestFailsWithoutWrapping) {
    CountingAllocator allocator;
    // A size 4 short of the maximum would wrap to a tiny one once more than 4 bytes of header and
    // trailer are added. The zero allocation count below shows that both calls fail before they
    // ask the allocator.
    EXPECT_EQ(
        ALOperatorNew(std::numeric_limits<size_t>::max() - 4, &allocator, AL_FAIL_RETURNS_NULL),
        nullptr);
    EXPECT_EQ(ALAllocatePrefixed(0, std::numeric_limits<size_t>::max() - 4, &allocator,
                                 AL_FAIL_RETURNS_NULL),
              nullptr);
    EXPECT_EQ(allocator.allocations, 0);
}

TEST(ALMemory, NothrowNewReturnsNullWhenTheHeapRefuses) {
    // The volatile keeps the compiler from working with the size as a known constant, so the
    // request is really made at run time.
    volatile size_t huge = std::numeric_limits<size_t>::max() / 4;
    char* p = new (std::nothrow) char[huge];
    EXPECT_EQ(p, nullptr);
}

void announceHook() {
    std::fprintf(stderr, "hook ran\n");
}

TEST(ALMemoryDeathTest, FailModeOneEndsTheProcessAfterTheHook) {
    // The statement runs in a child process, so the hook it sets does not stay set for other
    // tests. The child must exit with 255 and have printed the hook's text to stderr.
    EXPECT_EXIT(
        {
            CountingAllocator allocator;
            allocator.refuse = true;
            ALOutOfMemoryHook = announceHook;
            ALOperatorNew(8, &allocator, AL_FAIL_IS_FATAL);
        },
        testing::ExitedWithCode(255), "hook ran");
}

TEST(ALMemory, PlacementNewConstructsWithTheChosenAllocator) {
    CountingAllocator allocator;
    Widget* w = new (&allocator, AL_FAIL_IS_FATAL) Widget(7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->value, 7);
    // A plain delete names no allocator; the count of one free shows that the block led back to
    // the one it came from.
    delete w;
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.frees, 1);
}

TEST(ALMemory, GlobalNewAndDeleteGoThroughTheFramework) {
    CountingAllocator allocator;
    ALDefaultAllocator = &allocator;
    int* value = new int(5);
    auto* nothrow = new (std::nothrow) Widget(1);
    // The default is put back before the deletes, so two frees on the counting allocator prove
    // that each block returns to its own allocator and not to the current default.
    ALDefaultAllocator = nullptr;
    delete value;
    delete nothrow;
    EXPECT_EQ(allocator.allocations, 2);
    EXPECT_EQ(allocator.frees, 2);
}

TEST(ALMemory, PrefixedBlocksCarryTheirByteLength) {
    void* p = ALAllocatePrefixed(0, 40, nullptr, AL_FAIL_IS_FATAL);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ALPrefixedLength(p), 40u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    ALFreePrefixed(p);
}

TEST(ALMemory, LockingIsOnAfterStartUp) {
    EXPECT_EQ(ALAllocationLock::state(), AL_LOCK_LOCKING);
    // The lock is re-entrant: a nested allocation under the lock does not block.
    ALAllocationLock outer(false);
    void* p = ALOperatorNewDefault(4);
    ALOperatorDelete(p);
}

TEST(ALMemory, ApplicationAllocatorFillsOnlyEmptySlots) {
    CountingAllocator mine, other;
    // Slot 1 is taken beforehand, so installing must fill slots 0 and 2 around it and removing
    // must leave it alone. The test empties slot 1 by hand at the end because its allocator is a
    // local.
    ALApplicationAllocators[1] = &other;
    ALInstallApplicationAllocator(&mine);
    EXPECT_EQ(ALApplicationAllocators[0], &mine);
    EXPECT_EQ(ALApplicationAllocators[1], &other);
    EXPECT_EQ(ALApplicationAllocators[2], &mine);
    ALRemoveApplicationAllocator(&mine);
    EXPECT_EQ(ALApplicationAllocators[0], nullptr);
    EXPECT_EQ(ALApplicationAllocators[1], &other);
    ALApplicationAllocators[1] = nullptr;
}

} // namespace

// Lets a refused request come back as null instead of ending the run.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    // NothrowNewReturnsNullWhenTheHeapRefuses depends on this, since the sanitizer would otherwise
    // abort on its huge request.
    return "allocator_may_return_null=1";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
