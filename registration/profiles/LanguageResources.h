// The resource modules of the user-interface languages: a language's
// resource file is read only from the wizard's program folder (never the
// current folder), and only when it passes every check and is written in the
// language's code page; otherwise the wizard's own resources serve. A module
// once loaded stays for the whole run. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

// The folder of the running program, with a trailing "/".
CString GetProgramFolder();

// The module for the file of that name in folder (the program folder when
// empty), or the wizard's own.
HINSTANCE LoadLanguageResources(const CString& fileName, unsigned codePage,
                                const CString& folder = CString());
