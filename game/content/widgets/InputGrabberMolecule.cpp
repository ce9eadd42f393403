/*
 * Posts a fixed event from three sources: a button press on the box, a typed character while
 * focused, and the application's activation. The mouse and the molecule each copy the event, so
 * the caller's need not outlive the constructor, and a null one posts nothing.
 */
#include "game/content/widgets/InputGrabberMolecule.h"

#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/events/EMEventQueue.h"

InputGrabberMouse::InputGrabberMouse(MMStage* stage, const EMEvent* event)
    : MMMouseInterpreter(stage) {
    if (event != nullptr)
        event_ = *event;
}

bool InputGrabberMouse::handleEvent(const MMStageEvent& event) {
    if (event_ && (event.flags() & MMStageEvent::BUTTON_PRESSED) != 0)
        EMEventQueue::postToCurrent(*event_);
    return false;
}

InputGrabberMolecule::InputGrabberMolecule(MMBaseScene* scene, MMRect box, int16_t layer,
                                           bool takeFocus, const EMEvent* event)
    : FocusableMolecule(scene) {
    if (event != nullptr)
        event_ = *event;
    mouse_ = new InputGrabberMouse(scene->getStage(), event);
    visual_ = new InputGrabberVisual(layer, box);
    visual_->setMouseInterpreter(mouse_);
    getTopEnclosure()->addVisual(visual_);
    if (takeFocus)
        activate();
}

InputGrabberMolecule::~InputGrabberMolecule() {
    getTopEnclosure()->removeVisual(visual_);
    delete visual_;
    // Capture is given up before the delete, or the stage could go on sending events to a freed
    // mouse.
    mouse_->releaseCapture();
    delete mouse_;
}

bool InputGrabberMolecule::handleKey(const MMStageKey& key) {
    // Key code 0 marks a typed character; named keys, and every key when there is no event, go on
    // to the base class.
    if (key.keyCode != 0 || !event_)
        return MMMolecule::handleKey(key);
    EMEventQueue::postToCurrent(*event_);
    return true;
}

ApplicationActivationNotifier::ApplicationActivationNotifier(MMBaseScene* scene,
                                                             const EMEvent& event)
    : MMMolecule(scene), event_(event) {
    scene->addNotification(this, MMBaseScene::APPLICATION_ACTIVATED);
}

ApplicationActivationNotifier::~ApplicationActivationNotifier() {
    // Without this the scene would go on notifying a destroyed molecule.
    getScene()->removeNotification(this, MMBaseScene::APPLICATION_ACTIVATED);
}

void ApplicationActivationNotifier::applicationActivated() {
    EMEventQueue::postToCurrent(event_);
}
