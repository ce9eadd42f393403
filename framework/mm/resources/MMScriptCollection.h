// A numbered collection of scripts, registered in the script registry under
// its number for as long as it lives. Scripts are not cached: each handle
// loads its own copy. Main thread at start-up and shut-down, stage thread in
// between; no lock.
#pragma once

#include "framework/mm/resources/MMCollectionTable.h"

#include <cstdint>

class MMScriptHandle;

class MMScriptCollection {
  public:
    // Registers the collection; check isRegistered, since a number already
    // taken is refused.
    explicit MMScriptCollection(uint16_t collectionNumber);
    virtual ~MMScriptCollection();

    // Loads the script of that index into the handle's data fields; a script
    // that cannot be read leaves the handle without data.
    virtual void load(MMScriptHandle& out, int16_t index) = 0;

    uint16_t collectionNumber() const { return collectionNumber_; }
    bool isRegistered() const;

    MMScriptCollection(const MMScriptCollection&) = delete;
    MMScriptCollection& operator=(const MMScriptCollection&) = delete;

  private:
    uint16_t collectionNumber_;
};

// The registry of script collections.
MMCollectionTable<MMScriptCollection>& MMScriptRegistry();
// The registered collection of the id's collection number (id >> 16), or null.
MMScriptCollection* MMScriptCollectionForId(uint32_t scriptId);
// Deletes every registered script collection (framework shut-down).
void MMDeleteAllScriptCollections();
