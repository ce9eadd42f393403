#include "framework/mm/pictures/MMDrawPicture.h"

#include "framework/mm/pictures/MMDrawingSurfaceBlitRequest.h"
#include "framework/mm/pictures/MMEncodedImage.h"

void MMDrawPicture(MMSurface& surface, const MMPictureReference& picture,
                   const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                   const uint8_t* remapTable, const AFPalette* colourTable) {
    MMPictureReference held(picture);
    if (held.isEmpty())
        return;
    MMDrawingSurfaceBlitRequest request;
    request.remapTable = remapTable;
    MMBitmap bitmap;
    MMEncodedImage encoded;
    const AFPalette* ownColours = nullptr;
    const bool isBitmap = held.isBitmap();
    const bool locked = isBitmap ? held.lockBitmap(bitmap, &ownColours)
                                 : held.lockEncodedImage(encoded, &ownColours);
    if (surface.getPixelFormat() == MM_FORMAT_8_BIT)
        ownColours = nullptr;
    if (locked) {
        const AFPalette* colours = colourTable != nullptr ? colourTable : ownColours;
        if (colours != nullptr)
            request.colourTable = reinterpret_cast<const uint8_t*>(colours->entries());
        const MMImageDescription& image = isBitmap ? static_cast<const MMImageDescription&>(bitmap)
                                                   : encoded;
        if (request.prepare(image, surface, sourceRectangle, destinationRectangle))
            request.execute();
        held.unlock();
    }
    held.clear();
}
