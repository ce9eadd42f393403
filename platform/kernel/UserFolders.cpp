/*
 * Looks up the rule for a kind of folder, takes its variable if that holds an absolute path, and
 * else appends the rule's subfolder to the home folder.
 */
#include "platform/kernel/UserFolders.h"

#include <cstdlib>

namespace {

struct BaseRule {
    const char* variable;
    const char* underHome; // null: no folder under $HOME
};

BaseRule ruleOf(UserBase base) {
    switch (base) {
    case UserBase::Config:
        return {"XDG_CONFIG_HOME", "/.config"};
    case UserBase::Data:
        return {"XDG_DATA_HOME", "/.local/share"};
    case UserBase::Runtime:
        break;
    }
    // Runtime ends here; its null subfolder makes UserBaseFolder return an empty text.
    return {"XDG_RUNTIME_DIR", nullptr};
}

} // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::string UserBaseFolder(UserBase base, const std::string& home) {
    BaseRule rule = ruleOf(base);
    if (const char* folder = std::getenv(rule.variable); folder && *folder == '/')
        return folder;
    if (!rule.underHome)
        return "";
    // The environment's home wins over the caller's.
    std::string own = HomeFolder();
    return (own.empty() ? home : own) + rule.underHome;
}
