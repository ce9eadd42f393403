/*
 * Checks that the cursor controller's current and shown cursors and the stage's control cursor
 * stay in step. One test nests waits and changes the cursor during them; the other empties the
 * cursor set while one of its cursors is shown.
 */
#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMStage.h"

#include <gtest/gtest.h>

namespace {

// The tests only compare these handles, so distinct numbers are enough.
HCURSOR handle(uintptr_t n) {
    return reinterpret_cast<HCURSOR>(n);
}

struct CursorStage : MMStage {
    CursorStage() : MMStage(nullptr, MMRect(0, 0, 64, 48), 32) {
        MMCursorController* c = getCursorController();
        getCursorSet().add(CURSOR_DEFAULT, new MMCursor(c, handle(1)));
        getCursorSet().add(CURSOR_WAIT, new MMCursor(c, handle(2)));
        // The handle is null but the cursor object is not, so getShown() can tell this cursor from
        // having none.
        getCursorSet().add(CURSOR_NONE, new MMCursor(c, nullptr));
    }
};

TEST(MMCursorController, WaitsNestAndHoldBackTheCurrentCursor) {
    CursorStage stage;
    MMCursorController& c = *stage.getCursorController();
    MMCursor own(&c, handle(9));
    c.setCursor(stage.getCursor(MMStage::CURSOR_DEFAULT));
    EXPECT_EQ(stage.getControlCursor(), handle(1));
    c.beginWait();
    // Two begins need two ends: after the first endWait() handle 2 is still expected, after the
    // second handle 9, which was set during the wait.
    c.beginWait();
    EXPECT_EQ(stage.getControlCursor(), handle(2));
    c.setCursor(&own); // current changes, shown does not
    EXPECT_EQ(c.getCurrent(), &own);
    EXPECT_EQ(c.getShown(), stage.getCursor(MMStage::CURSOR_WAIT));
    c.endWait();
    EXPECT_EQ(stage.getControlCursor(), handle(2));
    c.endWait();
    EXPECT_EQ(c.getShown(), &own);
    EXPECT_EQ(stage.getControlCursor(), handle(9));
    // The cursor is both current and shown when released, so the controller has to drop both
    // pointers.
    own.release();
    EXPECT_EQ(c.getShown(), nullptr);
    EXPECT_EQ(c.getCurrent(), nullptr);
}

TEST(MMCursorController, EmptyingTheSetLeavesNothingShown) {
    CursorStage stage;
    MMCursorController& c = *stage.getCursorController();
    c.setCursor(stage.getCursor(MMStage::CURSOR_NONE));
    EXPECT_EQ(c.getShown(), stage.getCursor(MMStage::CURSOR_NONE));
    stage.getCursorSet().clear();
    EXPECT_EQ(c.getShown(), nullptr);
    EXPECT_EQ(c.getCurrent(), nullptr);
    EXPECT_EQ(stage.getCursor(MMStage::CURSOR_DEFAULT), nullptr);
}

} // namespace
