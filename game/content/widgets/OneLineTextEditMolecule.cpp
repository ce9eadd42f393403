/*
 * Runs a one-line edit field. Keys arrive at handleKey and clicks at clickAt; both change text_ or
 * caret_ in the molecule, and moveCaret then has the text visual scroll, place the caret and
 * redraw. The visual holds the scroll offset but pulls the displayed string from the molecule, so
 * a masked field is measured with its mask characters. Input that cannot act goes through refuse.
 * Two stage threads time the caret and the frame blink, and a timer hides the refusal line.
 */
#include "game/content/widgets/OneLineTextEditMolecule.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/ClippingAgent.h"
#include "game/events/EMEventQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Key codes handleKey switches on; for 0 the typed character is read from key.character.
enum Key : uint16_t {
    CHARACTER = 0,
    DELETE = 1,
    BACKSPACE = 2,
    LEFT = 10,
    RIGHT = 11,
    HOME = 14,
    END = 15
};

std::unique_ptr<PictureVisual> pictureFrom(const WidgetRecord& record, uint16_t field,
                                           int16_t layerBase) {
    const int32_t id = record.script(field);
    if (id == -1)
        return nullptr;
    MMScriptHandle picture;
    picture.openWithKind(static_cast<uint32_t>(id), PictureVisual::KIND);
    return std::make_unique<PictureVisual>(picture, layerBase);
}

} // namespace

CaretVisual::CaretVisual(const MMPictureReference& picture, int16_t layer, MMStage* stage,
                         uint16_t blinkInterval)
    : MMPictureVisual({0, 0}, picture, layer), MMLightweightThread("CaretVisual Timer", stage),
      blinkInterval_(blinkInterval) {
    // The blink thread runs from construction on, so on_ keeps toggling while the caret is hidden,
    // and draw merely reads it.
    start();
}

CaretVisual::~CaretVisual() {
    if (MMAbstractThread::getState() != IDLE)
        stop();
}

void CaretVisual::draw(MMSurface* surface) {
    if (on_)
        MMPictureVisual::draw(surface);
}

bool CaretVisual::runBody() {
    if (MMAbstractThread::getState() == FINISHING)
        return false;
    on_ = !on_;
    invalidate();
    waitFor(blinkInterval_);
    return true;
}

// A picture 5 wide at x 100 goes to 98. Setting on_ keeps the caret visible while it moves, even
// in the off half of a blink.
void CaretVisual::placeAt(int32_t x, int32_t y) {
    const int32_t width = getPicture().isEmpty() ? 0 : getPicture().getSize().width;
    moveTo({x - width / 2, y});
    on_ = true;
}

RefusalBlink::RefusalBlink(OneLineTextEditMolecule* field, MMVisual* frame)
    : MMLightweightThread("RefusalBlink", field->getStage()), field_(field), frame_(frame) {}

RefusalBlink::~RefusalBlink() {
    if (MMAbstractThread::getState() != IDLE)
        stop();
}

// While the thread is already running just phase_ is reset, so a quick second refusal lengthens
// the blinking instead of starting the thread twice.
void RefusalBlink::blink() {
    phase_ = 0;
    if (MMAbstractThread::getState() == IDLE)
        start();
}

// Phases 0 and 2 hide the frame, 1 and 3 may show it again; the call that finds phase_ at 4 ends
// the run without touching the frame.
bool RefusalBlink::runBody() {
    if (MMAbstractThread::getState() == FINISHING || phase_ >= PHASES)
        return false;
    // Odd phases show the frame again, only where the field still has the focus.
    const bool on = phase_ % 2 == 1 && field_->isActive() && field_->getState() != 0;
    if (frame_->isShown() != on) {
        frame_->setState(on ? 1 : 0);
        frame_->invalidate();
    }
    ++phase_;
    waitFor(PHASE_MS);
    return true;
}

OneLineTextEditVisual::OneLineTextEditVisual(const MMScriptHandle& handle,
                                             OneLineTextEditMolecule* molecule, CaretVisual* caret,
                                             int16_t layerBase)
    : BoxVisual(WidgetRecord(handle).rect(EditFields::RECT),
                layerBase + WidgetRecord(handle).i32(EditFields::LAYER)),
      molecule_(molecule), font_(FindPictureFont(WidgetRecord(handle).text(EditFields::FONT))),
      caret_(caret) {
    const MMPictureReference& caretPicture = caret->getPicture();
    const int32_t cw = caretPicture.isEmpty() ? 0 : caretPicture.getSize().width;
    const int32_t ch = caretPicture.isEmpty() ? 0 : caretPicture.getSize().height;
    const UUPoint space = font_ != nullptr ? font_->spaceSize() : UUPoint{};
    // The text area keeps one caret width free on the left and two on the right, and is one space
    // glyph high, centred. In a box 30 high with a space 20 high, d is 5; a caret 26 high then
    // starts 3 above the text.
    area_ = getRectangle();
    area_.left += cw;
    area_.right -= 2 * cw;
    const int32_t d = (area_.height() - space.y) / 2;
    area_.top += d;
    area_.bottom -= d;
    origin_ = {area_.left, area_.top};
    caretAt_ = {area_.left, area_.top - (ch - space.y) / 2};
    caret_->placeAt(caretAt_.x, caretAt_.y);
}

const char* OneLineTextEditVisual::getDisplayText() const {
    return molecule_->getDisplayText();
}

// Measures the displayed string, mask included, so the point matches what is drawn. The clamp lets
// updateCaret ask for k - 5 or k + 5 near either end of the text.
UUPoint OneLineTextEditVisual::caretPoint(int16_t index) const {
    const char* text = getDisplayText();
    const auto length = static_cast<int16_t>(std::strlen(text));
    index = std::clamp<int16_t>(index, 0, length);
    const int32_t width = font_ != nullptr ? font_->measureText(text, index).x : 0;
    return {origin_.x + width, caretAt_.y};
}

// Compares x with the glyph boundaries, moved left by half a space width. With a space 8 wide and
// glyphs 10 wide they lie at -4, 6 and 16 from the origin, so a click at 12 is 16, 6 and 4 away
// and gives index 2. An equal distance keeps the earlier index.
int16_t OneLineTextEditVisual::indexAtPoint(int32_t x, int32_t) const {
    if (font_ == nullptr)
        return 0;
    const char* text = getDisplayText();
    const int32_t r = x - origin_.x;
    int32_t boundary = -(font_->spaceSize().x / 2);
    int16_t best = 0;
    int32_t bestDistance = std::abs(r - boundary);
    for (int16_t i = 0; text[i] != 0; ++i) {
        boundary += PictureSize(font_->getGlyph(static_cast<uint8_t>(text[i]))).x;
        if (std::abs(r - boundary) < bestDistance) {
            bestDistance = std::abs(r - boundary);
            best = static_cast<int16_t>(i + 1);
        }
    }
    return best;
}

void OneLineTextEditVisual::updateCaret() {
    const int16_t k = molecule_->getCaretPosition();
    // Only x is tested: the caret may be taller than the text area.
    auto inside = [&](UUPoint p) { return p.x >= area_.left && p.x < area_.right; };
    const UUPoint before = caretPoint(static_cast<int16_t>(k - 1));
    // Scrolls when a neighbour of the caret leaves the area, bringing up to five characters beyond
    // the caret into view. Take an area from 10 to 110 and glyphs 10 wide. Left: with origin -90
    // and k 8 the point before is -20, so the origin grows by 10 - (-60) = 70 and index 3 lands on
    // 10. Right: ten characters from origin 10 end at 110, so the origin shrinks by 1 and the end
    // lands on 109.
    if (!inside(before) || !inside(caretPoint(static_cast<int16_t>(k + 1)))) {
        if (before.x < area_.left)
            origin_.x += area_.left - caretPoint(static_cast<int16_t>(k - 5)).x;
        else
            origin_.x -= caretPoint(static_cast<int16_t>(k + 5)).x - area_.right + 1;
    }
    caretAt_ = caretPoint(k);
    caret_->placeAt(caretAt_.x, caretAt_.y);
    invalidate();
}

void OneLineTextEditVisual::draw(MMSurface* surface) {
    const char* text = getDisplayText();
    if (font_ == nullptr || text[0] == 0)
        return;
    // A text scrolled left starts at the first glyph wholly inside the text area, so that no
    // part of a letter shows at the field's left edge.
    int16_t first = 0;
    while (text[first] != 0 && origin_.x + font_->measureText(text, first).x < area_.left)
        ++first;
    if (text[first] == 0)
        return;
    ClippingAgent limit(surface, getRectangle());
    font_->drawText(surface, {origin_.x + font_->measureText(text, first).x, origin_.y},
                    text + first, 0, false);
}

OneLineTextEditMouse::OneLineTextEditMouse(MMStage* stage, OneLineTextEditMolecule* molecule)
    : MMMouseInterpreter(stage), molecule_(molecule) {}

void OneLineTextEditMouse::mouseEntered() {
    setCursor(getStage()->getCursor(MMStage::CURSOR_TEXT));
    // A button released outside the field would otherwise leave pressed_ set and swallow the next
    // press.
    pressed_ = false;
}

void OneLineTextEditMouse::mouseLeft() {
    setCursor(getStage()->getCursor(MMStage::CURSOR_DEFAULT));
}

// pressed_ turns a held button into one click: further events with the pressed flag are ignored
// until a release is seen.
bool OneLineTextEditMouse::handleEvent(const MMStageEvent& event) {
    if ((event.flags() & MMStageEvent::BUTTON_PRESSED) != 0 && !pressed_) {
        pressed_ = true;
        molecule_->clickAt(event.x, event.y);
    } else if ((event.flags() & MMStageEvent::BUTTON_RELEASED) != 0 && pressed_) {
        pressed_ = false;
    }
    return false;
}

OneLineTextEditMolecule::OneLineTextEditMolecule(MMBaseScene* scene, uint32_t recordId,
                                                 int16_t layerBase)
    : FocusableMolecule(scene) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, KIND);
    using F = EditFields;
    const WidgetRecord record(handle);
    identifier_ = record.i32(F::ID);
    // Capped at 0x7FFF so that the cast cannot turn a large record value negative; a maximum of 0
    // makes insertCharacter refuse everything.
    maximumLength_ =
        static_cast<int16_t>(std::min<uint16_t>(record.u16(F::MAXIMUM_LENGTH), 0x7FFF));
    text_.reserve(static_cast<size_t>(maximumLength_));
    if (record.has(F::MASK)) {
        maskCharacter_ = static_cast<char>(record.u16(F::MASK) & 127);
        masked_.emplace();
    }
    const int32_t refusal = record.i32(F::REFUSAL_SOUND, -1);
    if (refusal != -1)
        refusal_ = std::make_unique<MMArcadeSoundChannel>(*getStage()->getSoundManager(),
                                                          MMSoundReference(refusal));
    PictureFont* font = FindPictureFont(record.text(F::FONT));
    const MMPictureReference caretPicture(font != nullptr ? font->getCaretPicture() : -1);
    // The caret is built first because the text visual's constructor reads its picture size and
    // places it. Its layer number is one above the text's.
    caretVisual_ = std::make_unique<CaretVisual>(
        caretPicture, static_cast<int16_t>(layerBase + record.i32(F::LAYER) + 1), getStage(),
        font != nullptr ? font->getBlinkInterval() : 0);
    textVisual_ =
        std::make_unique<OneLineTextEditVisual>(handle, this, caretVisual_.get(), layerBase);
    textVisual_->updateCaret();
    mouse_ = std::make_unique<OneLineTextEditMouse>(getStage(), this);
    textVisual_->setMouseInterpreter(mouse_.get());
    if (record.has(F::EVENT_TYPE))
        clickEvent_ = EMEvent{record.i32(F::EVENT_TYPE),
                              record.has(F::EVENT_VALUE) ? record.i32(F::EVENT_VALUE) : 0, 0, 0};
    focusFrame_ = pictureFrom(record, F::FOCUS_FRAME, layerBase);
    // Declared after focusFrame_, so it is destroyed earlier and its thread stops before the frame
    // it points to is freed.
    if (focusFrame_)
        refusalBlink_ = std::make_unique<RefusalBlink>(this, focusFrame_.get());
    getTopEnclosure()->addVisual(textVisual_.get());
    getTopEnclosure()->addVisual(caretVisual_.get());
    // Caret and frame are hidden before the ACTIVE step below, as markActive turns them on; the
    // caret and text visuals, which it uses unchecked, exist by then.
    caretVisual_->setState(0);
    if (focusFrame_) {
        getTopEnclosure()->addVisual(focusFrame_.get());
        focusFrame_->setState(0);
    }
    if (record.has(F::ACTIVE))
        activate();
    background_ = pictureFrom(record, F::BACKGROUND, layerBase);
    if (background_)
        getTopEnclosure()->addVisual(background_.get());
    // Line and timer are made as a pair, so a test of refusalLine_ also covers refusalLineTimer_.
    if (const int32_t line = record.script(F::REFUSAL_LINE); line != -1) {
        MMScriptHandle lineRecord;
        lineRecord.openWithKind(static_cast<uint32_t>(line), TextBoxVisual::KIND);
        refusalLine_ = std::make_unique<TextBoxVisual>(lineRecord, layerBase);
        refusalLine_->setState(0);
        getTopEnclosure()->addVisual(refusalLine_.get());
        refusalLineTimer_ = std::make_unique<Timer>(getStage());
    }
}

OneLineTextEditMolecule::~OneLineTextEditMolecule() {
    for (MMVisual* visual :
         {static_cast<MMVisual*>(textVisual_.get()), static_cast<MMVisual*>(caretVisual_.get()),
          static_cast<MMVisual*>(focusFrame_.get()), static_cast<MMVisual*>(background_.get()),
          static_cast<MMVisual*>(refusalLine_.get())})
        if (visual != nullptr)
            getTopEnclosure()->removeVisual(visual);
    mouse_->releaseCapture();
    if (refusal_)
        refusal_->stop();
}

// Comparing lengths is enough to spot a stale mask, since its characters are identical: five typed
// letters give five mask characters whatever they are.
const char* OneLineTextEditMolecule::getDisplayText() {
    if (!masked_)
        return text_.c_str();
    if (masked_->size() != text_.size())
        masked_->assign(text_.size(), maskCharacter_);
    return masked_->c_str();
}

// Goes through insertCharacter, so the length limit holds, but control characters are not filtered
// as in handleKey. The pointer must not come from getText, since text_ is cleared before it is
// read.
void OneLineTextEditMolecule::setText(const char* text) {
    text_.clear();
    caret_ = 0;
    for (; text != nullptr && *text != 0; ++text)
        insertCharacter(*text);
    // Needed for null or empty text, where no insertion has updated the caret.
    textVisual_->updateCaret();
}

// Does not check its range: callers pass 0 to length(), the end position included.
void OneLineTextEditMolecule::moveCaret(int16_t position) {
    caret_ = position;
    textVisual_->updateCaret();
}

void OneLineTextEditMolecule::insertCharacter(char character) {
    if (length() >= maximumLength_)
        return refuse();
    text_.insert(static_cast<size_t>(caret_), 1, character);
    moveCaret(static_cast<int16_t>(caret_ + 1));
}

// Leaves the caret at the deleted position, which suits both keys. In "abc" with the caret at 2,
// Backspace passes 1, removes b and leaves the caret at 1; Delete passes 2 and removes c.
// Backspace at the start passes -1, Delete at the end length(), and both are refused.
void OneLineTextEditMolecule::deleteCharacter(int16_t position) {
    if (position < 0 || position >= length())
        return refuse();
    text_.erase(static_cast<size_t>(position), 1);
    moveCaret(position);
}

// The blink comes before the sound test, so a field without a sound still shows the refusal.
// Stopping first restarts the sound when refusals follow quickly.
void OneLineTextEditMolecule::refuse() {
    if (refusalBlink_ && isActive())
        refusalBlink_->blink();
    if (!refusal_)
        return;
    refusal_->stop();
    refusal_->play(false);
}

void OneLineTextEditMolecule::refuseUnheldCharacter() {
    refuse();
    if (!refusalLine_ || !isActive() || getState() == 0)
        return;
    if (!refusalLine_->isShown()) {
        refusalLine_->setState(1);
        refusalLine_->invalidate();
    }
    // A second refusal shows the line for the whole time again.
    if (refusalLineTimer_->isRunning())
        refusalLineTimer_->stop();
    // Refusals at 0 and 2000 ms hide the line at 5000 ms, through timerFired.
    refusalLineTimer_->start(REFUSAL_LINE_MS, nullptr, this);
}

void OneLineTextEditMolecule::timerFired(uint32_t) {
    hideRefusalLine();
}

void OneLineTextEditMolecule::hideRefusalLine() {
    if (!refusalLine_)
        return;
    if (refusalLineTimer_->isRunning())
        refusalLineTimer_->stop();
    if (refusalLine_->isShown()) {
        refusalLine_->setState(0);
        refusalLine_->invalidate();
    }
}

bool OneLineTextEditMolecule::handleKey(const MMStageKey& key) {
    switch (key.keyCode) {
    case CHARACTER:
        // Every character of the code page, which the picture fonts draw.
        if (key.character < 32 || key.character == 127)
            return false;
        insertCharacter(static_cast<char>(key.character));
        return true;
    case MMStageKey::UNHELD_CHARACTER:
        refuseUnheldCharacter();
        return true;
    case DELETE:
        deleteCharacter(caret_);
        return true;
    case BACKSPACE:
        deleteCharacter(static_cast<int16_t>(caret_ - 1));
        return true;
    case LEFT:
    case HOME:
        if (caret_ == 0)
            refuse();
        else
            moveCaret(key.keyCode == LEFT ? static_cast<int16_t>(caret_ - 1) : 0);
        return true;
    case RIGHT:
    case END:
        if (caret_ == length())
            refuse();
        else
            moveCaret(key.keyCode == RIGHT ? static_cast<int16_t>(caret_ + 1) : length());
        return true;
    default:
        return false;
    }
}

// The caret moves even in a field that has the focus already; the record's event is posted just
// for the click that activates the field.
void OneLineTextEditMolecule::clickAt(int32_t x, int32_t y) {
    const int16_t index = textVisual_->indexAtPoint(x, y);
    if (index != caret_)
        moveCaret(index);
    if (isActive())
        return;
    activate();
    if (clickEvent_)
        EMEventQueue::postToCurrent(*clickEvent_);
}

void OneLineTextEditMolecule::markActive() {
    FocusableMolecule::markActive();
    caretVisual_->setState(1);
    if (focusFrame_) {
        focusFrame_->setState(1);
        focusFrame_->invalidate();
    }
    textVisual_->invalidate();
}

void OneLineTextEditMolecule::markInactive() {
    FocusableMolecule::markInactive();
    hideRefusalLine();
    caretVisual_->setState(0);
    if (focusFrame_) {
        focusFrame_->setState(0);
        focusFrame_->invalidate();
    }
    textVisual_->invalidate();
}

// State 0 takes the refusal line down; another state does not bring it back, as
// refuseUnheldCharacter alone shows it.
void OneLineTextEditMolecule::setState(int32_t state) {
    if (state == 0)
        hideRefusalLine();
    caretVisual_->setState(state);
    textVisual_->setState(state);
    if (focusFrame_)
        focusFrame_->setState(state);
    if (background_)
        background_->setState(state);
    MMMolecule::setState(state);
}
