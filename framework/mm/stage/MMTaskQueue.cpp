/*
 * Keeps tasks in a singly linked list sorted by falling priority and walks it in each pass. A link
 * carries the number of the pass that last ran it, so the walk can start again from the head
 * without repeating a task. Changes ahead of the walk set rescan_, which makes nextInPass() do
 * just that. Detaching the running link only clears its task, and runPass() frees such dead links
 * once the walk is over.
 */
#include "framework/mm/stage/MMTaskQueue.h"

#include "framework/mm/stage/MMQueuedTask.h"

MMTaskQueue::~MMTaskQueue() {
    while (head_ != nullptr) {
        Link* next = head_->next;
        delete head_;
        head_ = next;
    }
}

void MMTaskQueue::add(MMQueuedTask* task, int32_t priority) {
    // With the running task at 200, -1 becomes 199, so the new task lands behind it and still gets
    // its turn in this pass.
    if (priority == -1)
        priority = running_ != nullptr ? running_->priority - 1 : OUTSIDE_PASS_PRIORITY;
    insertSorted(new Link{nullptr, priority, task, 0});
}

void MMTaskQueue::remove(MMQueuedTask* task) {
    if (detach(task))
        task->removed();
}

void MMTaskQueue::forget(MMQueuedTask* task) {
    detach(task);
}

void MMTaskQueue::changePriority(MMQueuedTask* task, int32_t priority) {
    Link** field = findLink(task);
    if (field == nullptr)
        return;
    Link* link = *field;
    *field = link->next;
    link->priority = priority;
    // The moved link's successor is no longer the right place to go on: a task going from 200 to
    // 50 would skip those between. The link keeps its pass mark, so the restart does not run it
    // again.
    if (link == running_)
        rescan_ = true;
    insertSorted(link);
}

void MMTaskQueue::runPass() {
    // New links carry pass 0, meaning not yet run, so the counter skips 0 when it wraps.
    if (++pass_ == 0)
        pass_ = 1;
    for (MMSemaphore* semaphore : semaphores_)
        semaphore->sample();
    inPass_ = true;
    rescan_ = true;
    for (Link* link = nextInPass(); link != nullptr; link = nextInPass()) {
        running_ = link;
        link->pass = pass_;
        // A false answer ends the task without a call to removed().
        if (!link->task->run()) {
            // The task may have deleted itself; only the link is touched.
            link->task = nullptr;
            anyDead_ = true;
        }
    }
    running_ = nullptr;
    inPass_ = false;
    if (anyDead_)
        freeDeadLinks();
}

bool MMTaskQueue::contains(const MMQueuedTask* task) const {
    return const_cast<MMTaskQueue*>(this)->findLink(task) != nullptr;
}

int32_t MMTaskQueue::count() const {
    int32_t n = 0;
    for (Link* link = head_; link != nullptr; link = link->next)
        n += link->task != nullptr ? 1 : 0;
    return n;
}

MMTaskQueue::Link** MMTaskQueue::findLink(const MMQueuedTask* task) {
    // Dead links hold a null task, so a search for null must not find one.
    if (task == nullptr)
        return nullptr;
    for (Link** field = &head_; *field != nullptr; field = &(*field)->next)
        if ((*field)->task == task)
            return field;
    return nullptr;
}

void MMTaskQueue::insertSorted(Link* link) {
    bool passedRunning = false;
    Link** field = &head_;
    while (*field != nullptr && (*field)->priority >= link->priority) {
        passedRunning = passedRunning || *field == running_;
        field = &(*field)->next;
    }
    link->next = *field;
    *field = link;
    // A link that lands ahead of the walk must still run in this pass.
    if (running_ != nullptr && !passedRunning)
        rescan_ = true;
}

bool MMTaskQueue::detach(const MMQueuedTask* task) {
    Link** field = findLink(task);
    if (field == nullptr)
        return false;
    Link* link = *field;
    if (link == running_) {
        // The walk goes on from this link, so it stays until the pass ends.
        link->task = nullptr;
        anyDead_ = true;
    } else {
        *field = link->next;
        delete link;
    }
    return true;
}

MMTaskQueue::Link* MMTaskQueue::nextInPass() {
    Link* link = rescan_ || running_ == nullptr ? head_ : running_->next;
    rescan_ = false;
    while (link != nullptr && (link->task == nullptr || link->pass == pass_))
        link = link->next;
    return link;
}

void MMTaskQueue::freeDeadLinks() {
    Link** field = &head_;
    while (*field != nullptr) {
        Link* link = *field;
        // After an unlink the field stays where it is and already points at the next link, so
        // neighbouring dead links are both caught.
        if (link->task == nullptr) {
            *field = link->next;
            delete link;
        } else {
            field = &link->next;
        }
    }
    anyDead_ = false;
}
