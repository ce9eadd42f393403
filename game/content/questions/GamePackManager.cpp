/*
 * Keeps the list of installed game packs, found in a folder of the same name on the disc and
 * beside the program. A scan marks the known packs stale, lists both places through processEntry,
 * which clears the mark or adds packs, and then removes what is still stale. Packs that are in use
 * when they leave the list wait in a second list until a later scan finds them closed. The listed
 * packs are sorted by id after each scan, and the lookups and the indexes given out rely on that
 * list.
 */
#include "game/content/questions/GamePackManager.h"

#include "game/content/questions/GameWide.h"
#include "game/content/questions/QuestionBank.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMFramework.h"
#include "framework/uu/UUStringTable.h"
#include "framework/uu/UUStrings.h"
#include "framework/uu/UUVolumes.h"

#include <cstdio>
#include <optional>

namespace {

// Compares instead of subtracting, because the difference of two unsigned 32-bit ids need not fit
// the signed result.
int32_t byPackId(GamePackBase* const* a, GamePackBase* const* b) {
    uint32_t left = (*a)->packId();
    uint32_t right = (*b)->packId();
    return left > right ? 1 : left < right ? -1 : 0;
}

} // namespace

bool GamePackRoots::discRoot(UUPath& root) {
    char label[UU_STRING_SIZE];
    return UULoadString(MM_DISC_LABEL_STRING, label) && UUFindVolumeRoot(label, root);
}

bool GamePackRoots::programFolder(UUPath& folder) {
    return UUGetProgramFolder(folder);
}

GamePackManager::GamePackManager(MMBitmapPictureCollection& pictureCache,
                                 std::unique_ptr<GamePackRoots> roots)
    : pictureCache_(pictureCache),
      roots_(roots ? std::move(roots) : std::make_unique<GamePackRoots>()) {}

// Retired packs are deleted too, even with a use count above 0, so whoever has one open must be
// done with it by now.
GamePackManager::~GamePackManager() {
    for (GamePackBase* pack : packs_)
        delete pack;
    for (GamePackBase* pack : retired_)
        delete pack;
}

bool GamePackManager::scan() {
    // Only the first scan reports; a rescan never ends the run.
    std::optional<AFErrorSilence> silence;
    if (scanned_)
        silence.emplace();
    // Noted before scanned_ changes, because the missing-packs error at the end depends on it.
    bool first = !scanned_;
    scanned_ = true;
    for (GamePackBase* pack : packs_)
        pack->setStale(true);
    MMScriptHandle folderRecord(kPackFolderScript);
    char folderName[UU_PATH_SIZE];
    UUCopyString(folderRecord.getText(folderRecord.findField(PackFolderFields::FOLDER, 0, 0), 2),
                 folderName, UU_PATH_SIZE);
    UUPath root;
    // The disc comes first, so its pack is the one kept when a new pack in the program folder has
    // the same number. With no folder name neither place is listed, and all known packs drop out
    // as stale.
    if (folderName[0] && roots_->discRoot(root))
        scanRoot(root, folderName);
    if (folderName[0] && roots_->programFolder(root))
        scanRoot(root, folderName);
    for (auto it = packs_.begin(); it != packs_.end();) {
        GamePackBase* pack = *it;
        // The iterator moves on before the pack is retired, since retire may delete it.
        it = pack->isStale() ? packs_.erase(it) : ++it;
        if (pack->isStale())
            retire(pack);
    }
    // Also frees packs that earlier scans retired and whose last user has since closed them.
    freeUnusedRetired();
    packsFound_ = packs_.count() > 0 ? 1 : 0;
    if (packsFound_)
        packs_.sort(byPackId);
    else if (first)
        AFSetError(NO_GAME_PACKS, UUPath(), "", 0);
    return packsFound_ != 0;
}

void GamePackManager::scanRoot(const UUPath& root, const char* folderName) {
    // processEntry joins the entry names to packRoot_, so it has to be set before the listing
    // starts.
    if (UUJoinPath(root, folderName, packRoot_))
        UUEnumerateFolder(packRoot_, *this);
}

bool GamePackManager::processEntry(const UUDirectoryEntry& entry) {
    UUPath folder;
    // Returning true keeps the listing going, here and below, so one unsuitable entry does not
    // hide the rest.
    if (entry.isFile || !UUJoinPath(packRoot_, entry.name, folder))
        return true;
    for (GamePackBase* known : packs_) {
        if (!UUPathsEqual(known->folder(), folder))
            continue;
        // Already settled in this scan, as when both roots lead to the same folder.
        if (!known->isStale())
            return true;
        // A pack whose files were replaced is read again. While the new files
        // do not read, a pack that a bank holds open stays as it was until a
        // later scan; any other is dropped.
        if (!known->filesChanged() || (!replacePack(known, folder) && known->useCount() > 0))
            known->setStale(false);
        // Leaving at once is needed: a successful replacePack has changed the list this loop
        // walks. The new pack starts out not stale and stays, while a changed pack that did not
        // read and that nobody uses keeps its mark and is removed by scan.
        return true;
    }
    GamePackBase* pack = createGamePack(folder, pictureCache_);
    if (!pack)
        return true;
    if (GamePackBase* twin = findPack(pack->packId())) {
        // The pack found first wins: the disc's hides the program folder's.
        twin->setStale(false);
        passOver(*pack, *twin);
        delete pack;
        return true;
    }
    packs_.pushBack(pack);
    return true;
}

bool GamePackManager::replacePack(GamePackBase* old, const UUPath& folder) {
    GamePackBase* fresh = createGamePack(folder, pictureCache_);
    if (!fresh)
        return false;
    // The new files may carry another number than the old ones. When a different listed pack
    // already has it, that one wins and the old pack is left where it is.
    for (GamePackBase* other : packs_)
        if (other != old && other->packId() == fresh->packId()) {
            passOver(*fresh, *other);
            delete fresh;
            return false;
        }
    // The new pack goes in at the old one's position; the old one is then looked up afresh,
    // because the insert has changed the list.
    packs_.insert(packs_.find(old), fresh);
    packs_.erase(packs_.find(old));
    // Last, because this deletes the old pack when nobody uses it.
    retire(old);
    return true;
}

void GamePackManager::passOver(const GamePackBase& pack, const GamePackBase& first) {
    // The set remembers the folders already reported, so repeated scans print the message once for
    // each folder.
    if (!passedOver_.insert(pack.folder().text()).second)
        return;
    std::fprintf(stderr,
                 "%s: the game pack there is passed over: its collection number, %u, is also "
                 "that of the pack in %s, found first; give one of them a number of its own\n",
                 pack.folder().text(), static_cast<unsigned>(pack.packId() >> 16),
                 first.folder().text());
    std::fflush(stderr);
}

void GamePackManager::retire(GamePackBase* pack) {
    if (pack->useCount() == 0)
        delete pack;
    else
        retired_.pushBack(pack);
}

void GamePackManager::freeUnusedRetired() {
    for (auto it = retired_.begin(); it != retired_.end();) {
        GamePackBase* pack = *it;
        if (pack->useCount() == 0) {
            // Taken off the list before it is deleted, so the list holds no pointer to a deleted
            // pack.
            it = retired_.erase(it);
            delete pack;
        } else {
            ++it;
        }
    }
}

// The index is the place in the list sorted by pack id, so a later scan that adds or drops packs
// can shift it; the pack id is the one to keep.
int16_t GamePackManager::findPackIndex(uint32_t packId) const {
    int16_t index = 0;
    for (GamePackBase* pack : packs_) {
        if (pack->packId() == packId)
            return index;
        ++index;
    }
    return -1;
}

GamePackBase* GamePackManager::findPack(uint32_t packId) const {
    for (GamePackBase* pack : packs_)
        if (pack->packId() == packId)
            return pack;
    return nullptr;
}

GamePackBase* GamePackManager::packAt(int32_t index) const {
    // Counts down to the wanted pack: index 2 is read as 2, 1, 0 and stops at the third. A
    // negative index gives null, so the -1 of findPackIndex can be passed on.
    for (GamePackBase* pack : packs_)
        if (index-- == 0)
            return pack;
    return nullptr;
}

uint32_t GamePackManager::getDefaultPackId() const {
    // The list is sorted, so among several packs of this edition the one with the lowest id is
    // chosen. Without a match it is the first pack, and with an empty list 0xFFFFFFFF, the id a
    // pack has before its header is read.
    for (GamePackBase* pack : packs_)
        if (pack->edition() == GameWide::editionIndex)
            return pack->packId();
    return packs_.count() > 0 ? packs_.front()->packId() : 0xFFFFFFFF;
}

uint16_t GamePackManager::getPackVersion(uint32_t packId) const {
    GamePackBase* pack = findPack(packId);
    // An unknown pack gives 0, the same as a pack of edition index 0, so the result does not tell
    // whether the pack exists.
    return pack ? static_cast<uint16_t>(pack->edition()) : 0;
}

int16_t GamePackManager::getCategoryCount(uint32_t packId) const {
    GamePackBase* pack = findPack(packId);
    return pack ? pack->categoryCount() : 0;
}

int16_t GamePackManager::getQuestionCount(uint32_t packId) const {
    GamePackBase* pack = findPack(packId);
    return pack ? pack->questionCount() : 0;
}

int16_t GamePackManager::getExtraQuestionCount(uint32_t packId) const {
    GamePackBase* pack = findPack(packId);
    return pack ? pack->extraQuestionCount() : 0;
}

std::unique_ptr<QuestionBank> GamePackManager::createQuestionBank(uint32_t packId) const {
    GamePackBase* pack = findPack(packId);
    return pack ? std::make_unique<QuestionBank>(*pack) : nullptr;
}

std::unique_ptr<GamePackManager> createGamePackManager(MMBitmapPictureCollection& pictureCache,
                                                       std::unique_ptr<GamePackRoots> roots) {
    auto manager = std::make_unique<GamePackManager>(pictureCache, std::move(roots));
    // A first scan that finds no pack has set the error already; the caller just gets null.
    if (!manager->scan())
        return nullptr;
    return manager;
}
