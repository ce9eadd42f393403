// Opens any bytes as a sound file and asks every lookup of every sound.
#include "framework/mm/fuzz/FuzzInput.h"
#include "framework/mm/sound/MMSoundResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzInput::put("fuzz.mma", data, size))
        return 0;
    MMSoundResourceFile file;
    // The size test comes first so that an empty input is not indexed. & binds tighter than &&, so
    // the low bit of the last byte sets both flags alike: 3 gives true, 2 false.
    bool flags = size > 0 && data[size - 1] & 1;
    if (!file.open(FuzzInput::folder(), "fuzz.mma", flags, flags))
        return 0;
    volatile uint32_t sink = 0;
    // Asks one index below and one above the valid range too, within the limit of 4096.
    for (int16_t i = -1; i <= file.subfileCount() && i < 4096; ++i) {
        sink =
            sink + file.subfileOffset(i) + file.subfileSize(i) + file.getLipSyncSize(i) +
            file.getDecodedSize(i) + file.getFrameCount(i) +
            static_cast<uint32_t>(file.getDuration(i)) +
            static_cast<uint32_t>(file.getRateCode(i) + file.getHeadDivisor(i) + file.getCoding(i) +
                                  file.getPreloadMode(i) + file.is16Bit(i) + file.isStereo(i)) +
            static_cast<uint32_t>(file.subfileName(i).size());
    }
    file.closeIfOpen();
    return 0;
}
