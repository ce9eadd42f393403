// Draws a picture onto a surface: the picture is locked in its stored form (plain rows or
// run-length coded), a source rectangle of it is mapped onto a destination rectangle of
// the surface (a source rectangle with reversed edges mirrors that axis) within the
// surface's clip rectangle, and the picture is unlocked. Nothing is reported: a picture
// that cannot be locked or does not validate, an 8-bit picture drawn into colour without
// a colour table, or a destination off the surface draws nothing. Stage thread only.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/pictures/MMSurface.h"

// remapTable (256 indexes) or null; colourTable or null for the picture's own.
void MMDrawPicture(MMSurface& surface, const MMPictureReference& picture,
                   const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                   const uint8_t* remapTable, const AFPalette* colourTable);

// Whether MMDrawPicture with the same arguments would write every pixel of the destination
// rectangle that the surface and its clip let through: a plain-rows picture without
// transparency that locks and blits. Draws nothing.
bool MMPictureCoversDestination(MMSurface& surface, const MMPictureReference& picture,
                                const MMRect& sourceRectangle, const MMRect& destinationRectangle,
                                const uint8_t* remapTable, const AFPalette* colourTable);
