/*
 * Runs a stage on its own thread: a loop pumps window messages, and a normal cycle takes one event
 * or installs a waiting scene, runs the tasks, draws the dirty region offscreen and copies it to
 * the control. Posted events wait in a ring and go to the current scene or the mouse target. Scene
 * changes, pauses and quitting are requested first and take effect at fixed points, so that a
 * cycle is not disturbed halfway. start() sets the scene before the thread runs, and the
 * destructor stops a thread that has not ended before it frees what the thread uses.
 */
#include "framework/mm/stage/MMStage.h"

#include "framework/al/ALClock.h"
#include "framework/mm/pictures/MMNullControlSurface.h"
#include "framework/mm/pictures/WinMMControlSurface.h"
#include "framework/mm/pictures/WinMMOffscreenSurface.h"
#include "framework/mm/resources/MMResourceCollection.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMMouseInterpreter.h"
#include "framework/mm/stage/MMScene.h"
#include "framework/mm/stage/MMStageControl.h"
#include "framework/mm/stage/MMStageWindow.h"
#include "framework/mm/stage/MMTaskQueue.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/stage/MMTransitionCut.h"
#include "framework/mm/stage/WinMMStageThread.h"
#include "platform/kernel/Threads.h"

namespace {

// How long the stage thread rests after a cycle that had nothing to do.
constexpr DWORD IDLE_SLEEP_MS = 3;

} // namespace

MMStage::MMStage(MMStageWindow* window, const MMRect& stageRect, int32_t bitsPerPixel,
                 MMSoundManager* soundManager, MMTopEnclosure* topEnclosure, MMTaskQueue* taskQueue)
    : window_(window), stageRect_(stageRect),
      ring_(sizeof(MMStageEvent), RING_CAPACITY, ringStorage_),
      mouseState_(new MMSharedStuff<MMStageEvent>), mouseStateHolder_(mouseState_),
      taskQueue_(taskQueue != nullptr ? taskQueue : new MMTaskQueue), soundManager_(soundManager) {
    // Until a real mouse event is handled, cycles with an empty ring repeat this "mouse left"
    // event.
    mouseState_->value = MMStageEvent::mouseLeft();
    offscreen_ = MMCreateOffscreenSurface(bitsPerPixel, surfaceRect(), AFPalette());
    // The stage owns the enclosure it was given, so it is deleted even when construction ends
    // early; start() and stop() check for the missing thread.
    if (offscreen_ == nullptr) {
        delete topEnclosure;
        return;
    }
    topEnclosure_ = topEnclosure != nullptr ? topEnclosure : new MMTopEnclosure(this);
    topEnclosure_->setSurfaceIfChanged(offscreen_);
    thread_ = new WinMMStageThread(this);
    if (window_ != nullptr)
        window_->setStage(this);
    cursorController_ = new MMCursorController(this);
    if (soundManager_ == nullptr)
        soundManager_ = new MMSoundManager(window_ != nullptr ? window_->getHandle() : nullptr);
}

MMStage::~MMStage() {
    if (thread_ != nullptr && !threadEnded_)
        stop();
    delete thread_;
    // Each delete takes the scene off the list through ~MMScene() and removeScene(), so front() is
    // another scene every round and the loop ends.
    while (!scenes_.isEmpty())
        delete scenes_.front();
    while (!ring_.isEmpty())
        ring_.dropFront();
    stageLock_.enter();
    commandSet_.clear();
    stageLock_.leave();
    cursorSet_.clear();
    delete cursorController_;
    delete soundManager_;
    delete taskQueue_;
    if (offscreen_ != nullptr)
        offscreen_->release();
    // Deleted before the offscreen surface object, to which it still holds a pointer.
    delete topEnclosure_;
    delete offscreen_;
    if (controlSurface_ != nullptr)
        controlSurface_->release();
    delete controlSurface_;
}

MMCursor* MMStage::getCursor(int32_t kind) {
    return cursorSet_.getCursor(kind);
}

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
    // The stage thread adds commands under the same lock in handleCommandEvent().
    stageLock_.enter();
    bool found = commandSet_.find(id) != nullptr;
    stageLock_.leave();
    return found;
}

void MMStage::threadMain() {
    // When stop() was called before start(), the thread was resumed only to end, and nothing has
    // been set up that would need undoing.
    if (!quitRequested_) {
        threadStart();
        threadRun();
        // Windows lets only the creating thread destroy a window, and the control was created on
        // this thread.
        deleteControl();
        threadFinish();
    }
    // Set last and on both paths, because stop() polls it.
    threadEnded_ = true;
}

MMStageControl* MMStage::createControl(MMStageWindow* window, const MMRect& rectangle) {
    return new MMStageControl(window, rectangle, this);
}

void MMStage::threadStart() {
    if (window_ != nullptr) {
        // Focus and capture then work across the stage thread and the window's thread.
        AttachThreadInput(GetCurrentThreadId(),
                          GetWindowThreadProcessId(window_->getHandle(), nullptr), TRUE);
        control_ = createControl(window_, stageRect_);
        controlSurface_ = new WinMMControlSurface(control_->getHandle());
    } else {
        controlSurface_ = new MMNullControlSurface(surfaceRect());
    }
    // Sound is opened here, on the stage thread.
    soundManager_->resumeSound();
    // Stage time is now() minus this value, so it starts at 0 here, after the control and the
    // sound have been set up.
    startTime_ = now();
    refreshStageTime();
    // A headless stage shows no pointer: its cursors carry no handle.
    const bool windowed = window_ != nullptr;
    cursorSet_.add(
        CURSOR_DEFAULT,
        new MMCursor(cursorController_, windowed ? LoadCursorA(nullptr, IDC_ARROW) : nullptr));
    cursorSet_.add(CURSOR_TEXT, new MMCursor(cursorController_,
                                             windowed ? LoadCursorA(nullptr, IDC_IBEAM) : nullptr));
    cursorSet_.add(CURSOR_WAIT, new MMCursor(cursorController_,
                                             windowed ? LoadCursorA(nullptr, IDC_WAIT) : nullptr));
    cursorSet_.add(CURSOR_NONE, new MMCursor(cursorController_, nullptr));
    cursorController_->setCursor(getCursor(CURSOR_DEFAULT));
    if (control_ != nullptr)
        control_->updateVisibility(true);
}

void MMStage::threadRun() {
    for (;;) {
        MSG message;
        // Messages are drained until none is left or one of them has put an event in the ring; the
        // cycle then handles that event before more messages are taken.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            HACCEL accelerators = window_ != nullptr ? window_->getAcceleratorTable() : nullptr;
            // A message consumed as an accelerator must not be dispatched as well.
            if (accelerators == nullptr ||
                !TranslateAcceleratorA(window_->getHandle(), accelerators, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            // Dispatching may have led to quit(), after which no further message or cycle may run.
            if (quit_)
                return;
            if (!ring_.isEmpty())
                break;
        }
        // Without a control window nobody can send the stop message: the request is enough.
        if (quitRequested_ && (control_ == nullptr || control_->getHandle() == nullptr))
            quit();
        if (quit_)
            return;
        cycle();
        if (idle_)
            Sleep(IDLE_SLEEP_MS);
    }
}

void MMStage::threadFinish() {
    // The controller lets go of its cursor before the set that holds the cursors is cleared.
    cursorController_->setCursor(nullptr);
    cursorSet_.clear();
    soundManager_->suspendSound();
}

void MMStage::cycle() {
    // quit() refuses while this is set, so the current scene is not closed under a running cycle.
    inCycle_ = true;
    // Taken before step(), which may empty the ring or install the scene and so hide that there
    // was work. Every mode but RUNNING counts as busy, so the loop does not sleep while waiting
    // for the first paint.
    const bool busy = !ring_.isEmpty() || pendingScene_ != nullptr || cycleMode_ != RUNNING;
    presented_ = false;
    switch (cycleMode_) {
    case RUNNING:
        step();
        runTasks();
        // While this is set, paint() only collects rectangles, because the offscreen surface may
        // be half drawn.
        drawing_ = true;
        redraw();
        finishCycle();
        drawing_ = false;
        break;
    // The first frame is drawn before the window is shown. drawing_ stays true beyond this case,
    // so paints are collected until PAINT_SEEN presents them.
    case FIRST_FRAME:
        step();
        runTasks();
        drawing_ = true;
        redraw();
        // The mode changes first: showing the window may paint it at once.
        cycleMode_ = WAITING_FOR_PAINT;
        showWindow();
        break;
    // No events, tasks or drawing here; only the message loop goes on, until paint() moves the
    // mode to PAINT_SEEN.
    case WAITING_FOR_PAINT:
        break;
    case PAINT_SEEN:
        finishCycle();
        drawing_ = false;
        cycleMode_ = RUNNING;
        break;
    }
    idle_ = !busy && !presented_;
    inCycle_ = false;
}

void MMStage::step() {
    // While paused, events stay in the ring and a requested scene stays pending.
    if (paused_)
        return;
    if (pendingScene_ != nullptr) {
        // Installing a scene takes the whole step; the next event waits for the following cycle.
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
    // The pending fields are cleared before open(), so a scene that already asks for its successor
    // there does not lose the request.
    pendingScene_ = nullptr;
    nextTransition_ = pendingTransition_;
    pendingTransition_ = nullptr;
    paletteChanged_ = pendingPaletteFlag_;
    if (pendingPaletteFlag_)
        drawPalette_ = pendingPalette_;
    pendingPaletteFlag_ = false;
    // Closing the old scene may have taken time; open() should see the current stage time.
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
    // Once the pause requests are gone, drawing resumes although paused_ is still set, so the
    // cycle that ends the pause has a fresh frame to present.
    if ((paused_ && pauseRequests_ > 0) || drawRegion_.isEmpty())
        return;
    drawRegion_.sort();
    // Set before drawing, so that the visuals are drawn with the palette they will be shown in.
    if (paletteChanged_)
        offscreen_->setPalette(drawPalette_);
    topEnclosure_->draw(drawRegion_);
    // Only what was drawn is presented; later invalidations wait for the next redraw.
    presentRegion_.addRegion(drawRegion_);
    drawRegion_.clear();
}

void MMStage::finishCycle() {
    // Both are worked out once, since paused_ changes below and the later steps must still know
    // which change this cycle makes.
    const bool entering = pauseRequests_ > 0 && !paused_;
    const bool leaving = pauseRequests_ <= 0 && paused_;
    if (leaving) {
        paused_ = false;
        // Shifts the origin by the length of the pause, so stage time stands still: with start
        // 1000 and a pause from 5000 to 8000 the start becomes 4000, and stage time is 4000 before
        // and after.
        startTime_ += now() - pauseStart_;
    }
    if (entering) {
        soundManager_->pauseAllSounds();
        if (currentScene_ != nullptr)
            currentScene_->stagePaused();
    }
    if (leaving) {
        soundManager_->unpauseAllSounds();
        if (currentScene_ != nullptr)
            currentScene_->stageResumed();
    }
    present();
    // The cycle that ends a pause reports stageResumed() instead of framePresented().
    if (!paused_ && !leaving) {
        refreshStageTime();
        if (currentScene_ != nullptr)
            currentScene_->framePresented();
    }
    // During a lasting pause only the presenting above goes on.
    if (paused_)
        return;
    soundManager_->pollChannels();
    refreshStageTime();
    if (entering) {
        // The pause begins only here, after the last frame has been presented, so the time that
        // took still counts as stage time.
        paused_ = true;
        pauseStart_ = now();
    } else if (currentScene_ != nullptr) {
        currentScene_->cycleEnded();
    }
}

void MMStage::nextEvent() {
    MMStageEvent event;
    if (ring_.isEmpty()) {
        // With nothing posted, the last mouse state is dispatched again, so the target follows
        // visuals that move under a resting mouse. The transition bits are removed, or one press
        // would count again in every cycle.
        event = mouseState_->value;
        event.data &= ~MMStageEvent::TRANSITION_BITS;
        event.messageTime = now();
    } else {
        // Copied before dropFront() gives the slot back to the ring.
        event = *static_cast<MMStageEvent*>(ring_.front());
        ring_.dropFront();
    }
    dispatchEvent(event);
}

void MMStage::dispatchEvent(const MMStageEvent& event) {
    switch (event.type) {
    case MMStageEvent::MOUSE:
        handleMouseEvent(event);
        break;
    case MMStageEvent::MOUSE_LEFT:
        handleMouseLeave(event);
        break;
    case MMStageEvent::COMMAND:
        handleCommandEvent(static_cast<int32_t>(event.data));
        break;
    case MMStageEvent::KEY:
        handleKeyEvent(event.key());
        break;
    }
}

// Takes the button flags out of a double click whose first press went to a different target, up to
// and including its release. For example, after a press on serial 7 a double click landing on
// serial 9 reaches 9 as mere movement. Serials are compared because a new interpreter may have the
// address of a deleted one; 0 stands for no target.
void MMStage::keepDoubleClickToItsTarget(MMStageEvent& event) {
    const uint32_t flags = event.flags();
    const uint64_t target =
        mouseTarget_.interpreter != nullptr ? mouseTarget_.interpreter->serial() : 0;
    if ((flags & MMStageEvent::BUTTON_PRESSED) != 0 && (flags & MMStageEvent::DOUBLE_CLICK) == 0) {
        pressTarget_ = target;
        strayClick_ = false;
    } else if ((flags & MMStageEvent::DOUBLE_CLICK) != 0 && target != pressTarget_) {
        strayClick_ = true;
    }
    if (!strayClick_)
        return;
    // The release ends the stray click but is still stripped below, so the target does not see a
    // release without a press.
    if ((flags & MMStageEvent::BUTTON_RELEASED) != 0)
        strayClick_ = false;
    event.data &=
        ~(MMStageEvent::TRANSITION_BITS | MMStageEvent::BUTTON_HELD | MMStageEvent::RIGHT_HELD);
}

void MMStage::handleMouseEvent(const MMStageEvent& posted) {
    setMouseState(posted);
    if (currentScene_ == nullptr)
        return;
    // While captured, the target stays the same wherever the mouse goes, so a drag can leave its
    // visual.
    if (!captured_)
        setMouseTarget(currentScene_->findMoleculeAt({posted.x, posted.y}));
    // Only this copy loses flags; the shared mouse state keeps the event as posted.
    MMStageEvent event = posted;
    keepDoubleClickToItsTarget(event);
    MMMouseInterpreter* interpreter = mouseTarget_.interpreter;
    if (interpreter == nullptr) {
        cursorController_->setCursor(getCursor(CURSOR_DEFAULT));
        captured_ = false;
        return;
    }
    // Interpreters expect the coordinates of the enclosure they were hit in, not those of the
    // stage.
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

void MMStage::handleMouseLeave(const MMStageEvent& event) {
    // Idle cycles now repeat this event instead of a mouse event, so no hit test runs until the
    // next one arrives.
    setMouseState(event);
}

void MMStage::handleCommandEvent(int32_t id) {
    // The scene has first say; only a command it does not handle is kept for hasCommand() to find.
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

void MMStage::start(MMScene* scene) {
    // Set before the thread is resumed, so its first step already finds the scene.
    setScene(scene);
    if (thread_ != nullptr) {
        threadStarted_ = true;
        thread_->resume();
    }
}

void MMStage::stop() {
    if (thread_ == nullptr || !thread_->created())
        return;
    // Set before the resume below, because threadMain() tests it to skip the start-up.
    quitRequested_ = true;
    if (!threadStarted_) {
        // The thread ends at once without starting up.
        threadStarted_ = true;
        thread_->resume();
    }
    while (!threadEnded_) {
        MMStageControl* control = window_ != nullptr ? window_->getStageControl() : nullptr;
        // SendMessageA() returns only after the control has answered; zero means asking again a
        // millisecond later.
        if (control != nullptr && SendMessageA(control->getHandle(), MMM_STOP_STAGE, 0, 0) != 0)
            break;
        // Refused during a cycle, or no control to ask: the thread sees the request.
        Sleep(1);
    }
    thread_->waitForEnd();
}

void MMStage::setScene(MMScene* scene, MMTransitionEffect* transition, const AFPalette* palette) {
    // Nothing changes until step() installs the scene. A second call before that replaces the
    // first, and null withdraws it. The palette is copied, so the caller's may go at once.
    pendingScene_ = scene;
    pendingTransition_ = transition;
    pendingPaletteFlag_ = palette != nullptr;
    if (palette != nullptr)
        pendingPalette_ = *palette;
}

void MMStage::postEvent(const MMStageEvent& event) {
    MMStageEvent posted = event;
    posted.stageTime = now() - startTime_;
    auto* last = static_cast<MMStageEvent*>(ring_.back());
    // A move replaces the newest entry only when its data is equal, so no button change is lost:
    // press, move, move leaves the press and the last position.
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
    // Only the interpreter is compared, so the same interpreter is not told to leave and enter
    // again.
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

void MMStage::forgetMouseInterpreter(MMMouseInterpreter* interpreter) {
    if (interpreter == nullptr || mouseTarget_.interpreter != interpreter)
        return;
    // Called from the interpreter's destructor, so mouseLeft() must not be called here.
    // handleMouseEvent() notices the changed target and leaves the dead interpreter alone.
    mouseTarget_ = MMMouseTarget();
    captured_ = false;
}

void MMStage::paint(const MMRect& rectangle) {
    if (drawing_)
        presentRegion_.addRect(rectangle);
    else if (controlSurface_ != nullptr)
        controlSurface_->copyFrom(*offscreen_, rectangle);
    // The awaited paint lets cycle() present the first frame. A paint that comes before that frame
    // was drawn shows the window is visible already, so the waiting is skipped.
    if (cycleMode_ == WAITING_FOR_PAINT)
        cycleMode_ = PAINT_SEEN;
    else if (cycleMode_ == FIRST_FRAME)
        cycleMode_ = RUNNING;
}

void MMStage::present() {
    if (drawRegion_.isEmpty() && presentRegion_.isEmpty())
        return;
    // A new palette changes the look of every pixel, not just those redrawn, so the whole surface
    // is presented.
    if (paletteChanged_)
        presentRegion_.addRect(surfaceRect());
    if (presentRegion_.isEmpty() || controlSurface_ == nullptr)
        return;
    const AFPalette* palette = paletteChanged_ ? &drawPalette_ : nullptr;
    paletteChanged_ = false;
    if (nextTransition_ != nullptr) {
        MMTransitionEffect* effect = nextTransition_;
        // Cleared first, so the transition runs for one presentation only. It gets the bounding
        // box, while the plain cut copies each rectangle.
        nextTransition_ = nullptr;
        effect->run(controlSurface_, offscreen_, presentRegion_.getBoundingBox(), palette);
    } else {
        MMTransitionCut cut;
        for (int32_t i = 0; i < presentRegion_.count; ++i)
            cut.run(controlSurface_, offscreen_, presentRegion_.rectangles[i], palette);
    }
    presentRegion_.clear();
    // Keeps cycle() from counting as idle.
    presented_ = true;
}

bool MMStage::quit() {
    // False tells the caller to ask again after the cycle.
    if (inCycle_)
        return false;
    quit_ = true;
    if (currentScene_ != nullptr) {
        // The target is dropped while the scene's interpreters still exist, as in
        // installPendingScene().
        setMouseTarget({});
        currentScene_->close();
        currentScene_ = nullptr;
    }
    // Hidden now, deleted once the loop has left the control's window procedure.
    if (control_ != nullptr)
        control_->hide();
    return true;
}

void MMStage::removeScene(MMScene* scene) {
    auto it = scenes_.find(scene);
    if (it != scenes_.end())
        scenes_.erase(it);
    // Neither pointer may outlive the scene, or a later cycle would open or call a deleted one.
    if (pendingScene_ == scene)
        pendingScene_ = nullptr;
    if (currentScene_ == scene)
        currentScene_ = nullptr;
}

bool MMStage::controlHasFocus() const {
    return control_ != nullptr ? control_->hasFocus() : hasFocus_;
}

void MMStage::takeFocus() {
    if (control_ != nullptr)
        SetFocus(control_->getHandle());
    else if (!hasFocus_)
        focusGained();
}

void MMStage::setControlCursor(HCURSOR handle) {
    controlCursor_ = handle;
    if (control_ != nullptr)
        control_->setCursor(handle);
}

void MMStage::deleteControl() {
    if (control_ == nullptr)
        return;
    // The surface draws on the control's window, so it goes first. Both pointers become null
    // because the destructor and later calls test them.
    if (controlSurface_ != nullptr)
        controlSurface_->release();
    delete controlSurface_;
    controlSurface_ = nullptr;
    delete control_;
    control_ = nullptr;
}

uint32_t MMStage::defaultClock() {
    return ALGetMilliseconds();
}

void MMStage::setMouseState(const MMStageEvent& event) {
    mouseStateHolder_.lock();
    mouseState_->value = event;
    mouseStateHolder_.unlockAndNotify();
}

// Without a window no paint message will come; calling paint() directly is what moves a headless
// stage on from WAITING_FOR_PAINT.
void MMStage::showWindow() {
    if (window_ != nullptr)
        window_->setVisible(true);
    else
        paint(surfaceRect());
}

MMRect MMStage::surfaceRect() const {
    // The surface has its own origin: a stage at (100, 50, 740, 530) gives (0, 0, 640, 480).
    return MMRect(0, 0, stageRect_.width(), stageRect_.height());
}
