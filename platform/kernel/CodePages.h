// The system's ANSI code page. Texts are Windows-1252, a single-byte code page,
// so no byte ever starts a double-byte character.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr UINT CP_WINDOWS_1252 = 1252;

UINT GetACP();
BOOL IsDBCSLeadByte(BYTE byte);
