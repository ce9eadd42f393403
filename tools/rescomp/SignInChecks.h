// The content checker's rules for the sign-in record and the screen layouts it names. One thread; a
// broken rule is a ContentError at the source line that breaks it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// The sign-in screen has the name field (0), the user list (EVENT_USER_ROW), OK (EVENT_OK) and
// the delete button (EVENT_DELETE_USER, value 0); each dialog has Yes (EVENT_YES) and No
// (EVENT_NO); the delete-user question shows the name in place of its one "%s".
void checkSignIn(const ContentBundle& bundle, const ScriptEntry& record);
