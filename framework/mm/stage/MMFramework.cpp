/*
 * Finds and opens the resource files named in the string table, then starts two pulse-task
 * managers and lends the second to the sound read-ahead. One shared state object holds the search
 * folders and the managers. The folders must be known before the first file group is opened,
 * because each file is looked up in them. A failed start-up goes through the same stop function as
 * a normal shut-down.
 */
#include "framework/mm/stage/MMFramework.h"

#include "framework/af/AFErrorState.h"
#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/pictures/MMPictureLoader.h"
#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/resources/MMScriptCollection.h"
#include "framework/mm/resources/MMScriptLoader.h"
#include "framework/mm/sound/MMSoundCollection.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStringTable.h"
#include "framework/uu/UUVolumes.h"

namespace {

struct FrameworkState {
    UUPath programFolder;
    UUPath discRoot;
    UUList<UUPath*> searchFolders;
    // The second serves the sound read-ahead and the streamed sound channels.
    AFPulseTaskManager* pulseManagers[2] = {nullptr, nullptr};
};

// Created on first use and never deleted, so the folder pointers kept in its own list stay valid
// until the process ends.
FrameworkState& state() {
    static FrameworkState* instance = new FrameworkState;
    return *instance;
}

// The first search folder holding the file, or null.
const UUPath* findFile(const char* name) {
    // The order of the list decides: a file present in both folders is taken from the program
    // folder.
    for (UUPath* folder : state().searchFolders)
        if (UUFileExists(*folder, name))
            return folder;
    return nullptr;
}

// Opens every file of the group with open (true when it worked); false with the error
// set when a file is missing or cannot be opened.
template <class Open> bool openGroup(int32_t group, int32_t notFoundError, Open open) {
    char name[UU_STRING_SIZE];
    // The first index without a string ends the group, so its strings must be numbered from 0
    // without gaps; an empty group counts as success.
    for (int32_t i = 0; UULoadGroupString(group, i, name); ++i) {
        const UUPath* folder = findFile(name);
        if (folder == nullptr)
            return AFSetError(notFoundError, UUPath(), name, 0);
        if (!open(*folder, name))
            return AFSetFailureWithoutError();
    }
    return true;
}

} // namespace

bool MMStartFramework() {
    MMSetUpRowBlitters();
    FrameworkState& s = state();
    // The list points at members of the state, so it is emptied before it is filled again.
    s.searchFolders.clear();
    if (UUGetProgramFolder(s.programFolder))
        s.searchFolders.pushBack(&s.programFolder);
    if (MMFindContentDisc())
        s.searchFolders.pushBack(&s.discRoot);
    // The && chain stops at the first group that fails; later groups are then not tried.
    const bool opened = openGroup(MM_SCRIPT_FILE_GROUP, MME_SCRIPT_FILE_NOT_FOUND,
                                  [](const UUPath& f, const char* n) {
                                      return MMOpenScriptFile(f, n) != nullptr;
                                  }) &&
                        openGroup(MM_PICTURE_FILE_GROUP, MME_PICTURE_RESOURCE_FILE_NOT_FOUND,
                                  [](const UUPath& f, const char* n) {
                                      return MMPictureLoader::open(f, n, false) != nullptr;
                                  }) &&
                        openGroup(MM_SOUND_FILE_GROUP, MME_SOUND_RESOURCE_FILE_NOT_FOUND,
                                  [](const UUPath& f, const char* n) {
                                      return MMOpenSoundFile(f, n, false) != nullptr;
                                  });
    if (!opened) {
        MMStopFramework();
        return AFSetFailureWithoutError();
    }
    // The loop variable refers to the array slot itself, so each new manager is stored in the
    // state before it is started.
    for (AFPulseTaskManager*& manager : s.pulseManagers) {
        manager = new AFPulseTaskManager;
        manager->start();
    }
    MMSetSoundReadAheadManager(s.pulseManagers[1]);
    return true;
}

void MMStopFramework() {
    FrameworkState& s = state();
    // The read-ahead must let go of its manager before that manager is deleted below.
    MMSetSoundReadAheadManager(nullptr);
    for (int i = 1; i >= 0; --i) {
        AFPulseTaskManager*& manager = s.pulseManagers[i];
        // After a start-up that failed while opening files both slots are still null; the test
        // skips them and deleting null does nothing.
        if (manager != nullptr && manager->isRunning())
            manager->stop();
        delete manager;
        manager = nullptr;
    }
    MMDeleteAllSoundCollections();
    MMDeleteAllPictureCollections();
    MMDeleteAllScriptCollections();
    s.searchFolders.clear();
}

bool MMFindContentDisc() {
    char label[UU_STRING_SIZE];
    if (!UULoadString(MM_DISC_LABEL_STRING, label))
        return false;
    return UUFindVolumeRoot(label, state().discRoot);
}

const UUList<UUPath*>& MMGetSearchFolders() {
    return state().searchFolders;
}

AFPulseTaskManager* MMGetPulseTaskManager(int32_t which) {
    // Any other index gives null instead of reading outside the array.
    return which == 0 || which == 1 ? state().pulseManagers[which] : nullptr;
}
