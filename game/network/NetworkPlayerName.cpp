/*
 * Looks up the Internet name by the user's screenNameIndex; if the script, the row or its text is
 * missing the result is empty, and the user's own name is not used instead.
 */
#include "game/network/NetworkPlayerName.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"
#include "game/records/RecordFields.h"

std::string NetworkPlayerName(const User& user) {
    if (user.getPlayArrangement() != User::INTERNET)
        return user.getName();
    MMScriptHandle script(GameScripts::SCREEN_NAMES);
    const int32_t row =
        script.hasData() ? script.findField(ScreenNamesFields::NAMES, 0, user.screenNameIndex) : -1;
    const char* name = row >= 0 ? script.getText(row, 2) : nullptr;
    return name != nullptr ? name : "";
}
