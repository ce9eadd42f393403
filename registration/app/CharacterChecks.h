// Character tests of the entry fields, for single-byte and double-byte code
// pages alike (the code page of the user-interface language, see Mbcs): a
// lead byte and the byte after it are one character, so a trail byte equal to
// "\" or "|" is never taken for one, and a lead byte at the end of a text
// stands alone. Any thread.
#pragma once

#include "platform/mfc/CString.h"

// 1 when empty or only white space; -1 otherwise.
int IsBlank(const CString& text);
// 0-based position of the first "|" or "\"; -1 when none or empty.
int FindPipeOrBackslash(const CString& text);
// 1-based position of the first digit; -1 when none or empty.
int FindFirstDigit(const CString& text);
// 1 when the text holds a letter or a double-byte character; 0 otherwise.
int ContainsLetter(const CString& text);
// 1 when empty, or holding "@" and "." and no blank; 0 otherwise.
int IsEmailForm(const CString& text);
