#include "platform/kernel/Threads.h"

#include <array>
#include <atomic>

namespace {

constexpr DWORD slotCount = 64;

// Each slot carries a generation that TlsAlloc advances; a thread's stored
// value counts only when it was stored under the slot's current generation,
// so a reallocated slot reads 0 on every thread without visiting them.
struct Slot {
    std::atomic<bool> inUse{false};
    std::atomic<std::uint64_t> generation{0};
};
std::array<Slot, slotCount> slots;

struct ThreadValue {
    std::uint64_t generation = 0;
    LPVOID value = nullptr;
};
thread_local std::array<ThreadValue, slotCount> values;

bool isAllocated(DWORD index) {
    if (index < slotCount && slots[index].inUse.load())
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

DWORD TlsAlloc() {
    for (DWORD index = 0; index < slotCount; ++index) {
        bool expected = false;
        if (slots[index].inUse.compare_exchange_strong(expected, true)) {
            ++slots[index].generation;
            return index;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
    if (!isAllocated(index))
        return FALSE;
    slots[index].inUse = false;
    return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
    if (!isAllocated(index))
        return nullptr;
    SetLastError(ERROR_SUCCESS);
    const ThreadValue& entry = values[index];
    return entry.generation == slots[index].generation.load() ? entry.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
    if (!isAllocated(index))
        return FALSE;
    values[index] = {slots[index].generation.load(), value};
    return TRUE;
}
