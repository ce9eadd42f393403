#include "game/content/environment/EnvironmentList.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"

namespace {

constexpr uint16_t ENVIRONMENTS = 3;
constexpr int32_t STEPS = 5;

} // namespace

EnvironmentList::EnvironmentList(uint32_t listRecordScriptId) {
    MMScriptHandle record(listRecordScriptId);
    const int32_t warp = record.findField(0, 0, 0) >= 0 ? record.getFieldResource(0, 0, 0) : -1;
    const auto layer = static_cast<int16_t>(record.getFieldU16(1, 0, 0));
    for (int32_t n = 0;; ++n) {
        const int32_t row = record.findField(ENVIRONMENTS, 0, n);
        if (row < 0 || n > INT16_MAX)
            break;
        environments_.push_back(
            std::make_unique<Environment>(static_cast<uint32_t>(record.getScriptRef(row, 2)),
                                          static_cast<int16_t>(n), warp, layer));
    }
}

EnvironmentList::~EnvironmentList() {
    leaveCurrent();
    if (current_ == this)
        current_ = nullptr;
}

int32_t EnvironmentList::editionListRecord(int16_t editionIndex) {
    MMScriptHandle table(EDITION_TABLE);
    return table.findField(0, 0, editionIndex) >= 0 ? table.getFieldResource(0, 0, editionIndex)
                                                    : -1;
}

void EnvironmentList::load(int16_t editionIndex) {
    unload();
    const int32_t record = editionListRecord(editionIndex);
    current_ = new EnvironmentList(static_cast<uint32_t>(record));
}

void EnvironmentList::unload() {
    delete current_;
    current_ = nullptr;
}

Environment* EnvironmentList::getEnvironment(int32_t index) const {
    return index >= 0 && index < getCount() ? environments_[size_t(index)].get() : nullptr;
}

void EnvironmentList::enterEnvironment(MMBaseScene* scene, int32_t index, int32_t viewIndex) {
    if (Environment* environment = getEnvironment(index))
        environment->enter(scene, viewIndex);
}

void EnvironmentList::leaveCurrent() {
    if (Environment* environment = Environment::getCurrent())
        environment->leave();
}

bool EnvironmentList::checkMapPosition(User& user, int32_t mode) const {
    if (mode < 0 || mode >= User::kModes)
        return true;
    User::MapPosition& position = user.mapPosition[mode];
    if (position.destination >= 0 && position.destination < getCount() && position.step >= 0 &&
        position.step < STEPS)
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
