// The installed game packs: every pack folder under the pack folder of the
// disc (found by its volume label) and of the program folder, in a list
// sorted by pack id; a pack found first hides a later one with the same id,
// and a line on standard error names the folder passed over, once a run.
// Made once at application start-up, when it must find a pack, and rescanned
// when the application is activated again in the set-up scene; the question
// banks of its packs end before it does. One instance,
// owned by the application; stage thread (main thread at start-up and
// shut-down); owns its packs.
#pragma once

#include "game/content/questions/GamePackBase.h"
#include "game/records/RecordFields.h"

#include "framework/uu/UUList.h"

#include <memory>
#include <set>
#include <string>

class QuestionBank;

// Where the pack folders lie: the root of the disc whose volume label is
// the game's disc-label string, and the program folder. Tests give folders of their own.
class GamePackRoots {
  public:
    virtual ~GamePackRoots() = default;
    virtual bool discRoot(UUPath& root);
    virtual bool programFolder(UUPath& folder);
};

class GamePackManager : public UUDirectoryEntryProcessor {
  public:
    // The script of the game's script file that names the pack folder.
    static constexpr uint32_t kPackFolderScript = GameScripts::PACK_FOLDER;

    // Without roots, the disc's and the program folder.
    explicit GamePackManager(MMBitmapPictureCollection& pictureCache,
                             std::unique_ptr<GamePackRoots> roots = nullptr);
    virtual ~GamePackManager();

    // Looks for the packs again: packs still there stay as they were (read
    // again when their files changed), new ones are added, vanished ones
    // dropped from the list. True when the list is not empty. The first scan
    // records NO_GAME_PACKS when it finds nothing (and NOT_ENOUGH_DISK_SPACE when a pack's
    // pictures cannot be copied); a rescan records nothing, so the game goes
    // on with what it finds.
    bool scan();
    // One pack folder of the pack root being listed; always goes on.
    bool processEntry(const UUDirectoryEntry& entry) override;

    // The list position of the pack, -1 when it is not installed.
    int16_t findPackIndex(uint32_t packId) const;
    GamePackBase* findPack(uint32_t packId) const;
    bool hasPack(uint32_t packId) const { return findPack(packId) != nullptr; }
    int32_t packCount() const { return packs_.count(); }
    // The pack at a list position, or null.
    GamePackBase* packAt(int32_t index) const;
    // The first pack made for the game's edition, else the first pack; -1 when
    // there is none.
    uint32_t getDefaultPackId() const;
    // The pack's edition (header field 0 minus 1); the accessors by id expect an
    // installed pack and read 0 for any other.
    uint16_t getPackVersion(uint32_t packId) const;
    int16_t getCategoryCount(uint32_t packId) const;
    int16_t getQuestionCount(uint32_t packId) const;
    int16_t getExtraQuestionCount(uint32_t packId) const;
    // A new bank of the installed pack, owned by the caller; null for another id.
    std::unique_ptr<QuestionBank> createQuestionBank(uint32_t packId) const;
    bool packsFound() const { return packsFound_ != 0; }
    const UUPath& packRoot() const { return packRoot_; }

    GamePackManager(const GamePackManager&) = delete;
    GamePackManager& operator=(const GamePackManager&) = delete;

  private:
    // Lists one root's pack folder.
    void scanRoot(const UUPath& root, const char* folderName);
    // Drops the pack from the list; it is freed once no bank holds it open.
    void retire(GamePackBase* pack);
    void freeUnusedRetired();

    // A pack for the folder at the list's position of old, which was read
    // from it before; false (nothing changed) when it does not read.
    bool replacePack(GamePackBase* old, const UUPath& folder);
    // Says on standard error, once a run, that the pack found in its folder is passed over
    // for the pack of the same id found first.
    void passOver(const GamePackBase& pack, const GamePackBase& first);

    MMBitmapPictureCollection& pictureCache_;
    std::unique_ptr<GamePackRoots> roots_;
    UUPath packRoot_;
    UUList<GamePackBase*> packs_;
    UUList<GamePackBase*> retired_;
    uint8_t packsFound_ = 0;
    bool scanned_ = false;
    std::set<std::string> passedOver_; // the folders said to be passed over
};

// The manager after its first scan, owned by the caller; null, with
// NO_GAME_PACKS set, when it found no pack.
std::unique_ptr<GamePackManager>
createGamePackManager(MMBitmapPictureCollection& pictureCache,
                      std::unique_ptr<GamePackRoots> roots = nullptr);
