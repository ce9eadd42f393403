/*
 * Turns a folder into a game pack whose header values and pictures stay at hand while its files
 * are closed. The constructor lists the folder, opens the files, reads the header, copies the
 * pictures, counts the questions and closes again; a step that fails leaves the pack invalid.
 * After that, open and close count the users, and the files stay open from the first to the last
 * of them. The names, sizes and times noted by the listing are what filesChanged later compares
 * with the folder.
 */
#include "game/content/questions/GamePackBase.h"

#include "game/content/questions/GameWide.h"
#include "game/events/BitmapAgent.h"
#include "game/records/RecordFields.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/uu/UUStrings.h"

#include <cstring>

namespace {

// The first occurrence of the lower-case extension must be the name's last
// four characters; only a name without it at all is tried with the upper-case
// one the same way. Other letter cases are not recognised.
bool hasExtension(const char* name, const char* lower, const char* upper) {
    const char* at = std::strstr(name, lower);
    if (!at)
        at = std::strstr(name, upper);
    // For "a.mms.mms" the first match is at 1 but the last four characters start at 5, so the name
    // is refused.
    return at && at == name + std::strlen(name) - 4;
}

} // namespace

void GamePackBase::takeFile(PackFile (&files)[FILE_KINDS], const UUDirectoryEntry& entry) {
    static const char* const extensions[FILE_KINDS][2] = {
        {".mms", ".MMS"}, {".mmp", ".MMP"}, {".mma", ".MMA"}};
    // A subfolder may carry such an extension too; it must not take a slot.
    if (!entry.isFile)
        return;
    for (int32_t kind = 0; kind < FILE_KINDS; ++kind) {
        PackFile& file = files[kind];
        // An empty name marks a free slot, so the first match in listing order stays and later
        // ones are ignored.
        if (file.name[0] == 0 &&
            hasExtension(entry.name, extensions[kind][0], extensions[kind][1])) {
            UUCopyString(entry.name, file.name, sizeof file.name);
            file.size = entry.size;
            file.time = entry.dosTime;
        }
    }
}

GamePackBase::GamePackBase(const UUPath& folder, MMBitmapPictureCollection& pictureCache)
    : folder_(folder) {
    build(pictureCache);
}

GamePackBase::~GamePackBase() {
    // This closes the files whatever the use count, which is why GamePackManager::retire holds
    // back a pack that is still in use.
    closeFiles();
    for (MMPictureReference& picture : pictures_)
        picture.clear();
}

bool GamePackBase::processEntry(const UUDirectoryEntry& entry) {
    takeFile(files_, entry);
    return true;
}

bool GamePackBase::findFiles() {
    // takeFile fills only empty slots, so they have to be emptied before the folder is listed
    // again.
    std::memset(files_, 0, sizeof files_);
    UUEnumerateFolder(folder_, *this);
    return files_[SCRIPT_FILE].name[0] != 0 && files_[PICTURE_FILE].name[0] != 0;
}

bool GamePackBase::filesChanged() const {
    // Listed into a separate finder, so files_ keeps describing the files the pack was read from.
    // Empty slots compare equal, and a sound file that was added or removed counts as a change.
    FileFinder now;
    UUEnumerateFolder(folder_, now);
    for (int32_t kind = 0; kind < FILE_KINDS; ++kind) {
        const PackFile& a = files_[kind];
        const PackFile& b = now.files[kind];
        if (std::strcmp(a.name, b.name) != 0 || a.size != b.size || a.time != b.time)
            return true;
    }
    return false;
}

bool GamePackBase::open() {
    if (useCount_ > 0) {
        ++useCount_;
        return true;
    }
    // A pack that cannot be read is the caller's to report, in its own way.
    AFErrorSilence silence;
    scriptFile_ = MMOpenScriptFile(folder_, files_[SCRIPT_FILE].name);
    // Each file is tried only when the one before it opened; those not tried stay null and are
    // caught by the check below.
    if (scriptFile_)
        pictureFile_ = MMPictureLoader::open(folder_, files_[PICTURE_FILE].name, false);
    if (pictureFile_ && hasSoundFile())
        soundFile_ = MMOpenSoundFile(folder_, files_[SOUND_FILE].name, false);
    // A pack without a sound file is fine, but one that is listed and does not open fails the
    // whole pack, and the files already open are closed again.
    if (!scriptFile_ || !pictureFile_ || (hasSoundFile() && !soundFile_)) {
        closeFiles();
        return false;
    }
    useCount_ = 1;
    return true;
}

void GamePackBase::close() {
    // A close without a matching open does nothing, so the count never goes below 0.
    if (useCount_ > 0 && --useCount_ == 0)
        closeFiles();
}

void GamePackBase::closeFiles() {
    delete soundFile_;
    delete pictureFile_;
    delete scriptFile_;
    // open tests these pointers, so they must be null again before its next attempt.
    soundFile_ = nullptr;
    pictureFile_ = nullptr;
    scriptFile_ = nullptr;
}

void GamePackBase::build(MMBitmapPictureCollection& pictureCache) {
    if (!findFiles() || !open())
        return;
    // The collection number fills the upper 16 bits and the low half stays 0, which is the
    // header's own id: collection 3 gives 0x30000.
    packId_ = static_cast<uint32_t>(scriptFile_->collectionNumber()) << 16;
    using F = PackHeaderFields;
    MMScriptHandle header(packId_);
    // The header counts editions from 1 and the program from 0, so 1 becomes 0 and a stored 0
    // becomes -1.
    edition_ = static_cast<int16_t>(header.getFieldU16(F::EDITION, 0, 0) - 1);
    editionBound_ = header.getFieldU16(F::EDITION_BOUND, 0, 0) != 0 ? 1 : 0;
    // A pack bound to another edition stops here, before any picture takes a cache slot.
    bool usable = !isEditionBound() || edition_ == GameWide::editionIndex;
    for (int32_t i = 0; usable && i < 3; ++i) {
        pictures_[i] = makePackPicture(
            header.getFieldInt(static_cast<uint16_t>(F::FIRST_PICTURE + i), 0, 0), pictureCache);
        if (pictures_[i].isEmpty()) {
            AFSetError(NOT_ENOUGH_DISK_SPACE, UUPath(), "", 0);
            usable = false;
        }
    }
    if (usable) {
        UUPoint corner;
        header.getFieldPoint(corner, F::CORNER, 0, 0);
        MMPictureSize size = pictures_[2].getSize();
        // The header gives only the corner; the third picture gives the size. A corner at 10, 20
        // with a picture of 80 by 30 makes 10, 20, 90, 50.
        pictureRect_ = MMRect{corner.x, corner.y, corner.x + size.width, corner.y + size.height};
        valid_ = readCounts(packId_) ? 1 : 0;
    }
    // Ends the use that open began above, for unusable packs as well.
    close();
}

bool GamePackBase::readCounts(uint32_t headerId) {
    using F = PackHeaderFields;
    MMScriptHandle header(headerId);
    int32_t categories = header.countRows(0, 0, F::CATEGORIES);
    int32_t questions = 0;
    // Each category row refers to a record of its own, and that record's question rows are
    // counted. The extra category is counted apart and does not use up the limit of 256.
    for (int32_t k = 0; k < categories; ++k)
        questions +=
            MMScriptHandle(static_cast<uint32_t>(header.getFieldResource(F::CATEGORIES, 0, k)))
                .countRows(0, 0, CategoryFields::QUESTIONS);
    int32_t extras =
        MMScriptHandle(static_cast<uint32_t>(header.getFieldResource(F::EXTRA_CATEGORY, 0, 0)))
            .countRows(0, 0, CategoryFields::QUESTIONS);
    // A user's progress record holds at most 20 categories and 256 questions.
    if (categories > kMaxCategories || questions > kMaxQuestions || extras > 0xFFFF)
        return false;
    // Stored only after the check, so a pack over the limits keeps its initial counts.
    categoryCount_ = static_cast<int16_t>(categories);
    questionCount_ = static_cast<int16_t>(questions);
    extraQuestionCount_ = static_cast<int16_t>(extras);
    return true;
}

MMPictureReference GamePackBase::makePackPicture(int32_t pictureId,
                                                 MMBitmapPictureCollection& pictureCache) {
    MMPictureReference source(static_cast<MMPictureId>(pictureId));
    int16_t slot = pictureCache.findFreeSlot();
    if (source.isEmpty() || slot < 0)
        return MMPictureReference();
    MMPictureReference copy;
    if (source.isBitmap()) {
        // Plain rows are copied as they are, with their palette when they have one.
        MMBitmap bitmap;
        const AFPalette* palette = nullptr;
        // The copy is made while the source is locked, and unlock is called only after a lock that
        // succeeded.
        if (source.lockBitmap(bitmap, &palette)) {
            copy = pictureCache.addPicture(slot, bitmap, palette);
            source.unlock();
        }
        return copy;
    }
    BitmapAgent decoded;
    MMBitmap bitmap = decoded.decodePicture(source);
    if (bitmap.pixelPointer)
        copy = pictureCache.addPicture(slot, bitmap, nullptr);
    return copy;
}

GamePackBase* createGamePack(const UUPath& folder, MMBitmapPictureCollection& pictureCache) {
    auto* pack = new GamePackBase(folder, pictureCache);
    if (pack->isValid())
        return pack;
    delete pack;
    return nullptr;
}
