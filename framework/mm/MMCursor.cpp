/*
 * Has the controller, if there is one, forget this cursor.
 */
#include "framework/mm/MMCursor.h"

#include "framework/mm/MMCursorController.h"

void MMCursor::release() {
    if (controller_ != nullptr)
        controller_->forget(this);
}
