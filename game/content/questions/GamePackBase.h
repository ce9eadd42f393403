// One installed game pack: a folder holding a script resource file (".mms":
// the pack header, categories and questions), a picture resource file
// (".mmp") and optionally a sound resource file (".mma"). Built once from the
// folder, it keeps the header's values and copies of the three pack pictures
// in the temporary picture cache, so the pack can be listed while its files
// are closed; the files are open only while someone uses them (its own
// construction, question banks). Stage thread (main thread at start-up);
// owns its open files and picture copies.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUPath.h"

#include <cstdint>

class MMBitmapPictureCollection;
class MMPictureLoader;
class MMScriptLoader;
class MMSoundLoader;

class GamePackBase : public UUDirectoryEntryProcessor {
  public:
    // What a user's progress record can hold of a pack.
    static constexpr int16_t kMaxCategories = 20;
    static constexpr int16_t kMaxQuestions = 256;

    enum FileKind { SCRIPT_FILE = 0, PICTURE_FILE = 1, SOUND_FILE = 2, FILE_KINDS = 3 };

    // Reads the pack in the folder; check isValid.
    GamePackBase(const UUPath& folder, MMBitmapPictureCollection& pictureCache);
    virtual ~GamePackBase();

    // Takes the first file of each kind that the listing gives; always goes on.
    bool processEntry(const UUDirectoryEntry& entry) override;
    // Lists the folder; true when a script and a picture file were found.
    bool findFiles();
    // Opens the files on the first use; false (use count unchanged) when one
    // cannot be opened. Opening records no error.
    bool open();
    // Closes the files when the last use ends.
    void close();
    // Whether the folder's pack files are no longer those the pack was read from.
    bool filesChanged() const;

    const UUPath& folder() const { return folder_; }
    const char* fileName(FileKind kind) const { return files_[kind].name; }
    bool hasSoundFile() const { return files_[SOUND_FILE].name[0] != 0; }
    int32_t useCount() const { return useCount_; }
    uint32_t packId() const { return packId_; }
    int16_t edition() const { return edition_; }
    bool isEditionBound() const { return editionBound_ != 0; }
    // Pack pictures 1 to 3: the list row, the row when chosen, the badge.
    const MMPictureReference& picture(int32_t n) const { return pictures_[n - 1]; }
    const MMRect& pictureRect() const { return pictureRect_; }
    int16_t categoryCount() const { return categoryCount_; }
    int16_t questionCount() const { return questionCount_; }
    int16_t extraQuestionCount() const { return extraQuestionCount_; }
    bool isValid() const { return valid_ != 0; }
    bool isStale() const { return stale_ != 0; }
    void setStale(bool stale) { stale_ = stale ? 1 : 0; }

    GamePackBase(const GamePackBase&) = delete;
    GamePackBase& operator=(const GamePackBase&) = delete;

  private:
    struct PackFile {
        char name[260];
        int32_t size;
        uint32_t time;
    };
    // The files of the folder, as processEntry finds them.
    struct FileFinder : UUDirectoryEntryProcessor {
        PackFile files[FILE_KINDS] = {};
        bool processEntry(const UUDirectoryEntry& entry) override {
            takeFile(files, entry);
            return true;
        }
    };
    // Takes the entry into the slot of its kind when the slot is still empty.
    static void takeFile(PackFile (&files)[FILE_KINDS], const UUDirectoryEntry& entry);

    void build(MMBitmapPictureCollection& pictureCache);
    // Reads the counts of the open header; false when the pack is over the limits.
    bool readCounts(uint32_t headerId);
    // A copy of the picture in the temporary picture cache; empty when it fails.
    static MMPictureReference makePackPicture(int32_t pictureId,
                                              MMBitmapPictureCollection& pictureCache);
    void closeFiles();

    UUPath folder_;
    PackFile files_[FILE_KINDS] = {};
    MMScriptLoader* scriptFile_ = nullptr;
    MMPictureLoader* pictureFile_ = nullptr;
    MMSoundLoader* soundFile_ = nullptr;
    int32_t useCount_ = 0;
    uint32_t packId_ = 0xFFFFFFFF;
    int16_t edition_ = -1;
    uint8_t editionBound_ = 1;
    MMPictureReference pictures_[3];
    MMRect pictureRect_;
    int16_t categoryCount_ = -1;
    int16_t questionCount_ = 0;
    int16_t extraQuestionCount_ = 0;
    uint8_t valid_ = 0;
    uint8_t stale_ = 0;
};

// The pack of the folder, or null when it is not a valid pack.
GamePackBase* createGamePack(const UUPath& folder, MMBitmapPictureCollection& pictureCache);
