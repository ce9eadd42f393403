/*
 * Collects one mode's sound ids from the script's matching rows and loops one at a time on a
 * private channel, while playStep ties the playing index to the user's stored position.
 */
#include "game/flow/play/SoundList.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMDestroy.h"
#include "game/content/questions/User.h"

#include <algorithm>
#include <new>

SoundList::SoundList(MMSoundManager& manager, uint32_t scriptId, int32_t modeRows)
    : channel_(new (std::nothrow) MMGenericSoundChannel(manager)) {
    MMScriptHandle script(scriptId);
    for (int32_t row = 0; script.hasData() && row < static_cast<int32_t>(script.rowCount()); ++row)
        if (script.getU16(row, 0) == modeRows)
            ids_.push_back(script.getI32(row, 2));
}

SoundList::~SoundList() {
    MMDestroySoundChannel(channel_);
}

bool SoundList::play(int16_t& index) {
    const int32_t count = getCount();
    if (count == 0)
        return false;
    // The second remainder lifts negative indexes into range: with 5 tracks, -1 gives (-1 + 5) % 5
    // = 4, and 7 gives 2.
    index = static_cast<int16_t>((index % count + count) % count);
    stop();
    // A silent track leaves the channel stopped but still returns true, so playStep stores its
    // index and the next step moves on from there.
    if (ids_[size_t(index)] != -1 && channel_ != nullptr)
        channel_->play(MMSoundReference(ids_[size_t(index)]), true);
    return true;
}

void SoundList::stop() {
    if (channel_ != nullptr && (channel_->isPlaying() || channel_->hasPlayRequest()))
        channel_->stop();
}

void SoundList::playStep(User& user, int32_t gameMode, int32_t step) {
    if (gameMode < 0 || gameMode >= User::kModes)
        return;
    uint16_t& position = user.editionValues[gameMode];
    int16_t index = static_cast<int16_t>(static_cast<int16_t>(position) + step);
    if (play(index))
        position = static_cast<uint16_t>(index);
}
