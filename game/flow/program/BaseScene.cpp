/*
 * Carries a scene from opening to closing and sends pictures to the printer. Key presses become
 * queued events rather than direct calls, so the scene's states act on them when the queue is
 * handled. A picture is first drawn on a temporary surface, which then takes the same path to the
 * printer as a ready-made surface. Print results are turned into application errors at the end of
 * that path.
 */
#include "game/flow/program/BaseScene.h"

#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"
#include "framework/af/AFWindow.h"
#include "framework/mm/pictures/MMDrawPicture.h"
#include "framework/mm/pictures/MMDrawingSurface.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "game/events/DrawingSurfaceAgent.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/NoDialogPrinting.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"

namespace {

constexpr uint16_t KEY_TAB = 3;
constexpr uint16_t KEY_ESCAPE = 5;
constexpr uint16_t KEY_RETURN = 6;
constexpr uint16_t KEY_CTRL_RETURN = 7;

constexpr DrawingSurfaceAgent::FillColour PRINT_BACKGROUND{-1, {130, 180, 180}};
constexpr const char* PRINT_DOCUMENT_NAME = "Printing...";

// The error a print result stands for, or none.
int32_t printError(int32_t result) {
    // Results other than these two, success included, count as no error, so printBitmap reports
    // nothing for them.
    switch (result) {
    case AF_PRINT_NO_PRINTER:
        return NO_SELECTED_PRINTER;
    case AF_PRINT_DRAWING_FAILED:
        return DRAWING_FAILED;
    default:
        return AFE_NO_ERROR;
    }
}

// The main window, which owns what printing shows; null outside the game.
AFWindow* mainWindow() {
    AFApplication* application = AFApplication::current();
    return application != nullptr ? application->getMainWindow() : nullptr;
}

void post(int32_t type) {
    EMEventQueue::postToCurrent(EMEvent{type, 0, 0, 0});
}

} // namespace

BaseScene::BaseScene(Stage* stage, const char* name)
    : EMScene(stage), gameStage_(stage), name_(name) {}

BaseScene::~BaseScene() = default;

void BaseScene::open() {
    gameStage_->invalidateAll();
    // A control that already has the focus keeps it, here and when the application is activated
    // again.
    if (!gameStage_->controlHasFocus())
        takeKeyboardFocus();
    EMScene::open();
}

void BaseScene::close() {
    EMScene::close();
    layout_.reset();
}

bool BaseScene::handleKey(const MMStageKey& key) {
    switch (key.keyCode) {
    case KEY_TAB:
        post(EVENT_KEY_NEXT_FIELD);
        return true;
    case KEY_ESCAPE:
        post(EVENT_KEY_CANCEL);
        return true;
    case KEY_RETURN:
    case KEY_CTRL_RETURN:
        post(EVENT_KEY_ACCEPT);
        return true;
    default:
        return EMScene::handleKey(key);
    }
}

void BaseScene::applicationActivated() {
    EMScene::applicationActivated();
    if (!gameStage_->controlHasFocus())
        takeKeyboardFocus();
}

void BaseScene::endWaitCursor() {
    gameStage_->endWaitCursor();
}

void BaseScene::createLayout(uint32_t layoutScriptId) {
    layout_ = std::make_unique<ScreenLayout>(this, layoutScriptId);
}

void BaseScene::goToScene(int32_t sceneIndex) {
    gameStage_->beginWaitCursor();
    gameStage_->setScene(gameStage_->getScene(sceneIndex));
}

void BaseScene::printPicture(MMPictureReference picture) {
    if (picture.isEmpty())
        return;
    const MMPictureSize size = picture.getSize();
    DrawingSurfaceAgent agent;
    // Without a main window the surface gets a default-built palette, so drawing doesn't depend on
    // the window.
    const AFPalette palette = mainWindow() != nullptr ? mainWindow()->getPalette() : AFPalette();
    // If no surface can be made, nothing is printed and no error is reported from here.
    if (MMDrawingSurface* surface =
            agent.makeSurface(size.width, size.height, PRINT_BACKGROUND, palette)) {
        // The same rectangle serves as source and target, so the picture is drawn at its own size,
        // without scaling.
        const MMRect whole(0, 0, size.width, size.height);
        MMDrawPicture(*surface, picture, whole, whole, nullptr, nullptr);
        printBitmap(*surface);
    }
    // The surface came from the agent, so this has to wait until printBitmap has returned.
    agent.release();
    picture.clear();
}

void BaseScene::printBitmap(MMDrawingSurface& surface) {
    // Starting from this value makes the path without a printer end in NO_SELECTED_PRINTER, as no
    // job runs to replace it.
    int32_t result = AF_PRINT_NO_PRINTER;
    NoDialogPrintConfiguration configuration;
    if (configuration.hasPrinter()) {
        const MMRect bounds = surface.getBounds();
        // A surface of 640 by 480 prints landscape; one of 480 by 480 doesn't, since the
        // comparison is strict.
        configuration.setLandscape(bounds.right - bounds.left > bounds.bottom - bounds.top);
        configuration.setOwner(mainWindow());
        NoDialogPrintSurface job(configuration, surface);
        result = job.print(PRINT_DOCUMENT_NAME);
    }
    if (const int32_t error = printError(result); error != AFE_NO_ERROR)
        TheApplication::reportErrorNow(error);
}
