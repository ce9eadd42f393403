/*
 * Keeps a small set of rectangles free of overlap while others are added, moved or clipped.
 * Additions go through addWithoutOverlap, which compares a piece with each stored rectangle; cut
 * trims one of the two or splits them, and leftover parts wait on a local stack. When room runs
 * out, the piece is united with a stored rectangle and the union starts again as a new piece.
 * Removal moves the last rectangle into the gap, so the loops that remove walk from the end, and
 * sorted order does not survive later changes.
 */
#include "framework/mm/pictures/MMUpdateRegion.h"

#include <algorithm>
#include <utility>

namespace {

bool contains(const MMRect& outer, const MMRect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// a is a copy, so intersecting it leaves the caller's rectangle alone.
int32_t intersectionArea(MMRect a, const MMRect& b) {
    a.intersect(b);
    return a.area();
}

} // namespace

// Moving all rectangles by the same amount cannot create an overlap, so nothing is added anew.
void MMUpdateRegion::offset(UUPoint delta) {
    for (int32_t i = 0; i < count; ++i) {
        rectangles[i].left += delta.x;
        rectangles[i].right += delta.x;
        rectangles[i].top += delta.y;
        rectangles[i].bottom += delta.y;
    }
}

void MMUpdateRegion::addRect(const MMRect& rectangle) {
    if (!rectangle.isEmpty())
        addWithoutOverlap(rectangle);
}

void MMUpdateRegion::addRegion(const MMUpdateRegion& other) {
    for (int32_t i = 0; i < other.count; ++i)
        addWithoutOverlap(other.rectangles[i]);
}

// Builds the result in a separate region, because adding may reorder and join rectangles while
// this one is still being read.
void MMUpdateRegion::clipTo(const MMRect& rectangle) {
    MMUpdateRegion clipped;
    for (int32_t i = 0; i < count; ++i) {
        MMRect part = rectangles[i];
        part.intersect(rectangle);
        if (!part.isEmpty())
            clipped.addWithoutOverlap(part);
    }
    *this = clipped;
}

// The first rectangle replaces the null box instead of being united with it; otherwise the box's
// initial coordinates would count as part of the result. An empty region returns the default
// rectangle.
MMRect MMUpdateRegion::getBoundingBox() const {
    MMRect box;
    for (int32_t i = 0; i < count; ++i) {
        const MMRect& r = rectangles[i];
        if (box.isNull()) {
            box = r;
        } else if (!r.isNull()) {
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
    }
    return box;
}

void MMUpdateRegion::sort() {
    for (int32_t i = 0; i + 1 < count; ++i) {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < count; ++j) {
            const MMRect& a = rectangles[j];
            const MMRect& b = rectangles[smallest];
            if (a.top < b.top || (a.top == b.top && a.left < b.left))
                smallest = j;
        }
        if (smallest != i)
            std::swap(rectangles[i], rectangles[smallest]);
    }
}

// Lowering count first makes it the index of the last rectangle, so removing that one needs no
// copy. The index must be below the old count.
void MMUpdateRegion::removeAt(int32_t index) {
    --count;
    if (index != count)
        rectangles[index] = rectangles[count];
}

void MMUpdateRegion::appendIfNotEmpty(const MMRect& rectangle) {
    if (!rectangle.isEmpty())
        append(rectangle);
}

void MMUpdateRegion::addWithoutOverlap(const MMRect& rectangle) {
    MMRect pending = rectangle;
    MMRect stack[MAX_RECTANGLES];
    int32_t stackSize = 0;
    bool appended = false;
    for (;;) {
        MMRect piece;
        // A merged rectangle waits in pending and is taken before the stack, so it needs no stack
        // slot. An empty argument leaves both empty and ends the loop at once.
        if (!pending.isEmpty()) {
            piece = pending;
            pending.makeEmpty();
        } else if (stackSize == 0) {
            break;
        } else {
            piece = stack[--stackSize];
        }
        int32_t mergeIndex = -1;
        bool dropped = false;
        // Runs downwards because cut may remove rectangle k: the one that moves into its place has
        // been compared already, and parts appended at the end lie outside the piece.
        for (int32_t k = count - 1; k >= 0; --k) {
            if (piece.isNull()) {
                dropped = true;
                break;
            }
            if (cut(piece, k, stack, stackSize) == Step::Merge) {
                mergeIndex = k;
                break;
            }
        }
        // The second test catches a piece that was emptied by rectangle 0, after which the loop
        // ends without setting dropped.
        if (dropped || (mergeIndex < 0 && piece.isNull()))
            continue;
        if (mergeIndex < 0 && count < MAX_RECTANGLES) {
            append(piece);
            appended = true;
            continue;
        }
        // Reached only with a full region, so there is a rectangle to merge with.
        if (mergeIndex < 0)
            mergeIndex = findMergeTarget(piece);
        // The union can cover area that neither rectangle had, so it goes round again and is
        // compared with all that remain. Removing the target frees a slot.
        pending = piece;
        pending.unite(rectangles[mergeIndex]);
        removeAt(mergeIndex);
    }
    if (appended)
        coalesce();
}

// Compares the current piece R with rectangle k of the region (Q) and cuts one of them
// so that they no longer overlap; asks for a merge when a cut needs room there is not.
MMUpdateRegion::Step MMUpdateRegion::cut(MMRect& piece, int32_t k, MMRect* stack,
                                         int32_t& stackSize) {
    MMRect& q = rectangles[k];
    if (!q.overlaps(piece))
        return Step::Next;
    if (contains(q, piece)) {
        piece.makeEmpty();
        return Step::Next;
    }
    if (contains(piece, q)) {
        removeAt(k);
        return Step::Next;
    }
    // Copies are needed because piece and q are references: the cuts below change them, and
    // removeAt puts another rectangle where q was.
    const MMRect r = piece;
    const MMRect old = q;
    // Each bit says that one side of the piece lies within the same side of the old rectangle: 1
    // left, 2 right, 4 top, 8 bottom.
    const int32_t code = (r.left >= old.left ? 1 : 0) + (r.right <= old.right ? 2 : 0) +
                         (r.top >= old.top ? 4 : 0) + (r.bottom <= old.bottom ? 8 : 0);
    const bool regionHasRoom = count < MAX_RECTANGLES;
    const bool stackHasRoom = stackSize < MAX_RECTANGLES;
    auto push = [&](const MMRect& part) {
        if (!part.isEmpty())
            stack[stackSize++] = part;
    };
    switch (code) {
    // One bit: the piece covers a whole side of the old rectangle, which is trimmed back to the
    // piece's edge. No slot is needed.
    case 1:
        q.right = r.left;
        break;
    case 2:
        q.left = r.right;
        break;
    case 4:
        q.bottom = r.top;
        break;
    case 8:
        q.top = r.bottom;
        break;
    // Three bits: the piece sticks out on one side only, so it keeps just the part beyond the old
    // rectangle.
    case 7:
        piece.top = old.bottom;
        break;
    case 11:
        piece.bottom = old.top;
        break;
    case 13:
        piece.left = old.right;
        break;
    case 14:
        piece.right = old.left;
        break;
    // The piece runs right through the old rectangle from top to bottom. The strips left and right
    // of it replace the old one, which can take one more slot.
    case 3:
        if (!regionHasRoom)
            return Step::Merge;
        removeAt(k);
        appendIfNotEmpty({old.left, old.top, r.left, old.bottom});
        appendIfNotEmpty({r.right, old.top, old.right, old.bottom});
        break;
    case 12:
        if (!regionHasRoom)
            return Step::Merge;
        removeAt(k);
        appendIfNotEmpty({old.left, old.top, old.right, r.top});
        appendIfNotEmpty({old.left, r.bottom, old.right, old.bottom});
        break;
    // A corner overlap becomes three bands. Old {0, 0, 10, 10} and piece {5, 5, 15, 15} leave {0,
    // 0, 10, 5} in the region, continue with {0, 5, 15, 10} and push {5, 10, 15, 15}. The other
    // three corners work alike.
    case 5:
        if (!stackHasRoom)
            return Step::Merge;
        push({r.left, old.bottom, r.right, r.bottom});
        piece = {old.left, r.top, r.right, old.bottom};
        removeAt(k);
        appendIfNotEmpty({old.left, old.top, old.right, r.top});
        break;
    case 6:
        if (!regionHasRoom || !stackHasRoom)
            return Step::Merge;
        push({r.left, old.bottom, r.right, r.bottom});
        piece = {r.left, r.top, old.right, old.bottom};
        removeAt(k);
        appendIfNotEmpty({old.left, old.top, old.right, r.top});
        break;
    case 9:
        if (!regionHasRoom || !stackHasRoom)
            return Step::Merge;
        push({r.left, r.top, r.right, old.top});
        piece = {old.left, old.top, r.right, r.bottom};
        removeAt(k);
        appendIfNotEmpty({old.left, r.bottom, old.right, old.bottom});
        break;
    case 10:
        if (!regionHasRoom || !stackHasRoom)
            return Step::Merge;
        push({r.left, r.top, r.right, old.top});
        piece = {r.left, old.top, old.right, r.bottom};
        removeAt(k);
        appendIfNotEmpty({old.left, r.bottom, old.right, old.bottom});
        break;
    default:
        break; // 0 and 15 are the containment cases above
    }
    return Step::Next;
}

int32_t MMUpdateRegion::findMergeTarget(const MMRect& rectangle) const {
    int32_t best = -1;
    int32_t bestCost = 0;
    for (int32_t k = count - 1; k >= 0; --k) {
        MMRect united = rectangle;
        united.unite(rectangles[k]);
        // The cost ends up as the area of the union that neither rectangle nor the region covers
        // yet. For {0, 0, 10, 10} and a stored {20, 0, 30, 10} it is 300 - 100 - 100 = 100, the
        // gap between them.
        int32_t cost = united.area() - rectangle.area();
        int32_t enclosed = 0;
        for (int32_t m = count - 1; m >= 0; --m) {
            const MMRect& t = rectangles[m];
            if (!t.overlaps(united))
                continue;
            const int32_t sides = (t.left < united.left) + (t.right > united.right) +
                                  (t.top < united.top) + (t.bottom > united.bottom);
            if (sides == 4)
                continue;
            const int32_t saved = sides == 0 ? t.area() : intersectionArea(t, united);
            // What t shares with rectangle was already taken off with rectangle's own area, so it
            // is added back.
            cost = cost - saved + intersectionArea(t, rectangle);
            if (sides == 0)
                ++enclosed;
            else if (sides == 2)
                --enclosed;
        }
        // The first candidate is accepted unseen so that a region with rectangles always yields a
        // target. Later ones must be cheaper and enclose more rectangles than stick out of the
        // union on two sides.
        if (best < 0 || (enclosed >= 1 && cost < bestCost)) {
            best = k;
            bestCost = cost;
            if (cost == 0)
                break;
        }
    }
    return best;
}

// Starts over after each join, since the larger rectangle may now line up with one that was passed
// before: {0, 0, 10, 5} and {0, 5, 10, 9} become {0, 0, 10, 9}. Removing i cannot disturb b,
// because j is below i.
void MMUpdateRegion::coalesce() {
    for (bool joined = true; joined;) {
        joined = false;
        for (int32_t i = count - 1; i >= 1 && !joined; --i) {
            for (int32_t j = i - 1; j >= 0; --j) {
                const MMRect& a = rectangles[i];
                MMRect& b = rectangles[j];
                const bool vertical = a.left == b.left && a.right == b.right &&
                                      (a.top == b.bottom || a.bottom == b.top);
                const bool horizontal = a.left != b.left && a.top == b.top &&
                                        a.bottom == b.bottom &&
                                        (a.left == b.right || a.right == b.left);
                if (!vertical && !horizontal)
                    continue;
                b.unite(a);
                removeAt(i);
                joined = true;
                break;
            }
        }
    }
}
