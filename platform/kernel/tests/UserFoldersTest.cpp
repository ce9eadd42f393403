/*
 * Runs a table of environment settings through UserBaseFolder and HomeFolder and compares the
 * paths they return. Each case sets or unsets one base variable and HOME through two
 * ScopedVariable objects, calls both functions, and lets the destructors restore the environment.
 * The variables belong to the whole process, so a case must not run beside another thread that
 * reads or changes them.
 */
#include "platform/kernel/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Indexed by the numeric value of UserBase, so the order here must match the enumerators' values.
const char* const variableOf[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

// Sets a variable (unset when empty optional) for one test, then puts it back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before put() runs, since setenv may invalidate the pointer that
        // getenv returned.
        if (const char* was = std::getenv(name))
            was_ = was;
        put(value);
    }
    ~ScopedVariable() { put(was_); }

  private:
    void put(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> was_;
};

struct FolderCase {
    const char* name;
    UserBase base;
    std::optional<std::string> variable;
    std::optional<std::string> home;
    std::string noHome;
    std::string expected;
};

class UserBaseResolution : public testing::TestWithParam<FolderCase> {};

TEST_P(UserBaseResolution, FollowsTheBaseDirectoryRules) {
    const FolderCase& c = GetParam();
    ScopedVariable variable(variableOf[static_cast<int>(c.base)], c.variable);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(UserBaseFolder(c.base, c.noHome), c.expected);
    EXPECT_EQ(HomeFolder(), c.home.value_or(""));
}

using B = UserBase;
const auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, UserBaseResolution,
    testing::Values(
        FolderCase{"ConfigFromItsVariable", B::Config, "/x/cfg", "/h", "", "/x/cfg"},
        FolderCase{"ConfigUnsetFallsToHome", B::Config, none, "/h", "", "/h/.config"},
        FolderCase{"ConfigEmptyFallsToHome", B::Config, "", "/h", "", "/h/.config"},
        FolderCase{"ConfigRelativeIsIgnored", B::Config, "cfg", "/h", "", "/h/.config"},
        FolderCase{"RelativeHomeIsTakenAsSet", B::Config, none, "h", ".", "h/.config"},
        FolderCase{"UnsetHomeTakesTheStandIn", B::Config, none, none, ".", "./.config"},
        FolderCase{"EmptyHomeTakesTheStandIn", B::Config, none, "", "", "/.config"},
        FolderCase{"DataFromItsVariable", B::Data, "/x/data", "/h", "", "/x/data"},
        FolderCase{"DataRelativeIsIgnored", B::Data, "data", "/h", "", "/h/.local/share"},
        FolderCase{"DataUnsetHomeTakesTheStandIn", B::Data, none, none, ".", "./.local/share"},
        FolderCase{"RuntimeFromItsVariable", B::Runtime, "/run/u", "/h", "", "/run/u"},
        FolderCase{"RuntimeRelativeIsIgnored", B::Runtime, "run", "/h", "", ""},
        FolderCase{"RuntimeHasNoneUnderHome", B::Runtime, none, "/h", ".", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
