#include "platform/kernel/CodePages.h"

UINT GetACP() {
    return CP_WINDOWS_1252;
}

BOOL IsDBCSLeadByte(BYTE byte) {
    return IsDBCSLeadByteEx(GetACP(), byte);
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) {
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return FALSE;
    }
}
