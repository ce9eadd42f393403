/*
 * Both entry points go through one helper, which locks a reference of its own to the picture,
 * prepares a blit request from it, passes that to a callback and then unlocks and clears the
 * reference. Drawing executes the request. The coverage question only looks at the image, so it
 * passes the same lock and prepare checks without touching a pixel.
 */
#include "framework/mm/pictures/MMDrawPicture.h"

#include "framework/mm/pictures/MMDrawingSurfaceBlitRequest.h"
#include "framework/mm/pictures/MMEncodedImage.h"

namespace {

// Locks the picture, prepares its blit and returns what use makes of the prepared request
// and the image; false when the picture does not lock or the blit does not prepare.
template <typename Use>
bool withPreparedBlit(MMSurface& surface, const MMPictureReference& picture,
                      const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                      const uint8_t* remapTable, const AFPalette* colourTable, Use use) {
    MMPictureReference held(picture);
    if (held.isEmpty())
        return false;
    MMDrawingSurfaceBlitRequest request;
    request.remapTable = remapTable;
    MMBitmap bitmap;
    MMEncodedImage encoded;
    const AFPalette* ownColours = nullptr;
    const bool isBitmap = held.isBitmap();
    const bool locked = isBitmap ? held.lockBitmap(bitmap, &ownColours)
                                 : held.lockEncodedImage(encoded, &ownColours);
    // An 8-bit surface takes no colours from the picture itself; the request then carries a colour
    // table only if the caller passed one.
    if (surface.getPixelFormat() == MM_FORMAT_8_BIT)
        ownColours = nullptr;
    bool result = false;
    if (locked) {
        const AFPalette* colours = colourTable != nullptr ? colourTable : ownColours;
        if (colours != nullptr)
            request.colourTable = reinterpret_cast<const uint8_t*>(colours->entries());
        const MMImageDescription& image =
            isBitmap ? static_cast<const MMImageDescription&>(bitmap) : encoded;
        // The callback has to finish before the unlock below, because the prepared request keeps a
        // pointer to image, a local description of pixels that belong to the locked picture.
        if (request.prepare(image, surface, sourceRectangle, destinationRectangle))
            result = use(request, image, isBitmap);
        held.unlock();
    }
    held.clear();
    return result;
}

} // namespace

void MMDrawPicture(MMSurface& surface, const MMPictureReference& picture,
                   const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                   const uint8_t* remapTable, const AFPalette* colourTable) {
    withPreparedBlit(surface, picture, sourceRectangle, destinationRectangle, remapTable,
                     colourTable,
                     [](MMDrawingSurfaceBlitRequest& request, const MMImageDescription&, bool) {
                         return request.execute();
                     });
}

// Every row of an opaque plain-rows blit writes each of its pixels.
bool MMPictureCoversDestination(MMSurface& surface, const MMPictureReference& picture,
                                const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                                const uint8_t* remapTable, const AFPalette* colourTable) {
    return withPreparedBlit(
        surface, picture, sourceRectangle, destinationRectangle, remapTable, colourTable,
        [](MMDrawingSurfaceBlitRequest&, const MMImageDescription& image, bool isBitmap) {
            // An encoded image is turned down whatever its mode, since its skip runs leave
            // destination pixels unwritten.
            return isBitmap && image.transparencyMode == MM_OPAQUE;
        });
}
