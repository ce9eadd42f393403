// The background music of a game mode: the sound ids of the mode's rows of the music-list
// script, played in a loop on a sound channel of the list's own. An id of -1 is a silent
// track. Each user keeps the track that plays per game mode. Owned by the mode's Set;
// stage thread only; owns its channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MMGenericSoundChannel;
class MMSoundManager;
class User;

class SoundList {
  public:
    // Rows: the mode's number (u16 at byte 0; `ModeInfo::musicRows`), the sound id (i32 at
    // byte 2). The list holds the rows that carry modeRows.
    SoundList(MMSoundManager& manager, uint32_t scriptId, int32_t modeRows);
    // Stops and deletes the channel.
    ~SoundList();

    int16_t getCount() const { return static_cast<int16_t>(ids_.size()); }
    int32_t getId(int32_t index) const { return ids_[static_cast<size_t>(index)]; }
    // Brings the index into 0 to count - 1 (written back), stops the channel and plays that
    // track from its start, looping. False, with nothing played and the index as it was,
    // when the list is empty.
    bool play(int16_t& index);
    void stop();
    // The user's track of the game mode moved by the step (0 restarts it, 1 is the next
    // one) plays and becomes the user's track; the position stays as it was when the list
    // is empty.
    void playStep(User& user, int32_t gameMode, int32_t step);

    const MMGenericSoundChannel* getChannel() const { return channel_; }

    SoundList(const SoundList&) = delete;
    SoundList& operator=(const SoundList&) = delete;

  private:
    std::vector<int32_t> ids_;
    MMGenericSoundChannel* channel_;
};
