#include "platform/kernel/CodePages.h"

UINT GetACP() { return CP_WINDOWS_1252; }

BOOL IsDBCSLeadByte(BYTE) { return FALSE; }
