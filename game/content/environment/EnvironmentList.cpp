/*
 * Builds the edition's environments from one list record and finds them again by journey index.
 * Construction reads the warp animation and layer once and hands the same pair to every
 * environment it makes. Entering an environment and fetching a picture both go through
 * getEnvironment, whose null turns a bad index into no action or an empty reference. Which
 * environment is entered is kept by Environment itself, so leaveCurrent needs no index.
 */
#include "game/content/environment/EnvironmentList.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"
#include "game/events/StageWorld.h"
#include "game/records/RecordFields.h"

EnvironmentList::EnvironmentList(uint32_t listRecordScriptId) {
    MMScriptHandle record(listRecordScriptId);
    using F = EnvironmentListFields;
    const int32_t warp = record.findField(F::WARP_ANIMATION, 0, 0) >= 0
                             ? record.getFieldResource(F::WARP_ANIMATION, 0, 0)
                             : -1;
    const auto layer = static_cast<int16_t>(record.getFieldU16(F::WARP_LAYER, 0, 0));
    // Rows are taken in order up to the first missing one, and row n becomes index n, the number
    // that users' map positions store.
    for (int32_t n = 0;; ++n) {
        const int32_t row = record.findField(F::ENVIRONMENTS, 0, n);
        if (row < 0 || n > INT16_MAX)
            break;
        environments_.push_back(
            std::make_unique<Environment>(static_cast<uint32_t>(record.getScriptRef(row, 2)),
                                          static_cast<int16_t>(n), warp, layer));
    }
}

EnvironmentList::~EnvironmentList() {
    // This has to happen before the member vector is destroyed, since the current environment may
    // be one of those deleted right after this body.
    leaveCurrent();
}

int32_t EnvironmentList::editionListRecord(int16_t editionIndex) {
    MMScriptHandle table(EDITION_TABLE);
    const uint16_t lists = EnvironmentEditionsFields::LISTS;
    return table.findField(lists, 0, editionIndex) >= 0
               ? table.getFieldResource(lists, 0, editionIndex)
               : -1;
}

EnvironmentList* EnvironmentList::current() {
    return StageWorld::find(&StageWorld::environments);
}

Environment* EnvironmentList::getEnvironment(int32_t index) const {
    return index >= 0 && index < getCount() ? environments_[size_t(index)].get() : nullptr;
}

void EnvironmentList::enterEnvironment(MMBaseScene* scene, int32_t index, int32_t viewIndex) {
    // The environment entered before is not left here, so call leaveCurrent first. A bad index
    // changes nothing.
    if (Environment* environment = getEnvironment(index))
        environment->enter(scene, viewIndex);
}

void EnvironmentList::leaveCurrent() {
    if (Environment* environment = Environment::getCurrent())
        environment->leave();
}

bool EnvironmentList::checkMapPosition(User& user, int32_t mode) const {
    // A mode without a stored position has nothing to reset and counts as valid.
    if (mode < 0 || mode >= User::kModes)
        return true;
    User::MapPosition& position = user.mapPosition[mode];
    // With three environments, destination 3 at step 1 fails the range test, goes back to {0, 0}
    // and gives false. While the list is empty no destination passes, so even {0, 0} gives false.
    if (position.destination >= 0 && position.destination < getCount() && position.step >= 0 &&
        position.step < EnvironmentFields::STEPS)
        return true;
    position = {0, 0};
    return false;
}

void EnvironmentList::getAwardListPicture(MMPictureReference& out, int32_t index) const {
    if (const Environment* environment = getEnvironment(index))
        environment->getAwardListPicture(out);
    else
        out = MMPictureReference();
}

void EnvironmentList::getArrivalPicture(MMPictureReference& out, int32_t index) const {
    if (const Environment* environment = getEnvironment(index))
        environment->getArrivalPicture(out);
    else
        out = MMPictureReference();
}

void EnvironmentList::getPrizePicture(MMPictureReference& out, int32_t index, int32_t i) const {
    if (const Environment* environment = getEnvironment(index))
        environment->getPrizePicture(out, i);
    else
        out = MMPictureReference();
}

void EnvironmentList::getPrizeCabinetPicture(MMPictureReference& out, int32_t index,
                                             int32_t i) const {
    if (const Environment* environment = getEnvironment(index))
        environment->getPrizeCabinetPicture(out, i);
    else
        out = MMPictureReference();
}
