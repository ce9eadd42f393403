/*
 * Runs the preferences dialog and the password dialogs and notes above it. On entry the
 * preferences are copied from the user into members; the controls change only those copies, apart
 * from the master volume, which changes at once so it can be heard. OK writes the copies back,
 * while Cancel drops them and restores the stored volume. Dialogs on top report back by posting
 * EVENT_DIALOG_CLOSED, on which the preferences refresh their password buttons and a password
 * dialog gives its field the focus again.
 */
#include "game/flow/setup/PreferencesDialogs.h"

#include "framework/mm/sound/MMSoundManager.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/QuestionBank.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/events/EMContext.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupScene.h"

#include <cstring>

namespace {

// The value given to MMSetMasterVolume for the loudest level; applyVolume never goes above it.
constexpr int32_t FULL_VOLUME = 1024;
constexpr int32_t HIDDEN = 0, SHOWN = 1;

// Tells the dialog underneath that the one above has closed. A state without a context posts
// nothing.
void postDialogClosed(EMState& state) {
    if (EMContext* context = state.getContext())
        context->getQueue().post(EMEvent{EVENT_DIALOG_CLOSED, 0, 0, 0});
}

} // namespace

PreferencesDialogState::PreferencesDialogState(BaseScene* scene, int32_t layoutScript)
    : BaseSetupDialogState(scene, layoutScript) {}

// Defined here because the header only forward-declares QuestionBank, and its unique_ptr needs the
// full type to delete it.
PreferencesDialogState::~PreferencesDialogState() = default;

void PreferencesDialogState::enter() {
    getBaseScene()->getGameStage()->beginWaitCursor();
    BaseSetupDialogState::enter();
    User* user = setupUser();
    volume_ = user != nullptr ? user->volumeStep : 0;
    if (user != nullptr) {
        preferences_[0] = user->speech;
        preferences_[1] = user->singleTry;
        // These two bytes have no control in the dialog; they are carried along and written back
        // unchanged by accept.
        std::memcpy(preferences_ + 2, user->reservedPreferences, 2);
    }
    internet_ = users() != nullptr && users()->internetAllowed();
    categoryCount_ = 0;
    std::memset(categories_, 0, sizeof categories_);
    if (const UserPackInfo* info = user != nullptr ? user->getCurrentPackInfo() : nullptr) {
        // The cap keeps the copy inside categories_. A pack with 25 categories has its first 20
        // copied, and accept writes back only those 20, leaving the other five as they were.
        categoryCount_ = std::min<int16_t>(info->categoryCount(), MAX_CATEGORIES);
        for (int32_t c = 0; c < categoryCount_; ++c)
            categories_[c] = info->isCategoryEnabled(c) ? 1 : 0;
    }
    // Must follow the copying above, since the buttons take their state from categories_ and
    // categoryCount_ through getCategoryFlag.
    buildCategories();
    RadioButtonGroup* volumes = nullptr;
    if (getLayout()->findRadioGroup(VOLUME_GROUP, volumes))
        volumes->selectValue(volume_);
    if (ButtonMolecule* speech = control(EVENT_SPEECH_TOGGLE))
        speech->setSelected(preferences_[0] != 0);
    if (ButtonMolecule* performances = control(EVENT_PERFORMANCE_TOGGLE))
        performances->setSelected(preferences_[1] != 0);
    updatePasswordButtons();
}

// The current pack's bank gives the category toggles; without a bank (a pack that cannot
// make one) the dialog shows none and leaves the categories as they are.
void PreferencesDialogState::buildCategories() {
    User* user = setupUser();
    if (packs() != nullptr && user != nullptr)
        bank_ = packs()->createQuestionBank(user->getCurrentPack());
    // A negative script number means the bank has no category layout; categoryLayout_ then stays
    // null and toggleCategory finds no button to act on.
    if (!bank_ || bank_->categoryLayoutScript() < 0)
        return;
    categoryLayout_ = std::make_unique<ScreenLayout>(
        getBaseScene(), static_cast<uint32_t>(bank_->categoryLayoutScript()));
    ButtonMolecule* button = nullptr;
    for (int32_t i = 0; categoryLayout_->getButtonAt(i, button); ++i) {
        button->setSelected(getCategoryFlag(button->getMouse()->getEventValue()));
        // A lone category can never be switched off, so its button is disabled.
        if (categoryLayout_->getPushButtonCount() + categoryLayout_->getToggleButtonCount() == 1)
            button->setEnabled(false);
    }
}

void PreferencesDialogState::exit() {
    // Saves after OK and Cancel alike; after Cancel the user still has the old preferences,
    // because only accept writes them.
    if (users() != nullptr)
        users()->save();
    if (categoryLayout_)
        categoryLayout_->destroyMolecules();
    categoryLayout_.reset();
    bank_.reset();
    BaseSetupDialogState::exit();
}

// A category outside the copied range counts as off, so a layout may have more buttons than the
// pack has categories.
bool PreferencesDialogState::getCategoryFlag(int32_t category) const {
    return category >= 0 && category < categoryCount_ && categories_[category] != 0;
}

ButtonMolecule* PreferencesDialogState::control(uint16_t code) const {
    ButtonMolecule* button = nullptr;
    return getLayout() != nullptr && getLayout()->findButton(code, button) ? button : nullptr;
}

// Category buttons share one event code, so the value has to pick out the right one.
ButtonMolecule* PreferencesDialogState::categoryButton(int32_t category) const {
    ButtonMolecule* button = nullptr;
    return categoryLayout_ && categoryLayout_->findButtonWithValue(EVENT_CATEGORY_TOGGLE,
                                                                   uint32_t(category), button)
               ? button
               : nullptr;
}

// Works from what the button shows, not from the stored flag, so the caller must store the result.
// The button must not be null.
bool PreferencesDialogState::flip(ButtonMolecule* button) {
    const bool selected = !button->getVisual()->isSelected();
    button->setSelected(selected);
    return selected;
}

// Called on entry and again when a dialog above closes, which is how a password just accepted
// brings the change button and the Internet toggle into use.
void PreferencesDialogState::updatePasswordButtons() {
    const bool unlocked = users() != nullptr && users()->isUnlocked();
    if (ButtonMolecule* enter = control(EVENT_ENTER_PASSWORD))
        enter->changeState(unlocked ? HIDDEN : SHOWN);
    if (ButtonMolecule* change = control(EVENT_CHANGE_PASSWORD))
        change->changeState(unlocked ? SHOWN : HIDDEN);
    if (ButtonMolecule* internet = control(EVENT_INTERNET_TOGGLE)) {
        internet->setEnabled(unlocked);
        internet->setSelected(internet_);
    }
}

void PreferencesDialogState::applyVolume(int32_t level) {
    RadioButtonGroup* volumes = nullptr;
    const int32_t buttons =
        getLayout() != nullptr && getLayout()->findRadioGroup(VOLUME_GROUP, volumes)
            ? volumes->count()
            : 0;
    // A volume radio of one button (or none) has only the full volume to give.
    const int32_t step = buttons > 1 ? FULL_VOLUME / (buttons - 1) : FULL_VOLUME;
    // A negative level counts as 0, and one above the top button is held at full volume.
    MMSetMasterVolume(std::min(step * std::max(level, 0), FULL_VOLUME));
}

// Keeps speech and volume consistent together with toggleSpeech: choosing level 0 while speech is
// on switches speech off. The radio group is not touched, so a caller acting for the user must
// select the button itself.
void PreferencesDialogState::setVolume(int32_t level) {
    applyVolume(level);
    volume_ = level;
    if (level == 0 && preferences_[0] != 0)
        toggleSpeech();
}

void PreferencesDialogState::toggleSpeech() {
    ButtonMolecule* speech = control(EVENT_SPEECH_TOGGLE);
    preferences_[0] = speech != nullptr ? flip(speech) : preferences_[0] == 0;
    // Switching speech off, or on with the volume already up, needs nothing more. This also ends
    // the call that setVolume(0) makes, as speech has just gone off.
    if (preferences_[0] == 0 || volume_ != 0)
        return;
    // Speech switched on at volume 0 would be silent, so the volume goes up to level 1. A level
    // other than 0 does not call back into toggleSpeech.
    setVolume(1);
    RadioButtonGroup* volumes = nullptr;
    if (getLayout()->findRadioGroup(VOLUME_GROUP, volumes))
        volumes->selectValue(1);
}

// Keeps at least one category on. If only the second of three buttons is on and it is clicked, it
// goes off, index becomes 1, and the button at 0 is switched on in its place. For the first
// button, the one at 1 is used.
void PreferencesDialogState::toggleCategory(int32_t category) {
    ButtonMolecule* button = categoryButton(category);
    if (button == nullptr || category < 0 || category >= categoryCount_)
        return;
    const bool on = flip(button);
    categories_[category] = on ? 1 : 0;
    if (on || anySelected())
        return;
    // None is on: the neighbour in button order goes on (the next after the first); with
    // no neighbour that can, the category stays on.
    int32_t index = 0;
    ButtonMolecule* other = nullptr;
    while (categoryLayout_->getButtonAt(index, other) && other != button)
        ++index;
    if (categoryLayout_->getButtonAt(index == 0 ? 1 : index - 1, other) && other != button)
        toggleCategory(other->getMouse()->getEventValue());
    if (!anySelected()) {
        button->setSelected(true);
        categories_[category] = 1;
    }
}

// Looks at the buttons, so categories without a button do not count. The category layout must
// exist.
bool PreferencesDialogState::anySelected() const {
    ButtonMolecule* button = nullptr;
    for (int32_t i = 0; categoryLayout_->getButtonAt(i, button); ++i)
        if (button->getVisual()->isSelected())
            return true;
    return false;
}

void PreferencesDialogState::accept() {
    if (User* user = setupUser()) {
        if (UserPackInfo* info = user->getCurrentPackInfo()) {
            // The smaller count guards against a pack whose category count differs from the one
            // read on entry.
            const int32_t count = std::min<int32_t>(info->categoryCount(), categoryCount_);
            for (int32_t c = 0; c < count; ++c)
                info->setCategoryEnabled(c, categories_[c]);
        }
        user->volumeStep = volume_;
        user->speech = preferences_[0];
        user->singleTry = preferences_[1];
        std::memcpy(user->reservedPreferences, preferences_ + 2, 2);
    }
    // The Internet setting belongs to the user list, not to one user, so it is stored even with
    // nobody signed in.
    if (users() != nullptr)
        users()->setInternetAllowed(internet_);
    postDialogClosed(*this);
    closeState();
}

void PreferencesDialogState::handleEvent(const EMEvent& event) {
    RadioButtonGroup* volumes = nullptr;
    switch (event.type) {
    case EVENT_SPEECH_TOGGLE:
        toggleSpeech();
        break;
    case EVENT_PERFORMANCE_TOGGLE:
        if (ButtonMolecule* performances = control(EVENT_PERFORMANCE_TOGGLE))
            preferences_[1] = flip(performances) ? 1 : 0;
        break;
    case EVENT_VOLUME:
        // Only the levels the volume buttons offer.
        if (getLayout()->findRadioGroup(VOLUME_GROUP, volumes) && event.a >= 0 &&
            event.a < volumes->count())
            setVolume(event.a);
        break;
    case EVENT_INTERNET_TOGGLE:
        // The lock is tested here as well as on the button, so an event from elsewhere cannot
        // change the setting before the password is entered.
        if (ButtonMolecule* internet = control(EVENT_INTERNET_TOGGLE);
            internet != nullptr && users() != nullptr && users()->isUnlocked())
            internet_ = flip(internet);
        break;
    case EVENT_ENTER_PASSWORD:
        pushState(stateWithId(ENTER_PASSWORD_DIALOG));
        break;
    case EVENT_CHANGE_PASSWORD:
        pushState(stateWithId(CHANGE_PASSWORD_DIALOG));
        break;
    case EVENT_CANCEL:
    case EVENT_KEY_CANCEL: {
        User* user = setupUser();
        // setVolume has already changed the audible volume, so the user's stored level has to be
        // applied again.
        applyVolume(user != nullptr ? user->volumeStep : volume_);
        closeState();
        break;
    }
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        accept();
        break;
    case EVENT_CATEGORY_TOGGLE:
        toggleCategory(event.a);
        break;
    case EVENT_DIALOG_CLOSED:
        updatePasswordButtons();
        break;
    default:
        BaseSetupState::handleEvent(event);
    }
}

void PasswordDialogState::exit() {
    // The field belongs to the layout being left, so the pointer is cleared to keep a late
    // EVENT_DIALOG_CLOSED from activating it.
    current_ = nullptr;
    BaseSetupDialogState::exit();
}

void PasswordDialogState::focus(OneLineTextEditMolecule* field) {
    // A field that was not found leaves the focus and current_ as they were.
    if (field == nullptr)
        return;
    current_ = field;
    field->activate();
}

void PasswordDialogState::handleEvent(const EMEvent& event) {
    OneLineTextEditMolecule* active = nullptr;
    switch (event.type) {
    case EVENT_CANCEL:
    case EVENT_KEY_CANCEL:
        closeState();
        break;
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        accept();
        break;
    case EVENT_FOCUS:
        // When the focus moves without focus(), current_ follows the layout's active field, so a
        // note that closes later returns to the right one.
        if (getLayout()->getActiveEditField(active))
            current_ = active;
        break;
    case EVENT_KEY_NEXT_FIELD:
        focusNext();
        break;
    case EVENT_DIALOG_CLOSED:
        if (current_ != nullptr)
            current_->activate();
        break;
    default:
        BaseSetupState::handleEvent(event);
    }
}

void EnterPasswordDialogState::enter() {
    BaseSetupDialogState::enter();
    focus(editField(PASSWORD_FIELD));
}

void EnterPasswordDialogState::accept() {
    // A missing user list is treated as a wrong password. The dialog stays open under the note for
    // another try.
    if (users() == nullptr || !users()->checkPassword(editText(PASSWORD_FIELD))) {
        pushState(stateWithId(BAD_PASSWORD_DIALOG));
        return;
    }
    // Makes the preferences dialog look at the lock again and show its newly available controls.
    postDialogClosed(*this);
    closeState();
}

void ChangePasswordDialogState::enter() {
    BaseSetupDialogState::enter();
    // If this check passes there is no old password to ask for, so that field is hidden and typing
    // starts in the new one.
    noPassword_ = users() != nullptr && users()->checkPassword("");
    if (noPassword_)
        hideEditField(OLD_PASSWORD);
    focus(editField(noPassword_ ? NEW_PASSWORD : OLD_PASSWORD));
}

void ChangePasswordDialogState::focusNext() {
    int32_t focused = -1;
    getLayout()->getActiveEditFieldId(focused);
    // Goes round the fields in order: old, new, new again, then back to old, or to new when the
    // old field is hidden. With no field active, focused stays -1 and the round begins at its
    // first field.
    int32_t next = focused == OLD_PASSWORD   ? NEW_PASSWORD
                   : focused == NEW_PASSWORD ? NEW_AGAIN
                   : noPassword_             ? NEW_PASSWORD
                                             : OLD_PASSWORD;
    OneLineTextEditMolecule* target = editField(next);
    focus(target != nullptr ? target : editField(NEW_PASSWORD));
}

void ChangePasswordDialogState::accept() {
    const char* typed = editText(NEW_PASSWORD);
    // The old password is checked first, so a wrong one is reported before any mistake in the new
    // one.
    if (users() == nullptr || !users()->checkPassword(editText(OLD_PASSWORD))) {
        pushState(stateWithId(BAD_PASSWORD_DIALOG));
        return;
    }
    // A password the users file cannot keep whole is refused, never cut to its start.
    if (std::strcmp(typed, editText(NEW_AGAIN)) != 0 || std::strlen(typed) > MAX_PASSWORD) {
        pushState(stateWithId(BAD_CHANGE_PASSWORD_DIALOG));
        return;
    }
    users()->setPassword(typed);
    // Saved at once, so the new password is kept however the preferences dialog below is closed.
    users()->save();
    closeState();
}

void BadPasswordDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        closeState();
        // On this event the password dialog below activates the field it remembered in current_.
        postDialogClosed(*this);
        break;
    // Tab is swallowed here, so it does not go on to the base handler.
    case EVENT_KEY_NEXT_FIELD:
        break;
    default:
        BaseSetupState::handleEvent(event);
    }
}
