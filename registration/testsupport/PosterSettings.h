// Writes one of the poster's settings (a value of HKLM "Software\Korvath\Product
// Registration\Posting") into the test's own settings folder.
#pragma once

#include "platform/kernel/Registry.h"

#include <gtest/gtest.h>

#include <string>

inline void setPosterSetting(const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Korvath\\Product Registration\\Posting", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}
