/*
 * Switches between the current cursor and the wait cursor, telling cursors when they start or stop
 * being shown. Waits nest through waitCount_: two beginWait calls need two endWait calls before
 * the current cursor returns.
 */
#include "framework/mm/stage/MMCursorController.h"

#include "framework/mm/stage/MMCursor.h"
#include "framework/mm/stage/MMStage.h"

void MMCursorController::setCursor(MMCursor* cursor) {
    if (cursor == current_)
        return;
    // Stored even during a wait, so that the last endWait can show it.
    current_ = cursor;
    if (waitCount_ <= 0)
        show(cursor);
}

void MMCursorController::beginWait() {
    if (waitCount_++ == 0)
        refresh();
}

void MMCursorController::endWait() {
    if (--waitCount_ == 0)
        refresh();
}

void MMCursorController::forget(MMCursor* cursor) {
    if (cursor == shown_)
        show(nullptr);
    if (cursor == current_)
        current_ = nullptr;
}

void MMCursorController::refresh() {
    show(waitCount_ > 0 ? stage_->getCursor(MMStage::CURSOR_WAIT) : current_);
}

void MMCursorController::show(MMCursor* cursor) {
    if (cursor != shown_) {
        if (shown_ != nullptr)
            shown_->reservedHook3();
        shown_ = cursor;
        if (cursor != nullptr)
            cursor->reservedHook2();
    }
    // Runs even for an unchanged cursor, so refresh applies the handle again.
    if (shown_ != nullptr)
        stage_->setControlCursor(shown_->getHandle());
}
