/*
 * Shows the closing credits and then quits the application. CreditsScene::open() copies the
 * layout, display time and music out of the edition's credits script before calling
 * BaseScene::open(), because the context's one state takes the time from the scene when it is
 * entered. That state turns the end of the time, a click or a key into quitApplication(). The
 * scene owns the music channel and gives it up in stopMusic(), from close() or the destructor.
 */
#include "game/flow/program/CreditsScene.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMDestroy.h"
#include "game/events/EMContext.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/Stage.h"
#include "game/records/RecordFields.h"

namespace {

class CreditsContext : public EMContext {
  public:
    explicit CreditsContext(CreditsScene* scene) : EMContext(scene) {
        registerState(new DarnwickCreditsState(scene), 0);
    }
};

} // namespace

CreditsScene::~CreditsScene() {
    // Covers a scene destroyed without close(); after close() the pointer is already null, so the
    // channel is not destroyed twice.
    stopMusic();
}

void CreditsScene::open() {
    const int32_t credits = editionScript(GameScripts::CREDITS_TABLE);
    MMScriptHandle script(static_cast<uint32_t>(credits));
    const int32_t layoutRow = script.hasData() ? script.findField(CreditsFields::LAYOUT, 0, 0) : -1;
    if (layoutRow >= 0)
        createLayout(static_cast<uint32_t>(script.getScriptRef(layoutRow, 2)));
    const int32_t timeRow = script.hasData() ? script.findField(CreditsFields::SECONDS, 0, 0) : -1;
    // A missing row gives 0 seconds, so getDisplaySeconds() no longer returns the initial -1 once
    // the scene has opened.
    displaySeconds_ = timeRow >= 0 ? script.getU16(timeRow, 2) : 0;
    // The music follows the layout in the layout's rows.
    const int32_t musicRow = script.hasData() ? script.findField(CreditsFields::LAYOUT, 0, 1) : -1;
    // Without a sound manager the credits run silently and music_ stays null.
    if (musicRow >= 0 && getGameStage()->getSoundManager() != nullptr) {
        music_ = new MMGenericSoundChannel(*getGameStage()->getSoundManager());
        music_->play(MMSoundReference(script.getI32(musicRow, 2)), true);
    }
    script.close();
    BaseScene::open();
}

void CreditsScene::close() {
    BaseScene::close();
    stopMusic();
}

void CreditsScene::stopMusic() {
    MMDestroySoundChannel(music_);
    music_ = nullptr;
}

std::unique_ptr<EMContext> CreditsScene::createContext() {
    return std::make_unique<CreditsContext>(this);
}

DarnwickCreditsState::DarnwickCreditsState(CreditsScene* scene)
    : State(scene), scene_(scene), timer_(scene->getStage()) {}

void DarnwickCreditsState::enter() {
    const EMEvent over{EVENT_DISPLAY_TIME_OVER, 0, 0, 0};
    // The script counts seconds and the timer milliseconds: 20 becomes 20000, and the largest
    // 16-bit value, 65535, still fits in 32 bits.
    timer_.start(scene_->getDisplaySeconds() * 1000, &over, nullptr);
}

void DarnwickCreditsState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_CLICK:
    case EVENT_KEY_ACCEPT:
    case EVENT_KEY_NEXT_FIELD:
    case EVENT_KEY_CANCEL:
    case EVENT_DISPLAY_TIME_OVER:
        quitApplication();
        break;
    default:
        State::handleEvent(event);
    }
}

void DarnwickCreditsState::exit() {
    // A click or key can end the credits while the display time is still counting.
    if (timer_.isRunning())
        timer_.stop();
}
