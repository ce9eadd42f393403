/*
 * Builds a screen's molecules from a layout script and finds them again by index, event code or
 * id. The constructor settles the layer base, then goes through the script one widget kind at a
 * time and gives each row's script id to the matching create function. The results are kept as
 * plain pointers in row order, and a slot is null when its row names no script or its creation
 * failed, so the searches test for null. Deleting the molecules is a separate step,
 * destroyMolecules(), which needs the stage's display to be open for all but the intro and
 * time-out molecule.
 */
#include "game/flow/program/ScreenLayout.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/ClickableAnimation.h"
#include "game/content/characters/ControlledAnimation.h"
#include "game/content/characters/EventAnimation.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ButtonRecord.h"
#include "game/content/widgets/InputGrabberMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextPopUpMolecule.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t NONE = -1;

// The scripts named by the rows of the key, in row order (-1 for a reference to none).
std::vector<int32_t> referencesOf(const MMScriptHandle& script, uint16_t key) {
    std::vector<int32_t> scripts;
    // The first negative row ends the walk, so rows are counted from 0 without gaps: three rows
    // give three entries.
    for (int32_t n = 0, row; (row = script.findField(key, 0, n)) >= 0; ++n)
        scripts.push_back(script.getScriptRef(row, 2));
    return scripts;
}

// One molecule per row of the key, made by the maker (a null entry for a reference to none).
template <typename Molecule, typename Maker>
std::vector<Molecule*> makeAll(const MMScriptHandle& script, uint16_t key, Maker make) {
    std::vector<Molecule*> made;
    // The null entry keeps positions equal to row numbers: if row 1 names no script, row 2 is
    // still at index 2.
    for (const int32_t id : referencesOf(script, key))
        made.push_back(id == NONE ? nullptr : make(static_cast<uint32_t>(id)));
    return made;
}

// The molecule of the key's first row, or null.
template <typename Molecule, typename Maker>
Molecule* makeFirst(const MMScriptHandle& script, uint16_t key, Maker make) {
    // Later rows of the key are ignored, even when the first one names no script.
    const std::vector<int32_t> ids = referencesOf(script, key);
    return ids.empty() || ids[0] == NONE ? nullptr : make(static_cast<uint32_t>(ids[0]));
}

// Writes the result on failure too, so the caller's pointer is null after a search that found
// nothing and does not keep an old value.
template <typename T> bool found(T* molecule, T*& out) {
    out = molecule;
    return molecule != nullptr;
}

// The code is compared as a signed 16-bit number, so 0xFFFF matches an event type of -1.
bool postsCode(const ButtonMolecule* button, uint16_t code) {
    return button != nullptr && button->getMouse()->getEventType() == int16_t(code);
}

// Narrows to 16 bits, so the base, together with any layer added to it, has to stay between -32768
// and 32767 to keep its value.
int16_t widgetLayer(int32_t layerBase) {
    return static_cast<int16_t>(layerBase);
}

} // namespace

// True only when the whole chain exists: application, stage, top enclosure and offscreen surface.
// destroyMolecules() relies on it before it deletes anything visible.
bool isStageDisplayOpen() {
    TheApplication* application = TheApplication::get();
    Stage* stage = application != nullptr ? application->getStage() : nullptr;
    return stage != nullptr && stage->getTopEnclosure() != nullptr &&
           stage->getOffscreenSurface() != nullptr;
}

ScreenLayout::ScreenLayout(MMBaseScene* scene, uint32_t layoutScriptId, int32_t lowestBase) {
    MMScriptHandle script(layoutScriptId);
    // A script without data leaves every list empty, and the searches then report nothing found.
    if (!script.hasData())
        return;
    if (const int32_t row = script.findField(LAYER_BASE, 0, 0); row >= 0)
        layerBase_ = script.getI32(row, 2);
    // The caller's lowest base is a floor: with 500, a script base of 100 is raised to 500 while
    // 700 stays.
    layerBase_ = std::max(layerBase_, lowestBase);
    const int32_t base = layerBase_;
    // Wraps a create function that takes scene, id and base into one that takes only the id, the
    // form makeAll() and makeFirst() call. The base is copied into a local so the lambdas need not
    // capture the layout object.
    auto maker = [scene, base](auto create) {
        return [scene, base, create](uint32_t id) { return create(scene, id, base); };
    };
    pictures_ = makeAll<MMVisualMolecule>(script, PICTURE, maker(createPicture));
    inputGrabber_ =
        makeFirst<InputGrabberMolecule>(script, INPUT_GRABBER, maker(createInputGrabber));
    // Buttons need their own wrapper because createButton() also takes the toggle flag.
    auto button = [scene, base](bool toggle) {
        return [scene, base, toggle](uint32_t id) { return createButton(scene, id, base, toggle); };
    };
    pushButtons_ = makeAll<ButtonMolecule>(script, PUSH_BUTTON, button(false));
    toggleButtons_ = makeAll<ButtonMolecule>(script, TOGGLE_BUTTON, button(true));
    radioGroups_ = makeAll<RadioButtonGroup>(script, RADIO_GROUP, maker(createRadioGroup));
    // Text boxes do not go through makeAll() because each is stored together with the id from its
    // record. A row that names no script still gets an entry, with a null box.
    for (const int32_t id : referencesOf(script, TEXT_BOX)) {
        TextBoxMolecule* box = id == NONE ? nullptr : createTextBox(scene, uint32_t(id), base);
        // Stays unopened for a row without a script; NONE is passed as the fallback for the id.
        MMScriptHandle record;
        if (id != NONE)
            record.open(uint32_t(id));
        textBoxes_.push_back({box, WidgetRecord(record).i32(TEXT_BOX_ID_FIELD, NONE)});
    }
    lists_ = makeAll<ScrollingListMolecule>(script, SCROLLING_LIST, maker(createScrollingList));
    editFields_ = makeAll<OneLineTextEditMolecule>(script, EDIT_FIELD, maker(createEditField));
    textPopUp_ = makeFirst<TextPopUpMolecule>(script, TEXT_POP_UP, maker(createTextPopUp));
    eventAnimations_ =
        makeAll<EventAnimation>(script, EVENT_ANIMATION, maker(createEventAnimation));
    clickables_ =
        makeAll<ClickableAnimation>(script, CLICKABLE_ANIMATION, maker(createClickableAnimation));
    controlled_ = makeAll<ControlledAnimation>(script, CONTROLLED_ANIMATION,
                                               maker(createControlledAnimation));
    // This molecule takes no layer base, so it gets its own maker.
    introAndTimeout_ =
        makeFirst<IntroAndTimeoutMolecule>(script, INTRO_AND_TIMEOUT, [scene](uint32_t id) {
            return new (std::nothrow) IntroAndTimeoutMolecule(scene, id);
        });
}

// Deletes no molecule: the members are plain pointers. Whoever wants the molecules gone calls
// destroyMolecules() first.
ScreenLayout::~ScreenLayout() = default;

// The result may contain nulls, which the caller has to test for. The intro and time-out molecule
// is left out because destroyMolecules() handles it under a different condition.
std::vector<MMMolecule*> ScreenLayout::allMolecules() const {
    std::vector<MMMolecule*> all(pictures_.begin(), pictures_.end());
    all.push_back(inputGrabber_);
    all.insert(all.end(), pushButtons_.begin(), pushButtons_.end());
    all.insert(all.end(), toggleButtons_.begin(), toggleButtons_.end());
    all.insert(all.end(), radioGroups_.begin(), radioGroups_.end());
    for (const TextBox& box : textBoxes_)
        all.push_back(box.molecule);
    all.insert(all.end(), lists_.begin(), lists_.end());
    all.insert(all.end(), editFields_.begin(), editFields_.end());
    all.push_back(textPopUp_);
    all.insert(all.end(), eventAnimations_.begin(), eventAnimations_.end());
    all.insert(all.end(), clickables_.begin(), clickables_.end());
    all.insert(all.end(), controlled_.begin(), controlled_.end());
    return all;
}

void ScreenLayout::destroyMolecules() {
    // When the display is not open, these molecules are left untouched and clear() only forgets
    // the pointers.
    if (isStageDisplayOpen()) {
        for (MMMolecule* molecule : allMolecules()) {
            if (molecule != nullptr) {
                // Deactivated while still whole, then deleted.
                molecule->deactivate();
                delete molecule;
            }
        }
    }
    // Done whether or not the display is open.
    if (introAndTimeout_ != nullptr) {
        introAndTimeout_->deactivate();
        delete introAndTimeout_;
    }
    // Drops the pointers just deleted, so a second call finds nothing to delete and the searches
    // cannot return a dead molecule.
    clear();
}

// Forgets the pointers without deleting anything; layerBase_ keeps its value.
void ScreenLayout::clear() {
    pictures_.clear();
    inputGrabber_ = nullptr;
    pushButtons_.clear();
    toggleButtons_.clear();
    radioGroups_.clear();
    textBoxes_.clear();
    lists_.clear();
    editFields_.clear();
    textPopUp_ = nullptr;
    eventAnimations_.clear();
    clickables_.clear();
    controlled_.clear();
    introAndTimeout_ = nullptr;
}

MMVisualMolecule* ScreenLayout::getPicture(int32_t index) const {
    // Null can mean an index out of range or a row whose picture could not be made.
    return index >= 0 && index < getPictureCount() ? pictures_[size_t(index)] : nullptr;
}

bool ScreenLayout::findButton(uint16_t eventCode, ButtonMolecule*& out) const {
    // Push buttons are searched before toggle buttons, each in row order, so when two share a code
    // the earlier one in that order wins.
    for (const auto* buttons : {&pushButtons_, &toggleButtons_})
        for (ButtonMolecule* button : *buttons)
            if (postsCode(button, eventCode))
                return found(button, out);
    return found<ButtonMolecule>(nullptr, out);
}

bool ScreenLayout::findButtonWithValue(uint16_t eventCode, uint32_t value,
                                       ButtonMolecule*& out) const {
    // The same order as findButton(), but a button with the right code and another value is passed
    // over and the search goes on.
    for (const auto* buttons : {&pushButtons_, &toggleButtons_})
        for (ButtonMolecule* button : *buttons)
            if (postsCode(button, eventCode) &&
                uint32_t(button->getMouse()->getEventValue()) == value)
                return found(button, out);
    return found<ButtonMolecule>(nullptr, out);
}

bool ScreenLayout::getButtonAt(int32_t index, ButtonMolecule*& out) const {
    if (index >= 0 && index < getPushButtonCount())
        return found(pushButtons_[size_t(index)], out);
    // Toggle buttons continue the numbering of the push buttons: with 3 push and 2 toggle buttons,
    // index 4 is toggle button 1 and index 5 is out of range.
    const int32_t toggle = index - getPushButtonCount();
    // The test for a negative index is needed again: with 3 push buttons, index -1 would give
    // toggle -4, which is below the count. A null slot in range also returns false.
    if (index >= 0 && toggle < getToggleButtonCount())
        return found(toggleButtons_[size_t(toggle)], out);
    return found<ButtonMolecule>(nullptr, out);
}

bool ScreenLayout::findRadioGroup(uint16_t eventCode, RadioButtonGroup*& out) const {
    // The group is recognised by the event type of its first button, so an empty group has to be
    // ruled out before getMouse(0).
    for (RadioButtonGroup* group : radioGroups_)
        if (group != nullptr && group->count() > 0 &&
            group->getMouse(0)->getEventType() == int16_t(eventCode))
            return found(group, out);
    return found<RadioButtonGroup>(nullptr, out);
}

bool ScreenLayout::getFirstTextBox(TextBoxMolecule*& out) const {
    // Looks at the first slot only: if that box is null, the answer is false even when later boxes
    // exist.
    return found(textBoxes_.empty() ? nullptr : textBoxes_[0].molecule, out);
}

bool ScreenLayout::findTextBox(uint32_t id, TextBoxMolecule*& out) const {
    // Ids are compared as unsigned numbers, so a box stored with -1 matches 0xFFFFFFFF.
    for (const TextBox& box : textBoxes_)
        if (box.molecule != nullptr && uint32_t(box.id) == id)
            return found(box.molecule, out);
    return found<TextBoxMolecule>(nullptr, out);
}

bool ScreenLayout::findScrollingList(uint16_t id, ScrollingListMolecule*& out) const {
    // The id given here is compared with the list's event code, as a signed 16-bit number.
    for (ScrollingListMolecule* list : lists_)
        if (list != nullptr && list->getEventCode() == int16_t(id))
            return found(list, out);
    return found<ScrollingListMolecule>(nullptr, out);
}

bool ScreenLayout::findEditField(int32_t id, OneLineTextEditMolecule*& out) const {
    for (OneLineTextEditMolecule* field : editFields_)
        if (field != nullptr && field->getIdentifier() == id)
            return found(field, out);
    return found<OneLineTextEditMolecule>(nullptr, out);
}

bool ScreenLayout::getActiveEditField(OneLineTextEditMolecule*& out) const {
    // The first active field in row order wins.
    for (OneLineTextEditMolecule* field : editFields_)
        if (field != nullptr && field->isActive())
            return found(field, out);
    return found<OneLineTextEditMolecule>(nullptr, out);
}

bool ScreenLayout::getActiveEditFieldId(int32_t& id) const {
    // Ends up null when no field is active, which makes the result false and the id -1.
    OneLineTextEditMolecule* field = nullptr;
    id = getActiveEditField(field) ? field->getIdentifier() : NONE;
    return field != nullptr;
}

MMVisualMolecule* ScreenLayout::createPicture(MMBaseScene* scene, uint32_t pictureScriptId,
                                              int32_t layerBase) {
    MMScriptHandle record;
    record.openWithKind(pictureScriptId, PictureVisual::KIND);
    // The picture and its position are both required; the check comes before any allocation, so a
    // failure here leaves nothing to free.
    if (!record.hasData() || !WidgetRecord(record).has(PictureFields::PICTURE) ||
        !WidgetRecord(record).has(PictureFields::POINT))
        return nullptr;
    auto* visual = new (std::nothrow) PictureVisual(record, widgetLayer(layerBase));
    if (visual == nullptr)
        return nullptr;
    auto* molecule = new (std::nothrow) MMVisualMolecule(scene, visual);
    // The visual was meant for the molecule; when that could not be allocated nobody else holds
    // it, so it is deleted here.
    if (molecule == nullptr)
        delete visual;
    return molecule;
}

InputGrabberMolecule* ScreenLayout::createInputGrabber(MMBaseScene* scene, uint32_t scriptId,
                                                       int32_t layerBase) {
    MMScriptHandle handle(scriptId);
    const WidgetRecord record(handle);
    using F = InputGrabberFields;
    // The record's layer is an offset from the layout's base: base 500 and layer 20 give 520.
    const int32_t layer = layerBase + record.i32(F::LAYER);
    // Built in every case, but handed over only when the record has an event type; otherwise the
    // grabber gets null.
    const EMEvent event{record.i32(F::EVENT_TYPE), record.i32(F::EVENT_VALUE, NONE), 0, 0};
    return new (std::nothrow)
        InputGrabberMolecule(scene, record.rect(F::RECT), widgetLayer(layer), record.has(F::FOCUS),
                             record.has(F::EVENT_TYPE) ? &event : nullptr);
}

ButtonMolecule* ScreenLayout::createButton(MMBaseScene* scene, uint32_t scriptId, int32_t layerBase,
                                           bool toggle) {
    MMScriptHandle record;
    // Buttons and pictures open their records with a required kind, while the animation makers
    // below open theirs by id alone.
    record.openWithKind(scriptId, ButtonRecord::KIND);
    return new (std::nothrow) ButtonMolecule(scene, record, widgetLayer(layerBase), toggle);
}

RadioButtonGroup* ScreenLayout::createRadioGroup(MMBaseScene* scene, uint32_t scriptId,
                                                 int32_t layerBase) {
    return new (std::nothrow) RadioButtonGroup(scene, scriptId, widgetLayer(layerBase));
}

TextBoxMolecule* ScreenLayout::createTextBox(MMBaseScene* scene, uint32_t scriptId,
                                             int32_t layerBase) {
    return new (std::nothrow) TextBoxMolecule(scene, scriptId, widgetLayer(layerBase));
}

ScrollingListMolecule* ScreenLayout::createScrollingList(MMBaseScene* scene, uint32_t scriptId,
                                                         int32_t layerBase) {
    return new (std::nothrow) ScrollingListMolecule(scene, scriptId, widgetLayer(layerBase));
}

OneLineTextEditMolecule* ScreenLayout::createEditField(MMBaseScene* scene, uint32_t scriptId,
                                                       int32_t layerBase) {
    return new (std::nothrow) OneLineTextEditMolecule(scene, scriptId, widgetLayer(layerBase));
}

TextPopUpMolecule* ScreenLayout::createTextPopUp(MMBaseScene* scene, uint32_t scriptId,
                                                 int32_t layerBase) {
    return new (std::nothrow) TextPopUpMolecule(scene, scriptId, widgetLayer(layerBase));
}

EventAnimation* ScreenLayout::createEventAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                   int32_t layerBase) {
    MMScriptHandle handle(scriptId);
    const WidgetRecord record(handle);
    const int32_t animation = record.script(EventAnimationFields::ANIMATION);
    // A record that names no animation gives null, which becomes an empty slot in the layout's
    // list.
    if (animation == NONE)
        return nullptr;
    auto* molecule = new (std::nothrow) EventAnimation(scene, uint32_t(animation), 1);
    // The record's layer is added to the base as in createInputGrabber(), but the sum goes to
    // changeLayer() without passing through widgetLayer().
    if (molecule != nullptr)
        molecule->changeLayer(record.u16(EventAnimationFields::LAYER) + layerBase);
    return molecule;
}

ClickableAnimation* ScreenLayout::createClickableAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                           int32_t layerBase) {
    MMScriptHandle record(scriptId);
    return new (std::nothrow) ClickableAnimation(scene, record, widgetLayer(layerBase));
}

ControlledAnimation* ScreenLayout::createControlledAnimation(MMBaseScene* scene, uint32_t scriptId,
                                                             int32_t layerBase) {
    // The handle is local and ends with this call, so the new animation must not hold a reference
    // to it.
    MMScriptHandle record(scriptId);
    return new (std::nothrow) ControlledAnimation(scene, record, widgetLayer(layerBase));
}
