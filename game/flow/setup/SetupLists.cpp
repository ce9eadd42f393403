/*
 * Fills the pack and name lists and adapts a User to the list's progress interface. Each fill
 * empties the list first, so gauges and selection are to be set after it.
 */
#include "game/flow/setup/SetupLists.h"

#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/UserList.h"

// Without a user, or without a record of this pack for the user, the result is false and done and
// total keep their old values.
bool UserPackProgress::seenCount(uint32_t packId, int32_t& done, int32_t& total) const {
    const UserPackInfo* info = user_ != nullptr ? user_->findPackInfo(packId) : nullptr;
    if (info == nullptr)
        return false;
    const UserPackInfo::SeenCount count = info->getSeenCount();
    done = count.seen;
    // A pack without questions reports a total of 1, so 0 of 0 becomes 0 of 1 and the total is
    // never zero.
    total = count.questions > 0 ? count.questions : 1;
    return true;
}

void fillPackList(const GamePackManager& packs, ScrollingListMolecule& list) {
    list.removeAllRows();
    for (int32_t i = 0; i < packs.packCount(); ++i)
        if (const GamePackBase* pack = packs.packAt(i))
            list.addPictureRow(pack->picture(1), pack->picture(2), int32_t(pack->packId()),
                               pack->picture(3), pack->pictureRect());
}

void fillNameList(const UserList& users, ScrollingListMolecule& list) {
    list.removeAllRows();
    for (int16_t i = 0; i < users.userCount(); ++i)
        list.addTextRow(users.getUserAt(i)->getName(), i);
}

void showPackProgress(ScrollingListMolecule& list, User* user) {
    const UserPackProgress progress(user);
    list.showPackProgress(user != nullptr ? &progress : nullptr);
}
