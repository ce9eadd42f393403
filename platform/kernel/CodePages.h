// Code pages: the program's ANSI code page, the lead bytes of the double-byte
// Windows code pages, and conversion between a code page and UTF-8. The game's
// texts are Windows-1252, a single-byte code page, so for it no byte ever
// starts a double-byte character; the registration wizard holds its texts in
// the code page of its user-interface language, which it makes the program's.
// The code page is set at start-up, before other threads use it; the rest may
// be used from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <string>
#include <string_view>

constexpr UINT CP_WINDOWS_1252 = 1252;

// The program's ANSI code page: 1252 until SetProgramCodePage sets another.
// The registry's ANSI calls convert their texts from and to it.
UINT GetACP();
void SetProgramCodePage(UINT codePage);
BOOL IsDBCSLeadByte(BYTE byte);
// TRUE when the byte starts a two-byte character in the code page: 932
// (Japanese), 936 (simplified Chinese), 949 (Korean) and 950 (traditional
// Chinese) have lead bytes; every other code page is single-byte.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);

// Text in the code page as UTF-8. A byte that starts no character of the code
// page becomes U+FFFD on its own, so the bytes after it are kept; in a
// single-byte code page the bytes 0x80 to 0x9F it leaves undefined stand for
// the control characters of the same numbers, so every byte goes there and back.
std::string Utf8FromCodePage(UINT codePage, std::string_view text);
// UTF-8 as text in the code page: a character the code page lacks, and a byte
// that is not UTF-8, becomes the code page's default character '?'.
std::string CodePageFromUtf8(UINT codePage, std::string_view utf8);
