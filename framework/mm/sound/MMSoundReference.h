// A counted reference to one sound: the resource reference plus the sound's
// collection. Forwards the sound's lookups to its collection; a reference
// whose collection is no longer registered answers like an empty one. Stage
// thread; copying takes another count.
#pragma once

#include "framework/mm/resources/MMResourceReference.h"

#include <cstdint>
#include <memory>

class MMLipSyncData;
class MMSoundCollection;
class MMSoundSource;

class MMSoundReference : public MMResourceReference {
  public:
    MMSoundReference() = default;
    // -1, or an id whose collection is not registered, gives an empty reference.
    explicit MMSoundReference(int32_t soundId);

    // -1 when empty or when the collection has gone.
    int32_t getId() const;
    int32_t getDuration() const;
    int32_t getDecodedSize() const;
    bool hasLipSync() const;
    std::unique_ptr<MMSoundSource> openStream() const;
    void getLipSync(MMLipSyncData& out) const;

    MMSoundCollection* collection() const { return collection_; }

  private:
    // The collection while it is still registered.
    MMSoundCollection* live() const;

    MMSoundCollection* collection_ = nullptr;
};
