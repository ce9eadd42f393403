// A new registration's 15-character number: the last digits of a fresh
// GUID and the codes of the buyer's first letters. The GUID source can be
// replaced (tests give fixed GUIDs). User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <functional>

// The text form of a new GUID ("{...}"), empty when none can be made.
using GuidSource = std::function<CString()>;

// Installs a source; an empty one puts the random (version 4) GUIDs back.
void SetGuidSource(GuidSource source);

// Empty when no GUID text could be made.
CString MakeRegistrationNumber(const CString& firstName, const CString& lastName);
