// The user's base folders by the XDG base-directory rules, read from the
// environment at each call: a variable that is unset, empty or relative is
// ignored, and the folder then lies under $HOME. Any thread.
#pragma once

#include <string>

enum class UserBase {
    Config,  // $XDG_CONFIG_HOME, else $HOME/.config
    Data,    // $XDG_DATA_HOME, else $HOME/.local/share
    Runtime, // $XDG_RUNTIME_DIR; it has no folder under $HOME
};

// $HOME as it is set; empty when unset.
std::string HomeFolder();

// The base folder of the kind. `home` stands for $HOME when that is unset or
// empty. Runtime gives an empty text when its variable is ignored.
std::string UserBaseFolder(UserBase base, const std::string& home = "");
