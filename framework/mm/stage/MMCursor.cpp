/*
 * Detaches a cursor from its controller, if it has one.
 */
#include "framework/mm/stage/MMCursor.h"

#include "framework/mm/stage/MMCursorController.h"

void MMCursor::release() {
    if (controller_ != nullptr)
        controller_->forget(this);
}
