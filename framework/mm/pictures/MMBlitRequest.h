// One blit, prepared once and executed once: the source image, the clipped destination,
// the 16.16 fixed-point source start and step per axis and the row function chosen for
// the combination of formats, transparency mode, remapping and horizontal scale. Built
// on the drawing thread's stack; owns nothing.
#pragma once

#include "framework/mm/pictures/MMBitmap.h"

class MMBlitRequest {
  public:
    MMBlitRequest() = default;
    virtual ~MMBlitRequest() = default;
    MMBlitRequest(const MMBlitRequest&) = delete;
    MMBlitRequest& operator=(const MMBlitRequest&) = delete;

    // Draws the prepared blit; false when it was not prepared or draws nothing.
    virtual bool execute() = 0;

    // Chooses the row function for the source and a destination of the given format.
    // False when the source does not validate, when the combination has no row function,
    // or when an 8-bit source drawn into 24 or 32 bits has no colour table.
    bool selectRowFunction(int32_t destinationFormat);
    // Has the source feed its rows to the row function (inside an MMX section when the
    // fast copies are in use).
    void runRows();

    uint16_t width = 0; // destination pixels the row function writes in the current call
    int32_t xStart = 0; // 16.16 source position of the first destination column's centre
    int32_t yStart = 0; // 16.16 source position of the first destination row's centre
    int32_t xStep = 0;  // 16.16 source distance per destination pixel
    int32_t yStep = 0;  // 16.16 source distance per destination row
    const MMImageDescription* source = nullptr;
    MMBitmap destination;                 // exactly the clipped destination rectangle
    const uint8_t* colourTable = nullptr; // 256 x {blue, green, red, t} for 8-bit sources
    const uint8_t* remapTable = nullptr;  // 256 indexes applied to 8-bit sources first
    MMRowFunction rowFunction = nullptr;
    bool prepared = false;
};
