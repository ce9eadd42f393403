// MFC's map of strings to strings, with its iteration order kept: 17 buckets
// chosen by the hash h = h * 33 + each byte taken as signed (unsigned 32-bit
// arithmetic), a new key at the front of its bucket, setting an existing key
// replacing its value in place, and a walk over buckets 0 to 16, each from
// front to back. Texts built from a walk (query fragments) depend on this
// order. A value type; one thread at a time.
#pragma once

#include "platform/mfc/CString.h"

#include <array>
#include <utility>
#include <vector>

using POSITION = struct POSITION__*;

class CMapStringToString {
  public:
    static constexpr unsigned bucketCount = 17;

    static unsigned HashKey(const char* key);

    void SetAt(const char* key, const char* value);
    bool Lookup(const char* key, CString& value) const;
    bool RemoveKey(const char* key);
    void RemoveAll();
    int GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }

    // The walk: NULL when the map is empty; GetNextAssoc gives the pair at the
    // position and moves it on (to NULL after the last pair).
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

  private:
    using Bucket = std::vector<std::pair<CString, CString>>;
    POSITION positionFrom(std::size_t bucket, std::size_t index) const;

    std::array<Bucket, bucketCount> buckets_;
};
