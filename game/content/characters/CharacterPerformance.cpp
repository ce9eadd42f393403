/*
 * Fills a performance from its record and the chain of base records, checks that it can be used,
 * and manages the one animation loaded for it. The chain is read base first, so a record's own
 * fields replace what it inherits. An animation marked to stay loaded can move from one record to
 * another: takeKeptAnimation gives it up and adoptAnimation takes it over, so that it has one
 * owner at a time.
 */
#include "game/content/characters/CharacterPerformance.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/characters/CharacterPerformanceEnum.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/records/RecordFields.h"

namespace {

enum PerformanceField : uint16_t {
    NUMBER = PerformanceFields::NUMBER,
    BASE = PerformanceFields::BASE,
    KIND = PerformanceFields::PERFORMER_KIND,
    ANIMATION = PerformanceFields::ANIMATION,
    KEEP_LOADED = PerformanceFields::KEEP_LOADED,
    OPENING_LABEL = PerformanceFields::OPENING_LABEL,
    CLOSING_LABEL = PerformanceFields::CLOSING_LABEL,
    LAYER_OFFSET = PerformanceFields::LAYER_OFFSET,
    SOUND = PerformanceFields::SOUNDS,
    SEGMENT = PerformanceFields::SEGMENTS
};

bool has(const MMScriptHandle& record, uint16_t field) {
    return record.findField(field, 0, 0) >= 0;
}

int32_t i16At(const MMScriptHandle& record, int32_t row, int16_t offset) {
    // The cast restores the sign: a stored 0xFFFF reads as -1, which segmentsUsable can then
    // refuse as a weight.
    return static_cast<int16_t>(record.getU16(row, offset));
}

} // namespace

CharacterPerformance::~CharacterPerformance() {
    unloadAnimation();
}

bool CharacterPerformance::load(uint32_t recordId) {
    enabled_ = false;
    if (!loadRecord(recordId, 0) || !isPerformanceNumber(number_) || !segmentsUsable())
        return false;
    // A valid record with no animation script, sounds or segments still loads, but stays disabled.
    enabled_ = animationScript_ != -1 || !sounds_.empty() || !segments_.empty();
    return true;
}

bool CharacterPerformance::loadRecord(uint32_t recordId, int32_t depth) {
    // The record itself is depth 0, so up to 32 bases below it are read; a cycle ends here instead
    // of recursing without end.
    if (depth > MAX_BASE_DEPTH)
        return false;
    MMScriptHandle record(recordId);
    if (!record.hasData())
        return false;
    // The base must be read before any field below, or it would overwrite this record's values. A
    // base that fails makes the whole load fail.
    if (has(record, BASE) &&
        !loadRecord(static_cast<uint32_t>(record.getFieldResource(BASE, 0, 0)), depth + 1))
        return false;
    if (has(record, NUMBER))
        number_ = record.getFieldInt(NUMBER, 0, 0);
    if (has(record, KIND))
        kind_ = record.getFieldInt(KIND, 0, 0);
    if (has(record, ANIMATION))
        animationScript_ = record.getFieldResource(ANIMATION, 0, 0);
    // A list replaces the inherited one and is not added to it: base sounds A and B with an own
    // sound C leave only C.
    if (has(record, SOUND)) {
        sounds_.clear();
        for (int32_t n = 0, row; (row = record.findField(SOUND, 0, n)) >= 0; ++n)
            sounds_.push_back(record.getI32(row, 2));
    }
    if (has(record, SEGMENT)) {
        segments_.clear();
        // The total is cleared with the list. With inherited weights 5 and own weights 2 and 3 it
        // must come to 5, not 10.
        totalWeight_ = 0;
        for (int32_t n = 0, row; (row = record.findField(SEGMENT, 0, n)) >= 0; ++n) {
            segments_.push_back({i16At(record, row, 2), i16At(record, row, 4),
                                 i16At(record, row, 6), i16At(record, row, 8)});
            totalWeight_ += segments_.back().weight;
        }
    }
    if (has(record, OPENING_LABEL))
        openingLabel_ = record.getFieldU16(OPENING_LABEL, 0, 0);
    if (has(record, CLOSING_LABEL))
        closingLabel_ = record.getFieldU16(CLOSING_LABEL, 0, 0);
    if (has(record, LAYER_OFFSET))
        layerOffset_ = record.getFieldInt(LAYER_OFFSET, 0, 0);
    // Unlike the other fields this one is not inherited: a record without it clears what its base
    // had set.
    keepLoaded_ = has(record, KEEP_LOADED);
    return true;
}

// No segments at all is fine. Otherwise weights 0 and 3 pass, while 0 and 0 fail because a draw
// needs a total of at least 1.
bool CharacterPerformance::segmentsUsable() const {
    if (segments_.empty())
        return true;
    for (const Segment& segment : segments_)
        if (segment.weight < 0 || segment.shortestDelay > segment.longestDelay)
            return false;
    return totalWeight_ > 0;
}

PauseNotifyAnimation* CharacterPerformance::loadAnimation(MMBaseScene* scene,
                                                          AnimationPauseNotify* target) {
    // One animation is held at a time, so pointers from an earlier call are dead after this.
    unloadAnimation();
    loadedAnimation_ =
        new PauseNotifyAnimation(scene, static_cast<uint32_t>(animationScript_), target,
                                 PauseNotifyAnimation::RESOURCES_WHILE_EXISTING);
    // An offset of -1 is also the default for a missing field, so it means the layer is left
    // alone.
    if (layerOffset_ != -1)
        loadedAnimation_->changeLayer(loadedAnimation_->getBaseLayer() + layerOffset_);
    return loadedAnimation_;
}

void CharacterPerformance::unloadAnimation() {
    if (loadedAnimation_ == nullptr)
        return;
    loadedAnimation_->deactivate();
    delete loadedAnimation_;
    loadedAnimation_ = nullptr;
}

bool CharacterPerformance::adoptAnimation(PauseNotifyAnimation* animation) {
    // On false the caller still owns the animation.
    if (!keepLoaded_ || animation == nullptr || loadedAnimation_ != nullptr ||
        animation->getScriptId() != static_cast<uint32_t>(animationScript_))
        return false;
    loadedAnimation_ = animation;
    return true;
}

// Ownership passes to the caller. A null result for a record that does not keep its animation
// leaves that animation here, to be deleted by unloadAnimation.
PauseNotifyAnimation* CharacterPerformance::takeKeptAnimation() {
    if (!keepLoaded_)
        return nullptr;
    PauseNotifyAnimation* animation = loadedAnimation_;
    loadedAnimation_ = nullptr;
    return animation;
}
