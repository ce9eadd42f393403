// The game's application object: checks the display, finds the resource files in the
// program folder or on the game disc, starts the framework, reads the edition index,
// makes the bitmap picture cache and the game-pack manager, records the program's paths in the
// registry, opens the full-screen main window with the stage and its scenes, and deletes all of it
// again on the way out. Made, run and deleted on the main thread; quitWithError, beginWaitCursor
// and askForCD are called on the stage thread.
#pragma once

#include "framework/af/AFApplication.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUPath.h"
#include "framework/uu/UUStringTable.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class GamePackManager;
class MMBitmapPictureCollection;
class Stage;
class StageWindow;
class UURegistryKey;

// The edition of this copy of the game (0-based), set by initialisation: it selects the
// per-edition rows of the game's scripts.
int16_t getEditionIndex();
// The cache of pictures made at run time, or null.
MMBitmapPictureCollection* getBitmapPictureCache();
// The stage's size before it is centred on the screen.
extern const MMRect STAGE_RECT;

class TheApplication : public AFApplication {
  public:
    TheApplication(ALAllocator* allocator, const char* name);
    ~TheApplication() override;

    bool initialize() override;
    bool startWithoutDocuments() override;
    void closeAllWindows() override;
    void terminate() override;
    // The error's box, always shown from the main thread; a caller on another thread waits.
    bool reportFatalError() override;

    Stage* getStage() const { return stage_; }
    // Records the error (the first one set stays) and ends the main loop; its message
    // shows after shut-down.
    void quitWithError(int32_t code);
    void beginWaitCursor();
    // The disc is in its drive: its root carries the game's volume label.
    bool isCDPresent() const;
    // Asks for the disc until it is back (true) or the player cancels (false).
    bool askForCD();
    // The player refused to put the disc back: the game ends with the message that it
    // needs the disc.
    void refuseCD();
    bool isRunFromCD() const { return runFromCD_ != 0; }
    const UUPath& getCDRoot() const { return cdRoot_; }
    const char* getName() const { return name_; }

    // Shows the error's box at once, from the main thread while the calling thread waits,
    // and clears it again, so the game goes on. An error already pending is left for the
    // end of the run. Any thread.
    static void reportErrorNow(int32_t code);
    // The application object of the running game, or null.
    static TheApplication* get();
    // The clock the stage is made with (headless runs step it themselves); empty for
    // the application clock.
    static void setStageClock(std::function<uint32_t()> clock);

  private:
    bool checkDisplay();
    bool checkRequiredMedia();
    bool readEditionIndex();
    bool makePictureCache();
    void writeApplicationPaths();

    char name_[UU_STRING_SIZE] = "";
    StageWindow* mainWindow_ = nullptr;
    // Read by other threads (tests watch for the stage).
    std::atomic<Stage*> stage_{nullptr};
    std::unique_ptr<UURegistryKey> pathsKey_;
    std::unique_ptr<GamePackManager> packManager_;
    uint8_t runFromCD_ = 1;
    char cdVolumeLabel_[UU_STRING_SIZE] = "";
    UUPath cdRoot_;
};

// The stage rectangle centred on a screen of that size (halves rounded toward zero).
MMRect centreStageRect(int32_t screenWidth, int32_t screenHeight);

// The program: one copy at a time (a second start ends at once with 0), then the
// application's run; 0 after a normal run, 1 when it ended with an error.
int ZentrivoMain();
