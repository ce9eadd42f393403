/*
 * Stores the pairs in one vector per bucket and searches a bucket from front to back. A walk holds
 * no iterator: its POSITION is a number naming bucket and index, which GetNextAssoc takes apart
 * and positionFrom builds anew. Adding or removing a pair shifts indexes within its bucket and so
 * upsets a walk under way, while replacing a value does not.
 */
#include "platform/mfc/CMapStringToString.h"

#include <cstdint>

namespace {

// A position is (bucket << 16 | index) + 1, so that NULL ends the walk.
constexpr std::uintptr_t indexBits = 16;

} // namespace

// For "ab" the hash is 97 * 33 + 98 = 3299, and 3299 % 17 puts it in bucket 1. A byte of 0xE9
// counts as -23.
unsigned CMapStringToString::HashKey(const char* key) {
    std::uint32_t hash = 0;
    for (const char* c = key; *c != 0; ++c)
        hash = hash * 33 +
               static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    return hash;
}

void CMapStringToString::SetAt(const char* key, const char* value) {
    Bucket& bucket = buckets_[HashKey(key) % bucketCount];
    for (auto& entry : bucket) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    bucket.insert(bucket.begin(), {CString(key), CString(value)});
}

bool CMapStringToString::Lookup(const char* key, CString& value) const {
    for (const auto& entry : buckets_[HashKey(key) % bucketCount]) {
        if (entry.first == key) {
            value = entry.second;
            return true;
        }
    }
    return false;
}

bool CMapStringToString::RemoveKey(const char* key) {
    Bucket& bucket = buckets_[HashKey(key) % bucketCount];
    for (auto entry = bucket.begin(); entry != bucket.end(); ++entry) {
        if (entry->first == key) {
            bucket.erase(entry);
            return true;
        }
    }
    return false;
}

void CMapStringToString::RemoveAll() {
    for (Bucket& bucket : buckets_)
        bucket.clear();
}

int CMapStringToString::GetCount() const {
    std::size_t count = 0;
    for (const Bucket& bucket : buckets_)
        count += bucket.size();
    return static_cast<int>(count);
}

// An index past a bucket's end moves on to the next bucket that holds something. Bucket 2, index 1
// becomes 0x20001 + 1 = 0x20002. The index must fit in 16 bits, or it would run into the bucket's
// part.
POSITION CMapStringToString::positionFrom(std::size_t bucket, std::size_t index) const {
    for (; bucket < bucketCount; ++bucket, index = 0) {
        if (index < buckets_[bucket].size())
            return reinterpret_cast<POSITION>(((bucket << indexBits) | index) + 1);
    }
    return nullptr;
}

POSITION CMapStringToString::GetStartPosition() const {
    return positionFrom(0, 0);
}

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const {
    // A NULL position wraps round to the largest number, and at() then throws std::out_of_range.
    auto code = reinterpret_cast<std::uintptr_t>(position) - 1;
    std::size_t bucket = code >> indexBits;
    std::size_t index = code & ((std::uintptr_t{1} << indexBits) - 1);
    const auto& entry = buckets_.at(bucket).at(index);
    key = entry.first;
    value = entry.second;
    position = positionFrom(bucket, index + 1);
}
