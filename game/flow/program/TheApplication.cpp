#include "game/flow/program/TheApplication.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapBackingFile.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMFramework.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UURegistryKey.h"
#include "framework/uu/UUVolumes.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/StageWindow.h"
#include "game/records/RecordFields.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/VolumeProvider.h"
#include "platform/window/Display.h"
#include "platform/window/WinGdi.h"
#include "platform/window/WinUser.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

const MMRect STAGE_RECT{0, 0, 640, 480};

namespace {

std::atomic<TheApplication*> theApplication{nullptr};
std::function<uint32_t()> stageClock;

constexpr int16_t PICTURE_CACHE_CAPACITY = 2048;
constexpr uint16_t PICTURE_CACHE_COLLECTION = 99;
constexpr const char* DAMAGED_SCRIPTS_TEXT =
    "A required file is damaged: %s. Please re-install Zentrivo.";
constexpr const char* NO_DATA_FOLDER_TEXT =
    "Zentrivo cannot make its folder for pictures and players: %s.";

AFWindowClassDescription stageWindowClass{
    CS_OWNDC | CS_DBLCLKS,        0,       0,         1,           "508", "509", 0, nullptr,
    reinterpret_cast<HBRUSH>(13), nullptr, "ZVClass", AFWindowProc};

void loadCaption(char* caption) {
    UULoadStringOrDefault(ERROR_CAPTION_STRING_ID, caption, "Application Error");
}

// Asks the question of that string with OK and Cancel; true for OK.
bool askOkCancel(HWND owner, uint32_t textId, const char* defaultText) {
    char text[UU_STRING_SIZE];
    char caption[UU_STRING_SIZE];
    UULoadStringOrDefault(textId, text, defaultText);
    loadCaption(caption);
    return MessageBoxA(owner, text, caption, MB_OKCANCEL) == IDOK;
}

// Whether every resource file named in the string group is in the folder.
bool groupInFolder(int32_t group, const UUPath& folder) {
    char name[UU_STRING_SIZE];
    for (int32_t index = 0; UULoadGroupString(group, index, name); ++index)
        if (!UUFileExists(folder, name))
            return false;
    return true;
}

constexpr const char* INSTANCE_LOCK_NAME = "ZentrivoSemaphore";
constexpr const char* SETTINGS_HELD_TEXT = "Zentrivo could not save its settings in %s: %s.";
constexpr const char* UNSAFE_LOCK_TEXT =
    "Zentrivo cannot make sure that no other copy of it is running with the same players, "
    "so it does not start. %s.";
constexpr const char* UNSAFE_SETTINGS_TEXT =
    "Zentrivo does not use settings that other users could change, so it does not start. "
    "%s: %s.";

// The lock beside the users file, in the per-user data folder (made when missing); none
// without that folder, whose start then ends saying so.
std::unique_ptr<InstanceLock> dataFolderLock() {
    UUPath folder;
    if (!MMBitmapBackingFile::userDataFolder(folder))
        return nullptr;
    std::string path = folder.text();
    path.pop_back(); // its closing "/"
    return std::make_unique<InstanceLock>(INSTANCE_LOCK_NAME, path);
}

// A lock that cannot be taken safely ends the start as a second copy's does, once said.
int refuseUnsafeLock(const std::string& failure) {
    char text[UU_STRING_SIZE * 4];
    std::snprintf(text, sizeof text, UNSAFE_LOCK_TEXT, failure.c_str());
    AFShowErrorBox(text);
    return 0;
}

// A settings folder that other users could change is refused as an unsafe lock is: once
// said, and the start ends.
int refuseUnsafeSettings(const RegistryStore::Failure& refused) {
    char text[UU_STRING_SIZE * 4];
    std::snprintf(text, sizeof text, UNSAFE_SETTINGS_TEXT, refused.place.c_str(),
                  refused.reason.c_str());
    AFShowErrorBox(text);
    return 0;
}

// A data folder where nothing can be made (a read-only file system, an immutable folder)
// cannot keep the players: the start ends as a users file that cannot be saved ends it.
int refuseUnwritableData(const std::string& lockFile, DWORD error) {
    AFSetError(DISK_IO_ERROR, UUPath(), lockFile.c_str(), error);
    AFShowErrorBox(AFFormatErrorReport(AFGetErrorState()).c_str());
    AFClearError();
    return 1;
}

// The script file's name, for messages about it.
void scriptFileName(char* name) {
    UULoadGroupStringOrDefault(MM_SCRIPT_FILE_GROUP, 0, name, "");
}

} // namespace

int16_t getEditionIndex() {
    return GameWide::editionIndex;
}
MMBitmapPictureCollection* getBitmapPictureCache() {
    return GameWide::pictureCache;
}

MMRect centreStageRect(int32_t screenWidth, int32_t screenHeight) {
    const int32_t dx = (screenWidth - STAGE_RECT.right) / 2;
    const int32_t dy = (screenHeight - STAGE_RECT.bottom) / 2;
    return MMRect(STAGE_RECT.left + dx, STAGE_RECT.top + dy, STAGE_RECT.right + dx,
                  STAGE_RECT.bottom + dy);
}

TheApplication::TheApplication(ALAllocator* allocator, const char* name)
    : AFApplication(allocator) {
    theApplication = this;
    std::strncpy(name_, name, sizeof name_ - 1);
}

TheApplication::~TheApplication() {
    if (theApplication == this)
        theApplication = nullptr;
}

TheApplication* TheApplication::get() {
    return theApplication;
}

void TheApplication::setStageClock(std::function<uint32_t()> clock) {
    stageClock = std::move(clock);
}

bool TheApplication::initialize() {
    if (!checkDisplay() || !checkRequiredMedia() || !AFApplication::initialize() ||
        !MMStartFramework() || !readEditionIndex() || !makePictureCache())
        return false;
    packManager_ = createGamePackManager(*GameWide::pictureCache);
    GameWide::packManager = packManager_.get();
    if (!packManager_)
        return false; // no pack: NO_GAME_PACKS
    writeApplicationPaths();
    return true;
}

// The cache lives in the per-user data folder (the program folder may be read-only); the
// game packs copy their pictures into it, so the game cannot start without it.
bool TheApplication::makePictureCache() {
    UUPath cacheFolder;
    if (MMBitmapBackingFile::userDataFolder(cacheFolder))
        GameWide::pictureCache = new (std::nothrow) MMBitmapPictureCollection(
            PICTURE_CACHE_CAPACITY, PICTURE_CACHE_COLLECTION, cacheFolder, "tempPictures");
    if (GameWide::pictureCache != nullptr)
        return true;
    return AFSetUserError(NO_DATA_FOLDER_TEXT, cacheFolder, "", 0);
}

bool TheApplication::checkDisplay() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    if (bits >= 16)
        return true;
    return AFSetError(LESS_THAN_256_COLORS, UUPath(), "", 0);
}

bool TheApplication::checkRequiredMedia() {
    UUPath program;
    UUGetProgramFolder(program);
    const bool needed = !groupInFolder(MM_PICTURE_FILE_GROUP, program) ||
                        !groupInFolder(MM_SOUND_FILE_GROUP, program) ||
                        !groupInFolder(MM_SCRIPT_FILE_GROUP, program);
    runFromCD_ = needed ? 1 : 0;
    if (!needed)
        return true;
    while (!MMFindContentDisc()) {
        if (!askOkCancel(nullptr, FILE_MISSING_STRING, FILE_MISSING_TEXT)) {
            char text[UU_STRING_SIZE];
            UULoadStringOrDefault(DISC_REQUIRED_STRING, text, DISC_REQUIRED_TEXT);
            UUPath current;
            UUGetCurrentFolder(current);
            return AFSetUserError(text, current, "", 0);
        }
    }
    UULoadString(DISC_LABEL_STRING, cdVolumeLabel_);
    UUFindVolumeRoot(cdVolumeLabel_, cdRoot_);
    return true;
}

// The edition's row of script 0 holds the edition number from 1; a missing row or an
// edition 0 means the script file is damaged.
bool TheApplication::readEditionIndex() {
    MMScriptHandle script(GameScripts::EDITION);
    const int32_t row = script.hasData() ? script.findField(EditionFields::NUMBER, 0, 0) : -1;
    const int32_t edition = row >= 0 ? script.getU16(row, 2) : 0;
    if (edition == 0) {
        char name[UU_STRING_SIZE];
        scriptFileName(name);
        return AFSetUserError(DAMAGED_SCRIPTS_TEXT, UUPath(), name, 0);
    }
    GameWide::editionIndex = static_cast<int16_t>(edition - 1);
    return true;
}

// Nothing in the game reads the paths back, so a failure to write them only ends up on
// standard error; but a settings file that another program keeps locked is named to the
// player, who may be waiting for the window meanwhile.
void TheApplication::writeApplicationPaths() {
    pathsKey_ = std::make_unique<UURegistryKey>(HKEY_CURRENT_USER,
                                                "Software\\Zentrivo\\Application\\Paths");
    // After one failure the second would only wait for the same lock again.
    if (pathsKey_->setString("Folder", "GamePks")) {
        UUPath program;
        UUPath parent;
        char last[UU_PATH_SIZE];
        UUGetProgramFolder(program);
        if (!UUSplitPath(program, last, parent))
            parent.clear();
        pathsKey_->setString("Path", parent.text());
    }
    if (const RegistryStore::Failure failure = RegLastSaveFailure();
        failure.error == ERROR_SHARING_VIOLATION) {
        char text[UU_STRING_SIZE * 4];
        std::snprintf(text, sizeof text, SETTINGS_HELD_TEXT, failure.where().c_str(),
                      failure.reason.c_str());
        AFShowErrorBox(text);
    }
    UULoadString(DISC_LABEL_STRING, cdVolumeLabel_);
    if (runFromCD_)
        UUFindVolumeRoot(cdVolumeLabel_, cdRoot_);
}

bool TheApplication::startWithoutDocuments() {
    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    mainWindow_ =
        new StageWindow(AFWindowCreation{&stageWindowClass,
                                         {0, 0, width, height},
                                         WS_POPUP | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_SYSMENU,
                                         0});
    SetWindowTextA(mainWindow_->getHandle(), name_);
    setMainWindow(mainWindow_);
    auto* stage = new Stage(mainWindow_, centreStageRect(width, height));
    if (stageClock)
        stage->setClock(stageClock);
    stage_ = stage;
    if (!stage->isUsable())
        return AFSetFailureWithoutError();
    stage->start(stage->getScene(Stage::INTRO_SCENE));
    SetForegroundWindow(mainWindow_->getHandle());
    return true;
}

void TheApplication::closeAllWindows() {
    if (findAnyWindow() != nullptr && mainWindow_ != nullptr) {
        delete mainWindow_; // stops the stage thread and deletes the stage
        mainWindow_ = nullptr;
        stage_ = nullptr;
        setMainWindow(nullptr);
    }
    AFApplication::closeAllWindows();
}

void TheApplication::terminate() {
    GameWide::packManager = nullptr;
    packManager_.reset();
    delete GameWide::pictureCache;
    GameWide::pictureCache = nullptr;
    if (pathsKey_)
        pathsKey_->close();
    pathsKey_.reset();
    MMStopFramework();
    AFApplication::terminate();
}

void TheApplication::quitWithError(int32_t code) {
    AFSetError(code, UUPath(), "", 0);
    quit();
}

bool TheApplication::reportFatalError() {
    bool again = false;
    RunOnDisplayThread([this, &again] { again = AFApplication::reportFatalError(); });
    return again;
}

// Set, shown and cleared on the main thread, whose loop so never sees the error and ends.
void TheApplication::reportErrorNow(int32_t code) {
    RunOnDisplayThread([code] {
        AFApplication* application = AFApplication::current();
        if (application == nullptr || AFGetErrorCode() != AFE_NO_ERROR)
            return;
        AFSetError(code, UUPath(), "", 0);
        application->reportFatalError();
        AFClearError();
    });
}

void TheApplication::beginWaitCursor() {
    if (Stage* stage = stage_)
        stage->beginWaitCursor();
}

bool TheApplication::isCDPresent() const {
    char label[UU_STRING_SIZE] = "";
    if (!GetVolumeInformationA(cdRoot_.text(), label, sizeof label, nullptr, nullptr, nullptr,
                               nullptr, 0))
        return false;
    return std::strcmp(label, cdVolumeLabel_) == 0;
}

bool TheApplication::askForCD() {
    for (;;) {
        HWND owner = mainWindow_ != nullptr ? mainWindow_->getHandle() : nullptr;
        if (!askOkCancel(owner, REINSERT_DISC_STRING, REINSERT_DISC_TEXT))
            return false;
        if (isCDPresent())
            return true;
    }
}

void TheApplication::refuseCD() {
    char text[UU_STRING_SIZE];
    UULoadStringOrDefault(DISC_REQUIRED_STRING, text, DISC_REQUIRED_TEXT);
    AFSetUserError(text, cdRoot_, "", 0);
    quit();
}

int ZentrivoMain() {
    // The semaphore is the single-instance lock, held while the game runs.
    HANDLE instanceLock = CreateSemaphoreA(nullptr, 0, 1, INSTANCE_LOCK_NAME);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(instanceLock);
        return 0;
    }
    if (instanceLock == nullptr)
        return refuseUnsafeLock(InstanceLock::lastFailure());
    // Copies in other sessions (another login, a remote one) have instance locks of their
    // own; the one beside the users file keeps them from sharing it.
    std::unique_ptr<InstanceLock> dataLock = dataFolderLock();
    const InstanceLock::Result data = dataLock ? dataLock->take() : InstanceLock::Result::Taken;
    if (data != InstanceLock::Result::Taken) {
        CloseHandle(instanceLock);
        if (data == InstanceLock::Result::HeldElsewhere)
            return 0;
        const DWORD error = GetLastError();
        return error == ERROR_WRITE_PROTECT || error == ERROR_NOT_PERMITTED
                   ? refuseUnwritableData(dataLock->failurePlace(), error)
                   : refuseUnsafeLock(dataLock->failure());
    }
    if (std::optional<RegistryStore::Failure> refused = RegistryStore::settingsRefusal()) {
        CloseHandle(instanceLock);
        return refuseUnsafeSettings(*refused);
    }
    ALAllocator allocator;
    char name[UU_STRING_SIZE];
    UULoadString(APPLICATION_NAME_STRING, name);
    bool ok;
    {
        TheApplication application(&allocator, name);
        ok = application.run();
    }
    CloseHandle(instanceLock);
    return ok ? 0 : 1;
}
