// Escaping of the registration query's values: letters, digits and "_"
// stay, every other byte (double-byte characters byte by byte) becomes "%"
// and two lower-case hexadecimal digits. Any thread.
#pragma once

#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"

void UrlEscape(CString& text);
// The pairs in the map's order as "key=value" joined by "&", each value
// escaped and an empty one sent as a blank.
CString UrlQueryPairs(const CMapStringToString& pairs);
