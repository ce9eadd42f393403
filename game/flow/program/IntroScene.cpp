/*
 * Prepares the data for the introduction's four states. IntroScene::open() sets the master volume,
 * then copies the splash picture, splash time, logos and introduction from numbered rows of one
 * field in the edition's intro script. The states read these values back through the scene's
 * getters, so they are filled in before BaseScene::open(). A missing row is no error here: a
 * reference becomes 0xFFFFFFFF and the time -1, and the states deal with those values.
 */
#include "game/flow/program/IntroScene.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMContext.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/IntroStates.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/records/RecordFields.h"

namespace {

class IntroContext : public EMContext {
  public:
    explicit IntroContext(IntroScene* scene) : EMContext(scene) {
        // The ids must match those the states pass to stateWithId() when they move on.
        registerState(new KorvathLogoState(scene), KORVATH_LOGO);
        registerState(new PelmoraLogoState(scene), PELMORA_LOGO);
        registerState(new ZentrivoSplashState(scene), ZENTRIVO_SPLASH);
        registerState(new AppIntroState(scene), APP_INTRO);
    }
};

constexpr uint32_t NONE = 0xFFFFFFFF;

// The script reference at byte 2 of the n-th row of the intro field; none when the row is
// missing.
uint32_t refAt(const MMScriptHandle& script, int32_t n) {
    const int32_t row = script.hasData() ? script.findField(IntroFields::INTRO, 0, n) : -1;
    return row >= 0 ? static_cast<uint32_t>(script.getScriptRef(row, 2)) : NONE;
}

} // namespace

int32_t IntroScene::startingVolume() {
    const UserList* users = UserList::current();
    const int16_t last = users != nullptr ? users->lastUserIndex() : -1;
    // The last valid index is userCount() - 1, so an empty list rejects every index. For an
    // accepted user, a volume step of 3 gives 768.
    if (last < 0 || last >= users->userCount())
        return Stage::GAME_VOLUME_AT_START;
    return users->getUserAt(last)->volumeStep * 256;
}

void IntroScene::open() {
    // Without a pack manager the master volume is left as it is.
    if (GameWide::packManager != nullptr)
        MMSetMasterVolume(startingVolume());
    MMScriptHandle script(static_cast<uint32_t>(editionScript(GameScripts::INTRO_TABLE)));
    using F = IntroFields;
    const uint32_t layout = refAt(script, F::LAYOUT_ROW);
    splashPicture_ = refAt(script, F::SPLASH_PICTURE_ROW);
    // Kept in 32 bits, so long display times stay long.
    const int32_t timeRow =
        script.hasData() ? script.findField(F::INTRO, 0, F::SPLASH_SECONDS_ROW) : -1;
    // 40 seconds become 40000 ms, already more than a signed 16-bit value holds.
    splashTime_ = timeRow >= 0 ? script.getU16(timeRow, 2) * 1000 : -1;
    logos_[0] = refAt(script, F::FIRST_LOGO_ROW);
    logos_[1] = refAt(script, F::SECOND_LOGO_ROW);
    introduction_ = refAt(script, F::INTRODUCTION_ROW);
    // Everything needed has been copied out, so the handle can close before the layout is built.
    script.close();
    createLayout(layout);
    BaseScene::open();
}

std::unique_ptr<EMContext> IntroScene::createContext() {
    return std::make_unique<IntroContext>(this);
}
