/*
 * COM start-up calls that have nothing to do, and GUIDs made from random bytes and printed as text
 * in braces.
 */
#include "platform/kernel/Com.h"

#include <cstdio>
#include <random>

HRESULT CoInitialize(LPVOID) {
    return S_OK;
}

void CoUninitialize() {}

HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr)
        return E_FAIL;
    // Each thread seeds its own generator at its first call, so callers on different threads share
    // no state and need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<unsigned> byte(0, 255);
    BYTE bytes[16];
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(byte(random));
    bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80); // variant 1
    // The fields take the bytes high byte first, so the version digit leads Data3: bytes 6 and 7
    // of 0x4A and 0x1B print as 4A1B.
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                  static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    for (int n = 0; n < 8; ++n)
        guid->Data4[n] = bytes[8 + n];
    return S_OK;
}

int StringFromGUID2(const GUID& guid, char* text, int size) {
    // 32 digits, four hyphens, two braces and the terminator make 39.
    if (text == nullptr || size < 39)
        return 0;
    std::snprintf(text, static_cast<std::size_t>(size),
                  "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return 39;
}
