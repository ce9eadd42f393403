/*
 * Keeps commands in a list searched from the front; find, replace and remove share findItem, so
 * they agree on which item an id means.
 */
#include "framework/mm/stage/MMCommandSet.h"

void MMCommandSet::add(int32_t id, MMCommand* command) {
    items_.pushBack(new Item{id, command});
}

MMCommand* MMCommandSet::find(int32_t id) const {
    auto it = findItem(id);
    return it == items_.end() ? nullptr : (*it)->command;
}

void MMCommandSet::replace(int32_t id, MMCommand* command) {
    auto it = findItem(id);
    if (it == items_.end()) {
        add(id, command);
        return;
    }
    // The set owns the old command, so the new one must be a different object.
    delete (*it)->command;
    (*it)->command = command;
}

void MMCommandSet::remove(int32_t id) {
    auto it = findItem(id);
    if (it != items_.end())
        items_.erase(it);
}

bool MMCommandSet::postCommand(int32_t id) const {
    MMCommand* command = find(id);
    if (command == nullptr)
        return false;
    // Only a clone is queued, so the set keeps its command.
    command->post();
    return true;
}

UUList<UUOwned<MMCommandSet::Item>>::Iterator MMCommandSet::findItem(int32_t id) const {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if ((*it)->id == id)
            return it;
    return items_.end();
}
