// The wizard's debug log: fixed texts written to standard output, one line
// per event. Any thread; each line is written whole.
#pragma once

#include "platform/mfc/CString.h"

void RegLogLine(const CString& text);
