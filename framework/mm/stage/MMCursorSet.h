// The stage's cursors by kind (0 default, 1 text, 2 wait, 3 none), in insertion order; the
// set owns them and releases each before deleting it. Stage thread only.
#pragma once

#include "framework/mm/stage/MMCursor.h"
#include "framework/uu/UUList.h"

#include <cstdint>

class MMCursorSet {
  public:
    struct Item {
        int32_t id;
        MMCursor* cursor;
        ~Item() {
            cursor->release();
            delete cursor;
        }
    };

    ~MMCursorSet() { clear(); }

    void add(int32_t id, MMCursor* cursor);
    // The first cursor of that id, or none.
    MMCursor* find(int32_t id) const;
    MMCursor* getCursor(int32_t id) const { return find(id); }
    // Releases and deletes every cursor.
    void clear() { items_.clear(); }
    int32_t count() const { return items_.count(); }

  private:
    UUList<UUOwned<Item>> items_;
};
