// The name a user plays under in a network game: the user's own name on the local network;
// on the Internet, where strangers meet, only the user's chosen screen name (script 4).
#pragma once

#include <string>

class User;

std::string NetworkPlayerName(const User& user);
