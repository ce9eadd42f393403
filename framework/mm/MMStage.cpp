/*
 * Drives a stage one cycle at a time: install a pending scene or handle one event, run tasks,
 * redraw the invalid region offscreen, then present it on the control surface. Requests such as
 * setScene(), postEvent() and pause requests are only recorded when made and take effect at fixed
 * points of a later cycle. drawRegion_ holds what must be redrawn and presentRegion_ what must be
 * copied out. threadStart() has to run before the first cycle, because it makes the control
 * surface and the cursors.
 */
#include "framework/mm/MMStage.h"

#include "framework/al/ALClock.h"
#include "framework/mm/MMCursorController.h"
#include "framework/mm/MMMouseInterpreter.h"
#include "framework/mm/MMNullControlSurface.h"
#include "framework/mm/MMResourceCollection.h"
#include "framework/mm/MMScene.h"
#include "framework/mm/MMTaskQueue.h"
#include "framework/mm/MMTopEnclosure.h"
#include "framework/mm/MMTransitionCut.h"
#include "framework/mm/WinMMOffscreenSurface.h"

// The stage owns the enclosure and task queue it is given. If no offscreen surface can be made,
// the enclosure is deleted here at once, and no cursor controller is created.
MMStage::MMStage(MMStageWindow* window, const MMRect& stageRect, int32_t bitsPerPixel,
                 MMTopEnclosure* topEnclosure, MMTaskQueue* taskQueue)
    : window_(window), stageRect_(stageRect),
      ring_(sizeof(MMStageEvent), RING_CAPACITY, ringStorage_),
      mouseState_(new MMSharedStuff<MMStageEvent>), mouseStateHolder_(mouseState_),
      taskQueue_(taskQueue != nullptr ? taskQueue : new MMTaskQueue) {
    // Starting as "mouse left" keeps idle cycles from hit-testing a position before a real mouse
    // event has come.
    mouseState_->value = MMStageEvent::mouseLeft();
    offscreen_ = MMCreateOffscreenSurface(bitsPerPixel, surfaceRect(), AFPalette());
    if (offscreen_ == nullptr) {
        delete topEnclosure;
        return;
    }
    topEnclosure_ = topEnclosure != nullptr ? topEnclosure : new MMTopEnclosure(this);
    topEnclosure_->setSurfaceIfChanged(offscreen_);
    cursorController_ = new MMCursorController(this);
}

MMStage::~MMStage() {
    // The loop relies on a scene's deletion taking it out of scenes_, which is what removeScene()
    // does; otherwise the same front scene would be deleted again.
    while (!scenes_.isEmpty())
        delete scenes_.front();
    while (!ring_.isEmpty())
        ring_.dropFront();
    stageLock_.enter();
    commandSet_.clear();
    stageLock_.leave();
    // A cursor's release() calls its controller, so the cursors are cleared while
    // cursorController_ still exists.
    cursorSet_.clear();
    delete cursorController_;
    delete taskQueue_;
    if (offscreen_ != nullptr)
        offscreen_->release();
    // The enclosure was given the offscreen surface to draw on, so it is deleted before the
    // surface object.
    delete topEnclosure_;
    delete offscreen_;
    if (controlSurface_ != nullptr)
        controlSurface_->release();
    delete controlSurface_;
}

MMCursor* MMStage::getCursor(int32_t kind) { return cursorSet_.getCursor(kind); }

void MMStage::applicationActivated() {
    if (currentScene_ != nullptr)
        currentScene_->applicationActivated();
}

void MMStage::applicationDeactivated() {
    if (currentScene_ != nullptr)
        currentScene_->applicationDeactivated();
}

void MMStage::windowActivated() {
    if (currentScene_ != nullptr)
        currentScene_->windowActivated();
}

void MMStage::windowDeactivated() {
    if (currentScene_ != nullptr)
        currentScene_->windowDeactivated();
}

void MMStage::focusGained() {
    hasFocus_ = true;
    if (currentScene_ != nullptr)
        currentScene_->focusGained();
}

void MMStage::focusLost() {
    hasFocus_ = false;
    if (currentScene_ != nullptr)
        currentScene_->focusLost();
}

bool MMStage::hasCommand(int32_t id) {
    stageLock_.enter();
    bool found = commandSet_.find(id) != nullptr;
    stageLock_.leave();
    return found;
}

void MMStage::threadStart() {
    controlSurface_ = new MMNullControlSurface(surfaceRect());
    startTime_ = now();
    refreshStageTime();
    // A headless stage shows no pointer: its cursors carry no handle.
    const int32_t kinds[] = {CURSOR_DEFAULT, CURSOR_TEXT, CURSOR_WAIT, CURSOR_NONE};
    for (int32_t kind : kinds)
        cursorSet_.add(kind, new MMCursor(cursorController_, nullptr));
    cursorController_->setCursor(getCursor(CURSOR_DEFAULT));
}

void MMStage::threadFinish() {
    // The controller lets go of its current cursor before the set that holds the cursors is
    // cleared.
    cursorController_->setCursor(nullptr);
    cursorSet_.clear();
}

// The first frame is spread over two cycles. FIRST_FRAME draws and shows the window, paint() then
// moves the mode to PAINT_SEEN, and the next cycle presents the frame and goes on to RUNNING.
// drawing_ stays true in between, so paint requests are collected for that present. inCycle_ makes
// quit() refuse while scene code may be on the stack.
void MMStage::cycle() {
    inCycle_ = true;
    switch (cycleMode_) {
    case RUNNING:
        step();
        runTasks();
        drawing_ = true;
        redraw();
        finishCycle();
        drawing_ = false;
        break;
    case FIRST_FRAME:
        step();
        runTasks();
        drawing_ = true;
        redraw();
        // The mode changes first: showing the window may paint it at once.
        cycleMode_ = WAITING_FOR_PAINT;
        showWindow();
        break;
    case WAITING_FOR_PAINT:
        break;
    case PAINT_SEEN:
        finishCycle();
        drawing_ = false;
        cycleMode_ = RUNNING;
        break;
    }
    inCycle_ = false;
}

void MMStage::step() {
    if (paused_)
        return;
    // Installing a scene takes up the whole step, so queued events wait for the next cycle and go
    // to the new scene.
    if (pendingScene_ != nullptr) {
        installPendingScene();
        return;
    }
    refreshStageTime();
    nextEvent();
}

void MMStage::installPendingScene() {
    cursorController_->beginWait();
    // The old scene's interpreters must not stay the target once the scene is gone.
    setMouseTarget({});
    if (currentScene_ != nullptr)
        currentScene_->close();
    currentScene_ = pendingScene_;
    pendingScene_ = nullptr;
    nextTransition_ = pendingTransition_;
    pendingTransition_ = nullptr;
    // The palette and transition are only handed on here; redraw() and present() use them with the
    // new scene's first frame.
    paletteChanged_ = pendingPaletteFlag_;
    if (pendingPaletteFlag_)
        drawPalette_ = pendingPalette_;
    pendingPaletteFlag_ = false;
    refreshStageTime();
    currentScene_->open();
    MMResourceCollection::purgeAll();
    MMResourceCollection::loadAll();
    cursorController_->endWait();
}

void MMStage::runTasks() {
    if (!paused_)
        taskQueue_->runPass();
}

void MMStage::redraw() {
    // A paused stage still redraws once its last pause request is gone, so the cycle that resumes
    // has an up-to-date frame to present.
    if ((paused_ && pauseRequests_ > 0) || drawRegion_.isEmpty())
        return;
    drawRegion_.sort();
    // The flag stays set here because present() still needs it to pass the palette on.
    if (paletteChanged_)
        offscreen_->setPalette(drawPalette_);
    topEnclosure_->draw(drawRegion_);
    // Only what was drawn is presented; later invalidations wait for the next redraw.
    presentRegion_.addRegion(drawRegion_);
    drawRegion_.clear();
}

// paused_ follows pauseRequests_ only here, so a cycle that enters a pause still presents its
// frame first. That cycle calls framePresented() but not cycleEnded(); the cycle that leaves the
// pause does the reverse.
void MMStage::finishCycle() {
    const bool entering = pauseRequests_ > 0 && !paused_;
    const bool leaving = pauseRequests_ <= 0 && paused_;
    if (leaving) {
        paused_ = false;
        // Moving the start forward by the length of the pause makes stage time go on where it
        // stopped. With a start of 1000 and a pause from 5000 to 8000, the start becomes 4000 and
        // stage time is 4000 both before and after.
        startTime_ += now() - pauseStart_;
    }
    if (entering && currentScene_ != nullptr)
        currentScene_->stagePaused();
    if (leaving && currentScene_ != nullptr)
        currentScene_->stageResumed();
    present();
    if (!paused_ && !leaving) {
        refreshStageTime();
        if (currentScene_ != nullptr)
            currentScene_->framePresented();
    }
    if (paused_)
        return;
    refreshStageTime();
    if (entering) {
        paused_ = true;
        pauseStart_ = now();
    } else if (currentScene_ != nullptr) {
        currentScene_->cycleEnded();
    }
}

void MMStage::nextEvent() {
    MMStageEvent event;
    // With nothing queued, the last mouse state is handled again, so the target and cursor stay
    // right when molecules move under a still pointer. Its transition bits are cleared so that one
    // transition is not delivered twice.
    if (ring_.isEmpty()) {
        event = mouseState_->value;
        event.data &= ~MMStageEvent::TRANSITION_BITS;
        event.messageTime = now();
    } else {
        event = *static_cast<MMStageEvent*>(ring_.front());
        ring_.dropFront();
    }
    dispatchEvent(event);
}

void MMStage::dispatchEvent(const MMStageEvent& event) {
    switch (event.type) {
    case MMStageEvent::MOUSE: handleMouseEvent(event); break;
    case MMStageEvent::MOUSE_LEFT: handleMouseLeave(event); break;
    case MMStageEvent::COMMAND: handleCommandEvent(static_cast<int32_t>(event.data)); break;
    case MMStageEvent::KEY: handleKeyEvent(event.key()); break;
    }
}

void MMStage::handleMouseEvent(const MMStageEvent& event) {
    setMouseState(event);
    if (currentScene_ == nullptr)
        return;
    // While captured, the interpreter keeps getting events even when the pointer is no longer over
    // its molecule.
    if (!captured_)
        setMouseTarget(currentScene_->findMoleculeAt({event.x, event.y}));
    MMMouseInterpreter* interpreter = mouseTarget_.interpreter;
    if (interpreter == nullptr) {
        cursorController_->setCursor(getCursor(CURSOR_DEFAULT));
        captured_ = false;
        return;
    }
    // The interpreter gets a copy in its enclosure's coordinates; the stored mouse state stays in
    // stage coordinates for the next hit test.
    MMStageEvent local = event;
    UUPoint point{event.x, event.y};
    mouseTarget_.enclosure->globalToLocalPoint(point);
    local.x = point.x;
    local.y = point.y;
    const bool keep = interpreter->handleEvent(local);
    // The interpreter may have given up the target (or gone) while handling the event.
    if (mouseTarget_.interpreter != interpreter) {
        captured_ = false;
        return;
    }
    captured_ = keep;
    cursorController_->setCursor(interpreter->getCursor());
}

// Only the state is recorded: the target and capture stay as they are, and idle cycles then repeat
// this event without hit-testing.
void MMStage::handleMouseLeave(const MMStageEvent& event) { setMouseState(event); }

// The scene has first refusal. What it does not handle goes to the command set, under the same
// lock hasCommand() takes.
void MMStage::handleCommandEvent(int32_t id) {
    if (currentScene_ != nullptr && currentScene_->handleCommand(id))
        return;
    stageLock_.enter();
    commandSet_.postCommand(id);
    stageLock_.leave();
}

void MMStage::handleKeyEvent(const MMStageKey& key) {
    if (currentScene_ != nullptr)
        currentScene_->handleKey(key);
}

void MMStage::start(MMScene* scene) { setScene(scene); }

// Nothing changes until the next step that is not paused. A second call before then replaces the
// first, and a null scene cancels it. The palette is copied, so the caller need not keep it.
void MMStage::setScene(MMScene* scene, MMTransitionEffect* transition, const AFPalette* palette) {
    pendingScene_ = scene;
    pendingTransition_ = transition;
    pendingPaletteFlag_ = palette != nullptr;
    if (palette != nullptr)
        pendingPalette_ = *palette;
}

void MMStage::postEvent(const MMStageEvent& event) {
    MMStageEvent posted = event;
    posted.stageTime = now() - startTime_;
    // An event that differs from the last queued one only in position or time overwrites it, so a
    // run of moves takes one slot and keeps the newest position. A change in data starts a new
    // entry, so it is never merged away.
    auto* last = static_cast<MMStageEvent*>(ring_.back());
    const bool mergesMove = posted.type == MMStageEvent::MOUSE && last != nullptr &&
                            last->type == MMStageEvent::MOUSE && last->data == posted.data;
    const bool mergesLeave = posted.type == MMStageEvent::MOUSE_LEFT && last != nullptr &&
                             last->type == MMStageEvent::MOUSE_LEFT;
    if (mergesMove || mergesLeave)
        *last = posted;
    else
        ring_.push(&posted);
}

void MMStage::setMouseTarget(const MMMouseTarget& target) {
    // Only the interpreter is compared; if it is unchanged, the old enclosure and the capture
    // stay. Otherwise the old interpreter hears mouseLeft() before the new one hears
    // mouseEntered().
    if (target.interpreter == mouseTarget_.interpreter)
        return;
    if (mouseTarget_.interpreter != nullptr)
        mouseTarget_.interpreter->mouseLeft();
    captured_ = false;
    mouseTarget_ = target.interpreter != nullptr ? target : MMMouseTarget();
    if (target.interpreter != nullptr)
        target.interpreter->mouseEntered();
    else
        cursorController_->setCursor(getCursor(CURSOR_DEFAULT));
}

// Unlike setMouseTarget(), this drops the target without calling the interpreter, so it suits one
// that is going away. handleMouseEvent() notices the change after its call.
void MMStage::forgetMouseInterpreter(MMMouseInterpreter* interpreter) {
    if (interpreter == nullptr || mouseTarget_.interpreter != interpreter)
        return;
    mouseTarget_ = MMMouseTarget();
    captured_ = false;
}

void MMStage::paint(const MMRect& rectangle) {
    // During drawing the offscreen image may be unfinished, so the rectangle waits for present();
    // at other times it is copied out at once.
    if (drawing_)
        presentRegion_.addRect(rectangle);
    else if (controlSurface_ != nullptr)
        controlSurface_->copyFrom(*offscreen_, rectangle);
    if (cycleMode_ == WAITING_FOR_PAINT)
        cycleMode_ = PAINT_SEEN;
    else if (cycleMode_ == FIRST_FRAME)
        cycleMode_ = RUNNING;
}

void MMStage::present() {
    if (drawRegion_.isEmpty() && presentRegion_.isEmpty())
        return;
    // A new palette can change the look of any pixel, so the whole surface is presented, not just
    // the redrawn parts.
    if (paletteChanged_)
        presentRegion_.addRect(surfaceRect());
    if (presentRegion_.isEmpty() || controlSurface_ == nullptr)
        return;
    const AFPalette* palette = paletteChanged_ ? &drawPalette_ : nullptr;
    // The flag is cleared only after the checks above, so a palette change is not lost while there
    // is no control surface.
    paletteChanged_ = false;
    // A transition runs once, over the box around all changed rectangles; ordinary frames are cut
    // in rectangle by rectangle.
    if (nextTransition_ != nullptr) {
        MMTransitionEffect* effect = nextTransition_;
        nextTransition_ = nullptr;
        effect->run(controlSurface_, offscreen_, presentRegion_.getBoundingBox(), palette);
    } else {
        MMTransitionCut cut;
        for (int32_t i = 0; i < presentRegion_.count; ++i)
            cut.run(controlSurface_, offscreen_, presentRegion_.rectangles[i], palette);
    }
    presentRegion_.clear();
}

// Returns false inside a cycle and changes nothing, so the caller has to ask again later. The
// scene is closed but not deleted; the destructor does that.
bool MMStage::quit() {
    if (inCycle_)
        return false;
    quit_ = true;
    if (currentScene_ != nullptr) {
        setMouseTarget({});
        currentScene_->close();
        currentScene_ = nullptr;
    }
    return true;
}

// Clears the pending and current pointers too, so no later cycle calls a scene that is gone. The
// scene is not closed here.
void MMStage::removeScene(MMScene* scene) {
    auto it = scenes_.find(scene);
    if (it != scenes_.end())
        scenes_.erase(it);
    if (pendingScene_ == scene)
        pendingScene_ = nullptr;
    if (currentScene_ == scene)
        currentScene_ = nullptr;
}

void MMStage::takeFocus() {
    if (!hasFocus_)
        focusGained();
}

uint32_t MMStage::defaultClock() { return ALGetMilliseconds(); }

void MMStage::setMouseState(const MMStageEvent& event) {
    mouseStateHolder_.lock();
    mouseState_->value = event;
    mouseStateHolder_.unlockAndNotify();
}

void MMStage::showWindow() { paint(surfaceRect()); }

// The surface starts at 0, 0 wherever the stage lies: a stage from x 100 to 740 gives a surface
// from 0 to 640.
MMRect MMStage::surfaceRect() const {
    return MMRect(0, 0, stageRect_.width(), stageRect_.height());
}
