// The content checker's rules for the sign-in record and the screen layouts it names. One thread; a
// broken rule is a ContentError at the source line that breaks it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// The sign-in screen has the name field (0), the user list (24), OK (18) and the delete
// button (28, value 0); each dialog has Yes (10) and No (11); the delete-user question
// shows the name in place of its one "%s".
void checkSignIn(const ContentBundle& bundle, const ScriptEntry& record);
