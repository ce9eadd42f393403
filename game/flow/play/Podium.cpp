/*
 * Turns a podium record into layouts, point values and level thresholds, then keeps the score text
 * and the level animation in step with a 16-bit score. The constructor reads the record first,
 * because layouts are built from the references it leaves in layoutRefs_, and the name and score
 * are written through the base layout. Changes by add and reset run through refresh, which
 * compares the old and new level to pick a label, while setScore settles directly on the static
 * one. Missing record parts leave null layouts or no animation, and showText and playLabel then do
 * nothing.
 */
#include "game/flow/play/Podium.h"

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUStrings.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Set.h"
#include "game/flow/program/ScreenLayout.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The i-th i16 of the field's first row (values from byte 2 on); 0 when the row is missing.
int32_t fieldI16(const MMScriptHandle& record, uint16_t field, int32_t i) {
    const int32_t row = record.findField(field, 0, 0);
    return row >= 0 ? static_cast<int16_t>(record.getU16(row, static_cast<int16_t>(2 + 2 * i))) : 0;
}

// -1 marks a missing row, so callers test the sign before casting to an unsigned id.
int32_t fieldRef(const MMScriptHandle& record, uint16_t field) {
    const int32_t row = record.findField(field, 0, 0);
    return row >= 0 ? record.getScriptRef(row, 2) : -1;
}

} // namespace

Podium::Podium(BaseGameScene* scene, uint32_t recordId, const char* name, Set* set)
    : scene_(scene), set_(set), record_(recordId) {
    readRecord(recordId);
    base_ = makeLayout(PodiumFields::BASE_LAYOUT);
    showNormal();
    setName(name);
    reset();
}

Podium::~Podium() {
    if (animation_)
        animation_->deactivate();
}

void Podium::readRecord(uint32_t recordId) {
    MMScriptHandle record;
    record.openWithKind(recordId, KIND);
    if (!record.hasData())
        return;
    for (uint16_t field = PodiumFields::BASE_LAYOUT; field <= PodiumFields::HIGHLIGHTED_LAYOUT;
         ++field)
        layoutRefs_[field] = fieldRef(record, field);
    if (const int32_t pointsRef = fieldRef(record, PodiumFields::POINTS); pointsRef >= 0) {
        MMScriptHandle points(static_cast<uint32_t>(pointsRef));
        // The fields double as indexes into points_, and one the record lacks keeps its 0 points.
        for (uint16_t field = PodiumPointsFields::RIGHT_FIRST_TRY;
             field <= PodiumPointsFields::BONUS_WRONG; ++field)
            if (points.hasData() && points.findField(field, 0, 0) >= 0)
                points_[field] = static_cast<int16_t>(points.getFieldU16(field, 0, 0));
    }
    const User* user = Set::firstUser();
    // The clamped mode is added to TRADITIONAL_THRESHOLDS to pick the field, so mode 1 reads the
    // field after it, and a mode of 5 is read as 2.
    const int32_t mode = std::clamp<int32_t>(user != nullptr ? user->gameMode : 0, 0, 2);
    for (int32_t i = 0; i < LEVELS; ++i) {
        staticLabels_[i] = fieldI16(record, PodiumFields::STATIC_LABELS, i);
        risingLabels_[i] = fieldI16(record, PodiumFields::RISING_LABELS, i);
        thresholds_[i] =
            fieldI16(record, static_cast<uint16_t>(PodiumFields::TRADITIONAL_THRESHOLDS + mode), i);
    }
    level_ = 0;
    makeAnimation(fieldRef(record, PodiumFields::ANIMATION),
                  fieldI16(record, PodiumFields::ANIMATION_OFFSET, 0),
                  fieldI16(record, PodiumFields::ANIMATION_OFFSET, 1));
}

// Two hops: the podium's field names an animation record, and that record's own field names the
// script to load.
void Podium::makeAnimation(int32_t animationRecord, int32_t x, int32_t y) {
    if (animationRecord < 0)
        return;
    MMScriptHandle record(static_cast<uint32_t>(animationRecord));
    const int32_t script =
        record.hasData() ? fieldRef(record, PodiumAnimationFields::ANIMATION) : -1;
    if (script < 0)
        return;
    animation_.reset(new (std::nothrow)
                         MMAnimationMolecule(scene_, static_cast<uint32_t>(script), 1));
    if (!animation_)
        return;
    animation_->changeLayer(fieldI16(record, PodiumAnimationFields::LAYER_SHIFT, 0));
    animation_->moveBy(x, y);
    playLabel(staticLabels_[0]);
}

std::unique_ptr<ScreenLayout> Podium::makeLayout(uint16_t field) const {
    if (layoutRefs_[field] < 0)
        return nullptr;
    return std::unique_ptr<ScreenLayout>(
        new (std::nothrow) ScreenLayout(scene_, static_cast<uint32_t>(layoutRefs_[field])));
}

void Podium::setName(const char* name) {
    UUCopyString(name != nullptr ? name : "", name_, NAME_SIZE);
    showText(NAME_BOX, name_);
}

void Podium::setScore(int16_t score) {
    score_ = score;
    showScoreText();
    computeLevel();
    playLabel(staticLabels_[level_]);
}

void Podium::reset() {
    score_ = 0;
    refresh();
}

void Podium::add(int16_t points) {
    // The sum is formed in int and cut back to 16 bits, so 32767 plus 1 turns into -32768.
    score_ = static_cast<int16_t>(score_ + points);
    refresh();
}

void Podium::showNormal() {
    // The other look's molecules are destroyed explicitly, because letting the layout go does not
    // take them off the scene.
    if (highlighted_) {
        highlighted_->destroyMolecules();
        highlighted_.reset();
    }
    normal_ = makeLayout(PodiumFields::NORMAL_LAYOUT);
    highlightedLook_ = false;
}

void Podium::showHighlighted() {
    if (normal_) {
        normal_->destroyMolecules();
        normal_.reset();
    }
    highlighted_ = makeLayout(PodiumFields::HIGHLIGHTED_LAYOUT);
    highlightedLook_ = true;
}

void Podium::showScoreText() {
    // The longest 16-bit value, -32768, takes six characters and the terminator, which fits the 8
    // bytes.
    std::snprintf(scoreText_, sizeof scoreText_, "%d", score_);
    showText(SCORE_BOX, scoreText_);
}

void Podium::showText(uint32_t box, const char* text) {
    TextBoxMolecule* found = nullptr;
    if (base_ && base_->findTextBox(box, found))
        found->getVisual()->setText(text);
}

void Podium::computeLevel() {
    level_ = 0;
    // With thresholds 10, 20, 30 a score of 20 passes the first two and stops at level 2; the
    // bound keeps the level at LEVELS - 1 at most.
    while (level_ < LEVELS - 1 && score_ >= thresholds_[level_])
        ++level_;
}

void Podium::refresh() {
    showScoreText();
    const int16_t old = level_;
    computeLevel();
    // A jump from level 0 to 2 plays just risingLabels_[2]; an unchanged level plays nothing, so
    // the running animation is not restarted.
    if (level_ > old)
        playLabel(risingLabels_[level_]);
    else if (level_ < old)
        playLabel(staticLabels_[level_]);
}

void Podium::playLabel(int32_t label) {
    if (!animation_)
        return;
    animation_->play(label);
    playedLabel_ = label;
}
