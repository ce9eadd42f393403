// The COM calls the registration wizard makes: there is nothing to start,
// and GUIDs are random version-4 UUIDs. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

// S_OK: there is no COM library to start or stop.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
HRESULT CoCreateGuid(GUID* guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal; the
// characters written with the terminator (39), or 0 when size is too small.
int StringFromGUID2(const GUID& guid, char* text, int size);
