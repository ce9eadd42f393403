#include "platform/dialog/DeviceContext.h"

DeviceContext::DeviceContext(Kind kind, QWidget* window)
    : kind_(kind), window_(window), paletteHandle_(GdiHandles::defaultPalette()),
      palette_(GdiHandles::findAs<GdiPalette>(paletteHandle_)) {
    if (kind_ == Kind::Memory) {
        bitmapHandle_ = GdiHandles::defaultBitmap();
        bitmap_ = GdiHandles::findAs<GdiBitmap>(bitmapHandle_);
    }
    if (kind_ == Kind::Paint && window != nullptr)
        painter_ = std::make_unique<QPainter>(window);
}

DeviceContext::~DeviceContext() = default;

bool DeviceContext::draw(const std::function<void(QPainter&)>& drawing) {
    if (kind_ == Kind::Paint) {
        if (!painter_ || !painter_->isActive() || window_.isNull())
            return false;
        drawing(*painter_);
        return true;
    }
    if (kind_ == Kind::Memory && bitmap_) {
        QPainter painter(&bitmap_->image);
        drawing(painter);
        return true;
    }
    return false;
}

std::shared_ptr<GdiBitmap> DeviceContext::bitmap() const {
    return bitmap_;
}

HGDIOBJ DeviceContext::selectBitmap(HGDIOBJ bitmap) {
    auto selected = GdiHandles::findAs<GdiBitmap>(bitmap);
    if (kind_ != Kind::Memory || !selected)
        return nullptr;
    HGDIOBJ previous = bitmapHandle_;
    bitmapHandle_ = bitmap;
    bitmap_ = std::move(selected);
    return previous;
}

HPALETTE DeviceContext::selectPalette(HPALETTE palette) {
    auto selected = GdiHandles::findAs<GdiPalette>(palette);
    if (!selected)
        return nullptr;
    HPALETTE previous = paletteHandle_;
    paletteHandle_ = palette;
    palette_ = std::move(selected);
    return previous;
}

void DeviceContext::endPaint() {
    painter_.reset();
}
