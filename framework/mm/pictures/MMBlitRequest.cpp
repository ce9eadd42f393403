/*
 * Picks the row function for a prepared blit and then lets the source image push its rows through
 * it.
 */
#include "framework/mm/pictures/MMBlitRequest.h"

#include "framework/mm/pictures/MMProcessorFeatures.h"
#include "framework/mm/pictures/MMRowBlitters.h"

bool MMBlitRequest::selectRowFunction(int32_t destinationFormat) {
    rowFunction = nullptr;
    if (source == nullptr || !source->isValid())
        return false;
    const bool needsColours =
        source->format == MM_FORMAT_8_BIT && destinationFormat != MM_FORMAT_8_BIT;
    if (needsColours && colourTable == nullptr)
        return false;
    // xStep is part of the choice, so the horizontal mapping has to be set before this call.
    const int32_t index = MMRowBlitterIndex(source->format, source->transparencyMode,
                                            destinationFormat, remapTable != nullptr, xStep);
    if (index < 0)
        return false;
    rowFunction = MMRowBlitterTable[index];
    return true;
}

void MMBlitRequest::runRows() {
    // One copy of the flag decides both calls, so enter and leave stay paired even if it changes
    // meanwhile.
    const bool inMMX = MMXInUse;
    if (inMMX)
        MMEnterMMXSection();
    source->drawRows(*this, rowFunction);
    if (inMMX)
        MMLeaveMMXSection();
}
