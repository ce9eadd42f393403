#include "game/network/NetworkPlayerName.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"

namespace {

constexpr uint32_t SCREEN_NAMES_SCRIPT = 4;

} // namespace

std::string NetworkPlayerName(const User& user) {
    if (user.getPlayArrangement() != User::INTERNET)
        return user.getName();
    MMScriptHandle script(SCREEN_NAMES_SCRIPT);
    const int32_t row = script.hasData() ? script.findField(0, 0, user.screenNameIndex) : -1;
    const char* name = row >= 0 ? script.getText(row, 2) : nullptr;
    return name != nullptr ? name : "";
}
