// The registry calls the framework and the launcher make, over RegistryStore:
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are the hives HKCU.reg and HKLM.reg
// of the settings folder (see RegistryStore). Key and value names and REG_SZ
// values are held as Unicode (UTF-8) and given and taken in the program's
// code page (GetACP): a character the code page lacks reads as '?'. Calls
// return ERROR_SUCCESS or a system error number. Any thread; a key handle belongs to one thread at
// a time.
#pragma once

#include "platform/kernel/RegistryStore.h"
#include "platform/kernel/WinTypes.h"

#include <string>
#include <vector>

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000));
inline const HKEY HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Opens the key below parent, making it (and the keys on the way) when missing.
LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                     LPDWORD disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// A null or empty name is the key's default value. Without a buffer only the
// type and size are given; a buffer too small gives ERROR_MORE_DATA and the
// size needed (of a REG_SZ value, in the program's code page). Needs
// KEY_QUERY_VALUE.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                      LPDWORD size);
// As RegQueryValueExA, for a value that says where personal data is sent (a
// server, a proxy): it is taken only from a hive file that the user or root
// owns, never from one another user could have written (ERROR_FILE_NOT_FOUND).
LONG RegQueryOwnedValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                           LPDWORD size);
// Stores the bytes with their type (a REG_SZ value's converted from the
// program's code page). Needs KEY_SET_VALUE.
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
// Closing a root key does nothing and succeeds.
LONG RegCloseKey(HKEY key);

// A value for RegSetValues: its key's path below the root key, and its name,
// type and data as RegSetValueExA takes them.
struct RegValueWrite {
    std::string key;
    std::string name;
    DWORD type;
    std::string data;
};
// Sets every value in one change of the root key's hive, making the keys that
// are missing: all of them are saved, or none.
LONG RegSetValues(HKEY root, const std::vector<RegValueWrite>& values);

// Why this thread's last change of a hive was not saved; no error and no text
// once one was saved.
RegistryStore::Failure RegLastSaveFailure();
