// A device context: what a drawing call draws on and the objects selected
// into it. A paint context draws on a window while it is being painted; a
// memory context draws on its selected bitmap; window and screen contexts
// carry selections but have no surface to draw on. Main thread only; it
// shares its selected objects with the GDI handle table.
#pragma once

#include "platform/dialog/GdiHandles.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceContext : public GdiObject {
  public:
    enum class Kind { Screen, Window, Paint, Memory };

    explicit DeviceContext(Kind kind, QWidget* window = nullptr);
    ~DeviceContext() override;

    Kind kind() const { return kind_; }
    QWidget* window() const { return window_.data(); }

    // Runs a drawing on the context's surface; false when it has none.
    bool draw(const std::function<void(QPainter&)>& drawing);
    // The selected bitmap of a memory context, else NULL.
    std::shared_ptr<GdiBitmap> bitmap() const;

    // The previous bitmap's handle; NULL when this is no memory context or the
    // handle names no bitmap.
    HGDIOBJ selectBitmap(HGDIOBJ bitmap);
    // The previous palette's handle; NULL when the handle names no palette.
    HPALETTE selectPalette(HPALETTE palette);

    // Ends drawing on the window; a paint context draws nothing afterwards.
    void endPaint();

  private:
    Kind kind_;
    QPointer<QWidget> window_;
    std::unique_ptr<QPainter> painter_;
    HGDIOBJ bitmapHandle_ = nullptr;
    std::shared_ptr<GdiBitmap> bitmap_;
    HPALETTE paletteHandle_;
    std::shared_ptr<GdiPalette> palette_;
};
