// The wizard's debug log: fixed texts written to standard output, one line
// per event (RegLog leaves the line open for the next text). Any thread;
// each call writes whole.
#pragma once

#include "platform/mfc/CString.h"

void RegLog(const CString& text);
void RegLogLine(const CString& text);
