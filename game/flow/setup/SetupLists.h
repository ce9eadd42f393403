// The set-up scene's lists filled from the game's data: one picture row per installed pack
// (value = pack id) with a gauge of a user's progress in it, and one text row per user
// (value = the user's position in the user list). Stage thread only.
#pragma once

#include "game/content/widgets/ScrollingListMolecule.h"

class GamePackManager;
class User;
class UserList;

// A user's progress through the packs, as a pack list shows it.
class UserPackProgress : public PackProgressSource {
  public:
    explicit UserPackProgress(User* user) : user_(user) {}
    bool seenCount(uint32_t packId, int32_t& done, int32_t& total) const override;

  private:
    User* user_;
};

void fillPackList(const GamePackManager& packs, ScrollingListMolecule& list);
void fillNameList(const UserList& users, ScrollingListMolecule& list);
// The list's gauges show the user's progress (none for a null user).
void showPackProgress(ScrollingListMolecule& list, User* user);
