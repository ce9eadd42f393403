// The machine's mounted volumes as the game sees its drives: fixed disks and compact
// discs, never removable or network drives; and finding the disc whose volume label
// matches a text (how the game finds its CD). Any thread; owns nothing.
#pragma once

#include "framework/uu/UUPath.h"

struct UUVolumeEntry {
    UUPath root;
    char label[260];
};

class UUVolumeEntryProcessor {
  public:
    // Returns false to stop the enumeration.
    virtual bool processEntry(const UUVolumeEntry& entry) = 0;

  protected:
    ~UUVolumeEntryProcessor() = default;
};

// Stops at the first volume whose label equals the wanted one, ignoring case.
class FSMatchVolumeName : public UUVolumeEntryProcessor {
  public:
    FSMatchVolumeName() { wanted_[0] = 0; }
    // Stores the wanted label (false when it is too long) and forgets any found root.
    bool setLabel(const char* label);
    bool processEntry(const UUVolumeEntry& entry) override;
    const UUPath& foundRoot() const { return found_; }

  private:
    UUPath found_;
    char wanted_[260];
};

// Hands every fixed, compact-disc or other local volume with a readable label to the
// processor; false when the processor stopped.
bool UUEnumerateVolumes(UUVolumeEntryProcessor& processor);
// The root of the first such volume labelled so; false, with the root cleared, when none.
bool UUFindVolumeRoot(const char* label, UUPath& root);
