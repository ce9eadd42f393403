/*
 * Threads the holders of a shared object into a list through their own next pointers, newest
 * first, beside a count whose fall to zero deletes the object.
 */
#include "framework/mm/resources/MMSharedStuffHolder.h"

#include "framework/mm/resources/MMSharedStuff.h"

MMSharedStuffHolder::MMSharedStuffHolder(MMSharedStuffBase* object, MMSharedStuffCallback* callback)
    : callback_(callback) {
    attach(object);
}

MMSharedStuffHolder::~MMSharedStuffHolder() {
    detach();
    delete callback_;
}

void MMSharedStuffHolder::attach(MMSharedStuffBase* object) {
    detach();
    if (!object)
        return;
    object_ = object;
    ++object->holderCount_;
    next_ = object->firstHolder_;
    object->firstHolder_ = this;
}

void MMSharedStuffHolder::detach() {
    if (!object_)
        return;
    // Walking the links instead of the holders removes the first holder without a special case.
    for (MMSharedStuffHolder** link = &object_->firstHolder_; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            break;
        }
    if (--object_->holderCount_ == 0)
        delete object_;
    object_ = nullptr;
    next_ = nullptr;
}

void MMSharedStuffHolder::lock() {
    if (object_)
        object_->locked_ = 1;
}

void MMSharedStuffHolder::unlockAndNotify() {
    if (!object_)
        return;
    // Cleared before the callbacks run, so they find the value unlocked; the calling holder's own
    // callback is told too.
    object_->locked_ = 0;
    for (MMSharedStuffHolder* holder = object_->firstHolder_; holder; holder = holder->next_)
        if (holder->callback_)
            holder->callback_->notify();
}
