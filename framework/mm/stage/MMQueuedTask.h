// A cooperative task run by a stage's task queue once per pass on the stage thread.
// Holds its name and the stage whose queue runs it; owns nothing.
#pragma once

#include <cstdint>

class MMStage;
class MMTaskQueue;

class MMQueuedTask {
  public:
    // An empty or missing name is replaced by defaultName.
    MMQueuedTask(const char* name, MMStage* owner, const char* defaultName = "some task");
    virtual ~MMQueuedTask() = default;

    // Runs once; false asks to leave the queue (removed() is then not called).
    virtual bool run() = 0;
    // The queue has just removed the task.
    virtual void removed() = 0;

    MMTaskQueue* getTaskQueue() const;
    MMStage* getOwner() const { return owner_; }
    const char* getName() const { return name_; }
    // Takes as much of the name as fits; an empty or missing name keeps the current one.
    void setName(const char* name);

    MMQueuedTask(const MMQueuedTask&) = delete;
    MMQueuedTask& operator=(const MMQueuedTask&) = delete;

  private:
    char name_[32];
    MMStage* owner_;
};
