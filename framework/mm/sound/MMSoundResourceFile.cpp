/*
 * Reads, checks and writes the tables that follow the base class's contents: version, format
 * bytes, coding bytes, lip-sync sizes and decoded sizes. The order matters when reading, because
 * the format bytes decide which sounds have a lip-sync size and the coding bytes which have a
 * stored decoded size. checkSounds runs last, since it needs all four tables, and the size getters
 * rely on the limits it enforces.
 */
#include "framework/mm/sound/MMSoundResourceFile.h"

#include <memory>
#include <vector>

MMSoundResourceFile::~MMSoundResourceFile() = default;

bool MMSoundResourceFile::readKeyedTable(KeyedTable& table, const bool* keyed) {
    int32_t count = subfileCount();
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
        any = any || keyed[i];
    // With no sound keyed the table is left unbuilt, but its 4 bytes per sound must still be
    // passed over to reach what follows.
    if (!any)
        return file().skip(4 * count);
    std::vector<uint32_t> values(count);
    if (!readU32(values.data(), count))
        return false;
    table.build(values.data(), keyed, count);
    return true;
}

bool MMSoundResourceFile::readContents() {
    if (!MMResourceFileWithNamedSubfiles::readContents())
        return false;
    uint16_t version = 0;
    if (!readU16(&version, 1))
        return setFileError(kReadError);
    if (version != kSoundVersion)
        return setFileError(kBadVersion);
    int32_t count = subfileCount();
    // Both arrays must already hold count elements, which allocateTables gives them; one ok() test
    // then covers both reads.
    file().read(formats_.elements(), count);
    file().read(codings_.elements(), count);
    if (!file().ok())
        return setFileError(kReadError);
    std::unique_ptr<bool[]> keyed(new bool[count > 0 ? count : 1]);
    for (int32_t i = 0; i < count; ++i)
        keyed[i] = hasLipSync(i);
    if (!readKeyedTable(lipSyncSizes_, keyed.get()))
        return setFileError(kReadError);
    for (int32_t i = 0; i < count; ++i)
        keyed[i] = getCoding(i) != 0;
    if (!readKeyedTable(decodedSizes_, keyed.get()) || !file().ok())
        return setFileError(kReadError);
    return checkSounds();
}

uint32_t MMSoundResourceFile::getFrameCount(int16_t sound) const {
    if (getCoding(sound) < 2)
        return 0;
    uint32_t bytesPerSampleFrame = isStereo(sound) ? 4 : 2;
    // A stereo sound of 40960 decoded bytes has 10240 sample frames and so 10 coded frames; the
    // divisions drop a partial last frame.
    return storedDecodedSize(sound) / bytesPerSampleFrame / 1024;
}

bool MMSoundResourceFile::checkSounds() {
    for (int16_t i = 0; i < subfileCount(); ++i) {
        if (getPreloadMode(i) != 0 && getHeadDivisor(i) == 0)
            return setFileError(kBadHeader);
        // Each coded frame has a 2-byte size entry, so 100 lip-sync bytes and 10 frames need 120
        // bytes. The sum is 64-bit because a large lip-sync size could wrap 32 bits and pass the
        // test.
        uint64_t header = uint64_t{getLipSyncSize(i)} + 2ull * getFrameCount(i);
        if (header > subfileSize(i))
            return setFileError(kBadHeader);
    }
    return true;
}

bool MMSoundResourceFile::writeContents() {
    if (!MMResourceFileWithNamedSubfiles::writeContents())
        return false;
    // The file's tables are dense; a table read into the sparse form is not
    // written back.
    if (lipSyncSizes_.isSparse() || decodedSizes_.isSparse())
        return setFileError(kWriteError);
    int32_t count = subfileCount();
    // A table that was never set gets zeros here, so that the writes below find count values in
    // it.
    for (KeyedTable* table : {&lipSyncSizes_, &decodedSizes_})
        if (!table->hasStorage())
            table->fillDense(count);
    uint16_t version = kSoundVersion;
    UUWriteU16Array(file(), &version, 1);
    file().write(formats_.elements(), count);
    file().write(codings_.elements(), count);
    UUWriteU32Array(file(), lipSyncSizes_.values(), count);
    UUWriteU32Array(file(), decodedSizes_.values(), count);
    return file().ok() || setFileError(kWriteError);
}

void MMSoundResourceFile::allocateTables() {
    MMResourceFileWithNamedSubfiles::allocateTables();
    formats_.insert(formats_.count(), subfileCount(), 0);
    codings_.insert(codings_.count(), subfileCount(), 0);
}

bool MMSoundResourceFile::closeFile(bool deleteFile, bool failed) {
    decodedSizes_.clear();
    lipSyncSizes_.clear();
    codings_.clear();
    formats_.clear();
    return MMResourceFileWithNamedSubfiles::closeFile(deleteFile, failed);
}

uint32_t MMSoundResourceFile::getDecodedSize(int16_t sound) const {
    if (!isSound(sound))
        return 0;
    // For an opened file checkSounds has made sure that the lip-sync bytes do not exceed the
    // subfile, so this unsigned subtraction cannot wrap.
    if (getCoding(sound) == 0)
        return subfileSize(sound) - getLipSyncSize(sound);
    return storedDecodedSize(sound);
}

int32_t MMSoundResourceFile::getDuration(int16_t sound) const {
    return MMSoundDurationMs(getDecodedSize(sound), getRateCode(sound), is16Bit(sound),
                             isStereo(sound));
}

void MMSoundResourceFile::setLipSyncSize(int16_t sound, uint32_t size) {
    // The first size set creates the whole table; doing it again would wipe the sizes set before.
    // getLipSyncSize reports the value only while the format byte marks the sound as having lip
    // sync.
    if (!lipSyncSizes_.hasStorage())
        lipSyncSizes_.fillDense(subfileCount());
    lipSyncSizes_.set(sound, size);
}

void MMSoundResourceFile::setDecodedSize(int16_t sound, uint32_t size) {
    if (!decodedSizes_.hasStorage())
        decodedSizes_.fillDense(subfileCount());
    decodedSizes_.set(sound, size);
}
