/*
 * Stores a count per sound in one of two layouts and looks it up in either. An empty keys_ marks
 * the dense layout, where values_ is indexed by sound number; otherwise values_ runs parallel to
 * the sorted keys_.
 */
#include "framework/mm/sound/MMSoundResourceInfo.h"

#include <algorithm>

void MMSoundResourceInfo::KeyedTable::build(const uint32_t* values, const bool* keyed,
                                            int32_t soundCount) {
    clear();
    int32_t keyedCount = static_cast<int32_t>(std::count(keyed, keyed + soundCount, true));
    if (keyedCount == 0)
        return;
    // A sparse entry takes 6 bytes and a dense one 4. Of 9 sounds, 5 keyed give 30 < 36 and go
    // sparse; 6 give 36 and stay dense.
    if (keyedCount * 6 < soundCount * 4) {
        for (int32_t i = 0; i < soundCount; ++i)
            if (keyed[i]) {
                keys_.append(static_cast<uint16_t>(i));
                values_.append(values[i]);
            }
        return;
    }
    values_.insert(0, soundCount, 0);
    // Values of unkeyed sounds are copied too, so the getters test the format or coding byte
    // before they look up.
    std::copy(values, values + soundCount, values_.elements());
}

uint32_t MMSoundResourceInfo::KeyedTable::lookup(int32_t sound) const {
    if (keys_.count() == 0)
        return sound >= 0 && sound < values_.count() ? values_[sound] : 0;
    const uint16_t* found =
        std::lower_bound(keys_.begin(), keys_.end(), static_cast<uint16_t>(sound));
    // Comparing with the full sound number rejects one that the 16-bit cast shortened, such as
    // 65541 becoming 5.
    return found != keys_.end() && *found == sound
               ? values_[static_cast<int32_t>(found - keys_.begin())]
               : 0;
}

void MMSoundResourceInfo::KeyedTable::fillDense(int32_t soundCount) {
    clear();
    values_.insert(0, soundCount, 0);
}

void MMSoundResourceInfo::KeyedTable::clear() {
    keys_.clear();
    values_.clear();
}

uint32_t MMSoundResourceInfo::getLipSyncSize(int32_t sound) const {
    return hasLipSync(sound) ? lipSyncSizes_.lookup(sound) : 0;
}

uint32_t MMSoundResourceInfo::storedDecodedSize(int32_t sound) const {
    return getCoding(sound) != 0 ? decodedSizes_.lookup(sound) : 0;
}

int32_t MMSoundDurationMs(uint32_t decodedSize, int32_t rateCode, bool sixteenBit, bool stereo) {
    static constexpr int64_t kRates[4] = {11025, 22050, 44100, 44100};
    int64_t samples = decodedSize;
    if (sixteenBit)
        samples /= 2;
    if (stereo)
        samples /= 2;
    // Dividing 1000 and the rate by 25 keeps the arithmetic whole: 88200 bytes of 16-bit stereo at
    // 44100 Hz are 22050 samples, and 22050 * 40 / 1764 is 500 ms.
    return static_cast<int32_t>(samples * 40 / (kRates[rateCode & 0x3] / 25));
}
