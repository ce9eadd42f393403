/*
 * Detaches an interpreter from its stage and chooses its cursor.
 */
#include "framework/mm/stage/MMMouseInterpreter.h"

#include "framework/mm/stage/MMStage.h"

MMMouseInterpreter::~MMMouseInterpreter() {
    stage_->forgetMouseInterpreter(this);
}

void MMMouseInterpreter::releaseCapture() {
    // Another interpreter's capture is left alone; for this one, setMouseTarget() also calls
    // mouseLeft().
    if (stage_->getMouseTarget().interpreter == this)
        stage_->setMouseTarget({});
}

MMCursor* MMMouseInterpreter::getCursor() const {
    return cursor_ != nullptr ? cursor_ : stage_->getCursor(MMStage::CURSOR_DEFAULT);
}
