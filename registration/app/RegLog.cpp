#include "registration/app/RegLog.h"

#include <cstdio>

void RegLog(const CString& text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void RegLogLine(const CString& text) {
    RegLog(text + "\n");
}
