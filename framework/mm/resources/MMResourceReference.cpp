/*
 * Sends copying, assigning, clearing and destroying through set, so each count taken is later
 * released once.
 */
#include "framework/mm/resources/MMResourceReference.h"

#include "framework/mm/resources/MMReferenceManager.h"

MMResourceReference::MMResourceReference(const MMResourceReference& other) {
    set(other.manager_, other.index_);
}

MMResourceReference& MMResourceReference::operator=(const MMResourceReference& other) {
    set(other.manager_, other.index_);
    return *this;
}

MMResourceReference::~MMResourceReference() {
    clear();
}

void MMResourceReference::set(MMReferenceManager* manager, int32_t index) {
    // The old pair is saved because the fields change before the release; code run by that release
    // already sees the new reference.
    MMReferenceManager* oldManager = manager_;
    int16_t oldIndex = static_cast<int16_t>(index_);
    manager_ = manager;
    index_ = static_cast<uint16_t>(index);
    if (manager_)
        manager_->addRef(static_cast<int16_t>(index_));
    if (oldManager)
        oldManager->release(oldIndex);
}
