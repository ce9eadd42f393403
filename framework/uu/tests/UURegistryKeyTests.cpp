/*
 * Writes strings through UURegistryKey and reads them back with the plain registry calls, so the
 * class is not checked against itself. The fixture points ZENTRIVO_CONFIG at a temporary folder
 * around each test.
 */
#include "framework/uu/UURegistryKey.h"

#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class UURegistryKeyTest : public testing::Test {
  protected:
    void SetUp() override { setenv("ZENTRIVO_CONFIG", temp.file("").c_str(), 1); }
    void TearDown() override { unsetenv("ZENTRIVO_CONFIG"); }

    // Returns a marker in angle brackets when the key or a string value is missing, so a failed
    // comparison tells which it was.
    std::string readValue(const char* path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        LONG result =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS || type != REG_SZ)
            return "<no value>";
        // The size reported for a REG_SZ value includes the terminating zero, which is dropped
        // here.
        return std::string(buffer, size - 1);
    }

    TempFolder temp;
};

TEST_F(UURegistryKeyTest, CreatesEveryLevelAndKeepsTheLastOpen) {
    UURegistryKey key(HKEY_CURRENT_USER, "Software\\Zentrivo\\Application\\Paths");
    ASSERT_TRUE(key.isOpen());
    EXPECT_TRUE(key.setString("Folder", "GamePks"));
    EXPECT_EQ(readValue("Software\\Zentrivo\\Application\\Paths", "Folder"), "GamePks");
    // The value belongs to the last key of the path only; a parent key must not have received it.
    EXPECT_NE(readValue("Software\\Zentrivo", "Folder"), "GamePks");
    key.close();
    EXPECT_FALSE(key.setString("Folder", "x"));
}

TEST_F(UURegistryKeyTest, OverlongPathOpensNothing) {
    // Nine characters more than MAX_PATH_LENGTH.
    std::string path = "Software\\" + std::string(UURegistryKey::MAX_PATH_LENGTH, 'k');
    UURegistryKey key(HKEY_CURRENT_USER, path.c_str());
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(key.setString("a", "b"));
}

} // namespace
