// A one-shot action: posting it queues a clone on the stage's task queue, which runs the
// clone's execute() once in the next pass and deletes it. The command itself stays with
// its owner and can be posted again. Stage thread only.
#pragma once

#include "framework/mm/stage/MMQueuedTask.h"

class MMCommand : public MMQueuedTask {
  public:
    MMCommand(const char* name, MMStage* stage);

    // Executes, then deletes the clone; answers false so that the queue drops it.
    bool run() override;
    // A clone taken out of the queue before it ran is deleted.
    void removed() override;
    virtual MMCommand* clone() const = 0;
    virtual void execute() = 0;

    // Queues a clone with the command's priority.
    void post() const;
    // -1 (the default): one below the posting task, or first in the next pass.
    void setPriority(int32_t priority) { priority_ = priority; }
    int32_t getPriority() const { return priority_; }

  private:
    int32_t priority_ = -1;
};
