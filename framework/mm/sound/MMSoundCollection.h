// A numbered collection of sounds, registered in the sound registry under its
// number for as long as it lives; a sound id is (number << 16) | index. The
// sound loader is the one kind. Main thread at start-up and shut-down, stage
// thread in between; no lock.
#pragma once

#include "framework/mm/resources/MMCollectionTable.h"
#include "framework/mm/resources/MMResourceCollection.h"

#include <cstdint>
#include <memory>

class MMLipSyncData;
class MMReferenceManager;
class MMSoundSource;

class MMSoundCollection : public MMResourceCollection {
  public:
    // Registers the collection; check isRegistered, since a number already
    // taken is refused.
    explicit MMSoundCollection(uint16_t collectionNumber);
    ~MMSoundCollection() override;

    // The sound format word (see MMSoundSource.h).
    virtual uint32_t getSoundFormat(int16_t index) = 0;
    virtual int32_t getSoundDuration(int16_t index) = 0;
    // Bytes of PCM the sound decodes to.
    virtual int32_t getDecodedSize(int16_t index) = 0;
    // A new stream of the sound's PCM; null when it cannot be opened now.
    virtual std::unique_ptr<MMSoundSource> openSoundStream(int16_t index) = 0;
    virtual bool hasLipSync(int16_t index) = 0;
    virtual void loadLipSync(MMLipSyncData& out, int16_t index) = 0;
    virtual MMReferenceManager* getReferenceManager() = 0;
    // Brings the sound into memory ahead of use / lets it go again.
    virtual void preload(int16_t) {}
    virtual void unload(int16_t) {}

    uint16_t collectionNumber() const { return collectionNumber_; }
    bool isRegistered() const;

  private:
    uint16_t collectionNumber_;
};

// The registry of sound collections.
MMCollectionTable<MMSoundCollection>& MMSoundRegistry();
MMSoundCollection* MMFindSoundCollection(uint16_t number);
// (number << 16) | index, or -1 when the collection is null or not registered.
int32_t MMMakeSoundId(MMSoundCollection* collection, int16_t index);
// Deletes every registered sound collection (framework shut-down).
void MMDeleteAllSoundCollections();
// One reference more or less on the sound of an id, through its collection.
void MMAddSoundReference(int32_t soundId);
void MMReleaseSoundReference(int32_t soundId);
