/*
 * Builds a set of buttons from a script record and keeps at most one of them selected; a button
 * mouse that repeats while held is defined here too. A click comes back from a button's mouse as
 * an event value through clicked(), which looks up the index and hands it to select(), where every
 * change of the selection ends up. Visuals and mice refer to each other by raw pointer, so the
 * destructor takes them apart in a set order.
 */
#include "game/content/widgets/RadioButtonGroup.h"

#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/ButtonRecord.h"

namespace {
constexpr uint16_t GROUP_RECORD_KIND = 1;
} // namespace

RadioButtonGroup::RadioButtonGroup(MMBaseScene* scene, uint32_t recordId, int16_t layerBase)
    : MMMolecule(scene) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, GROUP_RECORD_KIND);
    const WidgetRecord record(handle);
    for (int32_t i = 0, n = record.count(RadioGroupFields::BUTTONS); i < n; ++i) {
        // Entries of -1 are skipped and leave no gap in the indices: a list of A, -1, B gives B
        // index 1.
        const int32_t buttonId = record.script(RadioGroupFields::BUTTONS, i);
        if (buttonId == -1)
            continue;
        MMScriptHandle button;
        button.openWithKind(static_cast<uint32_t>(buttonId), ButtonRecord::KIND);
        Button b;
        b.visual = std::make_unique<ButtonVisual>(button, layerBase);
        b.mouse =
            std::make_unique<ButtonMouse>(scene->getStage(), b.visual.get(), button, false, this);
        b.visual->setMouseInterpreter(b.mouse.get());
        getTopEnclosure()->addVisual(b.visual.get());
        buttons_.push_back(std::move(b));
    }
}

RadioButtonGroup::~RadioButtonGroup() {
    // Each visual leaves the enclosure and its mouse gives up capture while both still exist; the
    // mouse, which was given the visual's pointer, is then destroyed first.
    for (Button& b : buttons_) {
        getTopEnclosure()->removeVisual(b.visual.get());
        b.mouse->releaseCapture();
        b.mouse.reset();
    }
}

int16_t RadioButtonGroup::indexOf(int32_t value) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].mouse->getEventValue() == value)
            return static_cast<int16_t>(i);
    return -1;
}

void RadioButtonGroup::clicked(int32_t value) {
    const int16_t index = indexOf(value);
    if (index != -1)
        select(index);
}

void RadioButtonGroup::select(int16_t index) {
    if (selected_ >= 0 && selected_ < count()) {
        buttons_[size_t(selected_)].visual->setSelected(false);
        buttons_[size_t(selected_)].visual->invalidate();
    }
    selected_ = index >= 0 && index < count() ? index : -1;
    if (selected_ != -1) {
        buttons_[size_t(selected_)].visual->setSelected(true);
        buttons_[size_t(selected_)].visual->invalidate();
    }
}

void RadioButtonGroup::selectValue(int32_t value) {
    select(indexOf(value));
}

void RadioButtonGroup::setButtonEnabled(int32_t value, bool enabled) {
    const int16_t index = indexOf(value);
    if (index == -1)
        return;
    buttons_[size_t(index)].visual->setEnabled(enabled);
    if (index != selected_ || enabled || count() < 2)
        return;
    // Searches outwards, the lower index first at each distance: from index 2 of 5 buttons it
    // tries 1, 3, 0, 4. When no other button is enabled the selection stays where it is.
    for (int16_t d = 1; d < count(); ++d)
        for (const int16_t candidate : {int16_t(index - d), int16_t(index + d)})
            if (candidate >= 0 && candidate < count() &&
                buttons_[size_t(candidate)].visual->isEnabled()) {
                select(candidate);
                return;
            }
}

void RadioButtonGroup::setState(int32_t state) {
    for (Button& b : buttons_)
        b.visual->setState(state);
    MMMolecule::setState(state);
}

ListBoxButtonMouse::ListBoxButtonMouse(MMStage* stage, ButtonVisual* visual,
                                       const MMScriptHandle& record, bool actOnPress,
                                       ClickCallback* callback, int32_t repeatDelay,
                                       int32_t repeatInterval)
    : ButtonMouse(stage, visual, record, actOnPress, callback), repeatDelay_(repeatDelay),
      repeatInterval_(repeatInterval) {}

bool ListBoxButtonMouse::handleEvent(const MMStageEvent& event) {
    const uint32_t now = getStage()->now();
    if ((event.flags() & MMStageEvent::BUTTON_PRESSED) != 0 && !isPressed()) {
        pressDown();
        nextRepeat_ = now + static_cast<uint32_t>(repeatDelay_);
        // A single event can carry both press and release, so the release is handled at once.
        if (isPressed() && (event.flags() & MMStageEvent::BUTTON_RELEASED) != 0)
            release(event.x, event.y);
        return isPressed();
    }
    if ((event.flags() & MMStageEvent::BUTTON_HELD) != 0) {
        // The signed difference keeps the test right when the clock wraps: now 0x10 against a
        // deadline of 0xFFFFFFF0 gives 32, so the repeat is due.
        if (isPressed() && repeatDelay_ != 0 && repeatInterval_ != 0 &&
            static_cast<int32_t>(now - nextRepeat_) >= 0) {
            fire();
            // Counted from the last deadline, not from now, so a late event does not shift the
            // rhythm: a press at 1000 with delay 500 and interval 100 falls due at 1500, 1600,
            // 1700.
            nextRepeat_ += static_cast<uint32_t>(repeatInterval_);
        }
        return true;
    }
    if (isPressed() && (event.flags() & MMStageEvent::BUTTON_RELEASED) != 0)
        release(event.x, event.y);
    return isPressed();
}
