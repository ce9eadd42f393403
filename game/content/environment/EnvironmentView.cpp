/*
 * Turns script records into the routes and sprite groups that a view's background runs on. The
 * view's constructor reads its own fields, then builds each route and group from the record that a
 * list row refers to. Missing points, lists and motion rows leave defaults instead of stopping the
 * load. Records too incomplete to use stay in the lists, so whoever picks one must ask isUsable
 * first.
 */
#include "game/content/environment/EnvironmentView.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/records/RecordFields.h"

namespace {

UUPoint pointOf(const MMScriptHandle& record, uint16_t field) {
    UUPoint point{};
    if (record.findField(field, 0, 0) >= 0)
        record.getFieldPoint(point, field, 0, 0);
    return point;
}

// The record gives the 16 bits unsigned and the cast restores the sign, so 0xFFFE becomes -2.
int16_t i16Of(const MMScriptHandle& record, uint16_t field) {
    return static_cast<int16_t>(record.getFieldU16(field, 0, 0));
}

std::vector<int32_t> listOf(const MMScriptHandle& record, uint16_t field) {
    std::vector<int32_t> values;
    for (int32_t n = 0;; ++n) {
        const int32_t row = record.findField(field, 0, n);
        if (row < 0)
            return values;
        values.push_back(record.getI32(row, 2));
    }
}

template <class Record>
void readRecords(const MMScriptHandle& view, uint16_t field, size_t most,
                 std::vector<std::unique_ptr<Record>>& out) {
    // The list ends at the first missing row or once out holds the allowed number, so with a limit
    // of 2 a third row is not read.
    for (int32_t n = 0; out.size() < most; ++n) {
        const int32_t row = view.findField(field, 0, n);
        if (row < 0)
            return;
        out.push_back(std::make_unique<Record>(static_cast<uint32_t>(view.getScriptRef(row, 2))));
    }
}

// The fraction is divided as x / y, so y must not be 0, and x must not be 0 or the speed would be.
// {3, 20} passes and gives 0.15.
bool positive(const UUPoint& fraction) {
    return fraction.x > 0 && fraction.y > 0;
}

} // namespace

ConveyorRoute::ConveyorRoute(uint32_t scriptId) {
    MMScriptHandle record(scriptId);
    using F = ConveyorRouteFields;
    start = pointOf(record, F::START);
    end = pointOf(record, F::END);
    firstStart = pointOf(record, F::FIRST_START);
    speedFraction = pointOf(record, F::SPEED);
    overlap = i16Of(record, F::OVERLAP);
    layerOffset = i16Of(record, F::LAYER_OFFSET);
    pictures = listOf(record, F::PICTURES);
}

bool ConveyorRoute::isUsable() const {
    return !pictures.empty() && positive(speedFraction);
}

SpriteGroup::SpriteGroup(uint32_t scriptId) {
    MMScriptHandle record(scriptId);
    using F = SpriteGroupFields;
    start = pointOf(record, F::START);
    end = pointOf(record, F::END);
    startFraction = pointOf(record, F::START_SPEED);
    endFraction = pointOf(record, F::END_SPEED);
    layerOffset = i16Of(record, F::LAYER_OFFSET);
    // One row holds all four values. Without it the weight stays 0, which makes the group
    // unusable.
    if (const int32_t row = record.findField(F::MOTION, 0, 0); row >= 0) {
        weight = static_cast<int16_t>(record.getU16(row, 2));
        delayA = static_cast<int16_t>(record.getU16(row, 4));
        delayB = static_cast<int16_t>(record.getU16(row, 6));
        unused = static_cast<int16_t>(record.getU16(row, 8));
    }
    pictures = listOf(record, F::PICTURES);
    // The flag is set even when the second list is empty as well; isUsable then refuses the group
    // for having too few pictures.
    if (pictures.empty()) {
        pictures = listOf(record, F::STEP_PICTURES);
        stepPictures = true;
    }
}

// With step pictures the argument is ignored and the step is looked up on every call, so the same
// group can give another picture once the user has moved on. A game mode out of range falls back
// to entry 0.
int32_t SpriteGroup::getPicture(int32_t k) const {
    if (stepPictures) {
        const UserList* users = UserList::current();
        const User* user = users != nullptr ? users->getFirstSignedInUser() : nullptr;
        k = 0;
        if (user != nullptr && user->gameMode >= 0 && user->gameMode < User::kModes)
            k = user->mapPosition[user->gameMode].step;
    }
    return k >= 0 && k < static_cast<int32_t>(pictures.size()) ? pictures[size_t(k)] : -1;
}

bool SpriteGroup::isUsable() const {
    const size_t needed = stepPictures ? STEPS : 1;
    // Step pictures need a full set because any step may be asked for, while an ordinary list
    // needs only one entry.
    return weight > 0 && pictures.size() >= needed && positive(startFraction) &&
           positive(endFraction) && (start.x != end.x || start.y != end.y);
}

EnvironmentView::EnvironmentView(uint32_t scriptId) {
    MMScriptHandle record(scriptId);
    using F = EnvironmentViewFields;
    if (record.findField(F::LAYOUT, 0, 0) >= 0)
        layoutId_ = record.getFieldResource(F::LAYOUT, 0, 0);
    spritesPerList_ = record.getFieldU16(F::SPRITES_PER_LIST, 0, 0);
    // Only two routes of each group are kept, whereas SIZE_MAX leaves the sprite groups without a
    // practical limit.
    readRecords(record, F::FIRST_ROUTES, 2, routes_[0]);
    readRecords(record, F::SECOND_ROUTES, 2, routes_[1]);
    readRecords(record, F::FIRST_SPRITE_GROUPS, SIZE_MAX, spriteGroups_[0]);
    readRecords(record, F::SECOND_SPRITE_GROUPS, SIZE_MAX, spriteGroups_[1]);
}
