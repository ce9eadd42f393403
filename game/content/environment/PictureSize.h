// The size of a picture a visual holds, {0, 0} when it holds none. Any thread that may read
// the picture.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"

inline MMPictureSize pictureSizeOf(const MMPictureReference& picture) {
    return picture.isEmpty() ? MMPictureSize{} : picture.getSize();
}
