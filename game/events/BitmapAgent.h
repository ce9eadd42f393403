// Holds a 32-bit bitmap description and what its pixels belong to: a buffer of its own
// (makeBuffer, or a decoded copy of an encoded picture), a locked plain-bitmap picture, or a
// surface being accessed. The operations give a copy of the description; one without pixels
// means failure, and the agent is then empty. The owner's thread (the stage thread).
#pragma once

#include "framework/mm/pictures/MMBitmap.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "game/events/Agent.h"
#include "game/events/BufferAgent.h"

#include <cstdint>

class MMSurface;

class BitmapAgent : public Agent {
  public:
    // An empty 32-bit description: 4 bytes per pixel, no pixels.
    BitmapAgent();
    ~BitmapAgent() override { BitmapAgent::release(); }

    // A buffer of width x height colour-keyed 32-bit pixels, each set to fill (0xTTRRGGBB);
    // no pixels when a size is below 1, the bytes do not fit in memory or a row's bytes do
    // not fit a row stride. An agent that already describes pixels keeps them and gives a
    // description without pixels.
    MMBitmap makeBuffer(int32_t width, int32_t height, uint32_t fill);
    // The surface's own pixels, colour-keyed, accessed until release; no pixels when the
    // surface has none. An agent that already describes pixels stays as it is.
    MMBitmap attachSurface(MMSurface* surface);
    // The picture's pixels: a plain bitmap's own, locked until release, or an encoded
    // picture decoded into a buffer of the agent on a transparent background. An empty
    // reference, or an agent that already describes pixels, leaves the agent as it is.
    MMBitmap decodePicture(const MMPictureReference& picture);
    // Unlocks the picture, ends the access to the surface, frees the buffer; the description
    // keeps its format but has no pixels.
    void release() override;

    const MMBitmap& getBitmap() const { return bitmap_; }

  private:
    MMBitmap lockPlainBitmap(const MMPictureReference& picture);
    MMBitmap decodeEncodedPicture(const MMPictureReference& picture);

    BufferAgent buffer_;
    MMSurface* surface_ = nullptr;
    MMPictureReference picture_;
    MMBitmap bitmap_;
};
