#include "game/content/questions/GameWide.h"

#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"
#include "framework/al/ALClock.h"
#include "framework/uu/UURandom.h"

UURandom* GameWide::random = nullptr;
int16_t GameWide::editionIndex = 0;
MMBitmapPictureCollection* GameWide::pictureCache = nullptr;
GamePackManager* GameWide::packManager = nullptr;
UserList* GameWide::userList = nullptr;

UURandom& GameRandom() {
    if (GameWide::random)
        return *GameWide::random;
    static UURandom fallback(static_cast<int32_t>(ALGetMilliseconds()));
    return fallback;
}

void GameQuitWithError(int32_t code, const UUPath& folder, const char* name, uint32_t systemError) {
    AFSetError(code, folder, name, systemError);
    if (AFApplication* application = AFApplication::current())
        application->quit();
}
