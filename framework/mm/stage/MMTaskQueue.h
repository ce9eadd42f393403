// The stage's priority-ordered list of cooperative tasks, run in one pass per stage cycle
// (higher priority first, equal priorities in the order they were added). Tasks may add,
// remove and re-prioritise tasks, themselves included, while a pass runs: the list stays
// sorted, a task added during a pass still runs later in that pass, and no task runs twice
// in one pass. Stage thread only; owns its links, not its tasks.
#pragma once

#include "framework/mm/stage/MMSemaphore.h"
#include "framework/uu/UUList.h"

#include <cstdint>

class MMQueuedTask;

class MMTaskQueue {
  public:
    static constexpr int32_t DEFAULT_PRIORITY = 200;
    // The priority of a task added with -1 outside a pass.
    static constexpr int32_t OUTSIDE_PASS_PRIORITY = 30000;

    MMTaskQueue() = default;
    ~MMTaskQueue();

    // Priority -1 means one below the running task, or 30000 outside a pass.
    void add(MMQueuedTask* task, int32_t priority);
    // Unlinks the task and calls its removed(); nothing when it is not queued.
    void remove(MMQueuedTask* task);
    // Drops the task's link without telling the task (a task being deleted).
    void forget(MMQueuedTask* task);
    void changePriority(MMQueuedTask* task, int32_t priority);
    // Runs every queued task once.
    void runPass();

    bool inPass() const { return inPass_; }
    bool contains(const MMQueuedTask* task) const;
    int32_t count() const;
    // The semaphores sampled at the start of every pass; not owned.
    UUList<MMSemaphore*>& semaphores() { return semaphores_; }

    MMTaskQueue(const MMTaskQueue&) = delete;
    MMTaskQueue& operator=(const MMTaskQueue&) = delete;

  private:
    struct Link {
        Link* next;
        int32_t priority;
        MMQueuedTask* task; // null once the link is dead
        uint32_t pass;      // the pass in which the task last ran
    };

    // The field that points at the task's live link, or null.
    Link** findLink(const MMQueuedTask* task);
    void insertSorted(Link* link);
    // Takes the task's link out of the list (or, for the running link, kills it) and
    // answers whether it was found.
    bool detach(const MMQueuedTask* task);
    // The next link of this pass after the running one: the running link's successor,
    // or, when the list changed ahead of the walk, the first link not yet run.
    Link* nextInPass();
    void freeDeadLinks();

    Link* head_ = nullptr;
    Link* running_ = nullptr;
    uint32_t pass_ = 0;
    bool inPass_ = false;
    bool anyDead_ = false;
    bool rescan_ = false;
    UUList<MMSemaphore*> semaphores_;
};
