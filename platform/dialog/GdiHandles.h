// The drawing objects that GDI handles name (bitmaps, palettes, device
// contexts) and the table that maps handles to them. A handle is an opaque
// number; the table shares ownership with the contexts that select an
// object, so deleting a selected object never leaves a context dangling.
// Main thread only.
#pragma once

#include "platform/dialog/WinGdi.h"

#include <QImage>

#include <memory>
#include <vector>

class GdiObject {
  public:
    virtual ~GdiObject() = default;
};

// A device-dependent bitmap: on the true-colour display, 32-bit RGB.
class GdiBitmap : public GdiObject {
  public:
    explicit GdiBitmap(QImage pixels) : image(std::move(pixels)) {}
    QImage image;
};

class GdiPalette : public GdiObject {
  public:
    explicit GdiPalette(std::vector<PALETTEENTRY> colours) : entries(std::move(colours)) {}
    std::vector<PALETTEENTRY> entries;
};

class GdiHandles {
  public:
    static HGDIOBJ add(std::shared_ptr<GdiObject> object);
    static std::shared_ptr<GdiObject> find(HGDIOBJ handle);
    template <typename T> static std::shared_ptr<T> findAs(HGDIOBJ handle) {
        return std::dynamic_pointer_cast<T>(find(handle));
    }
    // Forgets the handle; false when it named nothing or a stock object.
    static bool remove(HGDIOBJ handle);

    // The palette every context starts with, and the 1 x 1 bitmap every
    // memory context starts with; neither can be deleted.
    static HPALETTE defaultPalette();
    static HBITMAP defaultBitmap();
};
