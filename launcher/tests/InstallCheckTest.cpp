/*
 * Checks when IsProductInstalled accepts the install key and what it writes to the caller's
 * buffer. Each case writes a key through a LauncherSandbox, calls the function and compares its
 * result. The buffers are filled with 'x' beforehand, so a missing terminator or a write past the
 * end shows up.
 */
#include "LauncherTestSupport.h"

#include "launcher/Launcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(IsProductInstalled, NeedsTheFolderAndExactlyVersionOneZero) {
    struct Case {
        const char* what;
        const char* folder;
        const char* version;
        int installed;
    };
    // The version has to match as a whole: "1.00" and "1.0 " fail although both begin with "1.0".
    const Case cases[] = {
        {"folder and version", "/opt/zentrivo/", "1.0", 1},
        {"an extra digit", "/opt/zentrivo/", "1.00", 0},
        {"a trailing blank", "/opt/zentrivo/", "1.0 ", 0},
        {"a leading blank", "/opt/zentrivo/", " 1.0", 0},
        {"another version", "/opt/zentrivo/", "2.0", 0},
        {"no version", "/opt/zentrivo/", nullptr, 0},
        {"no folder", nullptr, "1.0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherSandbox sandbox;
        sandbox.writeInstallKey(c.folder, c.version);
        char folder[installFolderSize];
        std::memset(folder, 'x', sizeof folder);
        EXPECT_EQ(IsProductInstalled(folder), c.installed);
        if (c.installed) {
            EXPECT_STREQ(folder, c.folder);
        }
    }
}

TEST(IsProductInstalled, NoKeyIsNotInstalled) {
    LauncherSandbox sandbox;
    char folder[installFolderSize];
    EXPECT_EQ(IsProductInstalled(folder), 0);
}

TEST(IsProductInstalled, AFolderLongerThanTheBufferIsNotInstalled) {
    struct Case {
        std::size_t length;
        bool terminated;
        int installed;
    };
    // The buffer holds 255 characters and the terminator.
    const Case cases[] = {
        {255, true, 1}, {256, true, 0}, {255, false, 1}, {256, false, 0}, {600, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.terminated ? " terminated" : " unterminated"));
        LauncherSandbox sandbox;
        // The two slashes count towards the length: 255 is 1 + 253 + 1.
        std::string path = "/" + std::string(c.length - 2, 'a') + "/";
        sandbox.writeInstallKey(path.c_str(), "1.0", long(path.size() + (c.terminated ? 1 : 0)));
        // Eight spare bytes lie behind the size the function may use; the first of them, index
        // 256, must still be 'x' afterwards.
        char folder[installFolderSize + 8];
        std::memset(folder, 'x', sizeof folder);
        EXPECT_EQ(IsProductInstalled(folder), c.installed);
        if (c.installed) {
            EXPECT_EQ(std::string(folder), path);
        }
        EXPECT_EQ(folder[installFolderSize], 'x') << "written past the buffer";
    }
}

} // namespace
