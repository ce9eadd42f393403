/*
 * Defines the shared values, zero or null until something sets them, and ends a run on an error,
 * which is recorded even when no application is current.
 */
#include "game/content/questions/GameWide.h"

#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"

int16_t GameWide::editionIndex = 0;
MMBitmapPictureCollection* GameWide::pictureCache = nullptr;
GamePackManager* GameWide::packManager = nullptr;

void GameQuitWithError(int32_t code, const UUPath& folder, const char* name, uint32_t systemError) {
    AFSetError(code, folder, name, systemError);
    if (AFApplication* application = AFApplication::current())
        application->quit();
}
