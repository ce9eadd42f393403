/*
 * Writes text and newline in one call, then flushes so that the line appears at once.
 */
#include "registration/app/RegLog.h"

#include <cstdio>

void RegLogLine(const CString& text) {
    std::fputs(text + "\n", stdout);
    std::fflush(stdout);
}
