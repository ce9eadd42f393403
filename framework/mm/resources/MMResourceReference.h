// One counted reference to a resource of a collection: {reference manager,
// index}; empty when the manager is null (index 0xFFFF). Copying takes another
// count; destroying releases what the reference holds. Same thread rules as
// the caches.
#pragma once

#include <cstdint>

class MMReferenceManager;

class MMResourceReference {
  public:
    static constexpr uint16_t kNoIndex = 0xFFFF;

    MMResourceReference() = default;
    MMResourceReference(const MMResourceReference& other);
    MMResourceReference& operator=(const MMResourceReference& other);
    ~MMResourceReference();

    // Takes the new count before dropping the old one, so setting a reference
    // to what it already holds never lets the count reach 0.
    void set(MMReferenceManager* manager, int32_t index);
    void clear() { set(nullptr, kNoIndex); }

    MMReferenceManager* manager() const { return manager_; }
    // The index taken as signed 16 bits (0 to 32767).
    int16_t index() const { return static_cast<int16_t>(index_); }
    bool isEmpty() const { return manager_ == nullptr; }

  private:
    MMReferenceManager* manager_ = nullptr;
    uint16_t index_ = kNoIndex;
};
