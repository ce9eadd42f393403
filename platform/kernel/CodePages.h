// Code pages: the system's ANSI code page and the lead bytes of the
// double-byte Windows code pages. The game's texts are Windows-1252, a
// single-byte code page, so for it no byte ever starts a double-byte
// character; the registration wizard holds its texts in the code page of its
// user-interface language and asks by code page. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr UINT CP_WINDOWS_1252 = 1252;

UINT GetACP();
BOOL IsDBCSLeadByte(BYTE byte);
// TRUE when the byte starts a two-byte character in the code page: 932
// (Japanese), 936 (simplified Chinese), 949 (Korean) and 950 (traditional
// Chinese) have lead bytes; every other code page is single-byte.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);
