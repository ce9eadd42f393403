// The set of rectangles to redraw: at most 20 rectangles that never overlap. Adding a
// rectangle cuts it or the rectangles present so that none overlap, joins neighbours that
// line up, and merges with the rectangle that wastes the least area when the region is
// full. A plain value without allocation; used by the stage thread.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "framework/uu/UUPoint.h"

class MMUpdateRegion {
  public:
    static constexpr int32_t MAX_RECTANGLES = 20;

    void clear() { count = 0; }
    bool isEmpty() const { return count == 0; }
    void offset(UUPoint delta);
    // Adds a rectangle that is not empty; nothing otherwise.
    void addRect(const MMRect& rectangle);
    void addRegion(const MMUpdateRegion& other);
    // Keeps what lies inside rectangle.
    void clipTo(const MMRect& rectangle);
    MMRect getBoundingBox() const;
    // Orders the rectangles by top, then by left.
    void sort();

    // Stores a rectangle at the end without any test.
    void append(const MMRect& rectangle) { rectangles[count++] = rectangle; }
    // The last rectangle moves into index.
    void removeAt(int32_t index);
    void addWithoutOverlap(const MMRect& rectangle);
    // The rectangle whose union with rectangle wastes the least area; -1 when empty.
    int32_t findMergeTarget(const MMRect& rectangle) const;
    // Joins rectangles that share a whole edge until none do.
    void coalesce();

    int32_t count = 0;
    MMRect rectangles[MAX_RECTANGLES];

  private:
    // What one comparison of the current piece with a rectangle of the region decided.
    enum class Step { Next, Merge };
    Step cut(MMRect& piece, int32_t index, MMRect* stack, int32_t& stackSize);
    void appendIfNotEmpty(const MMRect& rectangle);
};
