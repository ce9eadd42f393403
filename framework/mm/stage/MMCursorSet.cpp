/*
 * Finds cursors by scanning from the front, so a repeated id gives the one added first.
 */
#include "framework/mm/stage/MMCursorSet.h"

void MMCursorSet::add(int32_t id, MMCursor* cursor) {
    items_.pushBack(new Item{id, cursor});
}

MMCursor* MMCursorSet::find(int32_t id) const {
    for (Item* item : items_)
        if (item->id == id)
            return item->cursor;
    return nullptr;
}
