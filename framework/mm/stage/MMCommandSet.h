// Commands kept by id, in insertion order; the set owns them. Used by the stage (under
// its lock) and by animations (stage thread).
#pragma once

#include "framework/mm/stage/MMCommand.h"
#include "framework/uu/UUList.h"

class MMCommandSet {
  public:
    struct Item {
        int32_t id;
        MMCommand* command;
        ~Item() { delete command; }
    };

    // Appends; an id may occur more than once, the first one is found.
    void add(int32_t id, MMCommand* command);
    MMCommand* find(int32_t id) const;
    // Replaces the first command of that id; without one the new command is added.
    void replace(int32_t id, MMCommand* command);
    // Deletes the first item of that id; nothing when there is none.
    void remove(int32_t id);
    void clear() { items_.clear(); }
    // Posts the command of that id; false when there is none.
    bool postCommand(int32_t id) const;

    int32_t count() const { return items_.count(); }

  private:
    UUList<UUOwned<Item>>::Iterator findItem(int32_t id) const;

    UUList<UUOwned<Item>> items_;
};
