/*
 * Makes a font from each usable reference of a list record and keeps them in row order; a lookup
 * by name walks them in that order. The free function looks in the world's current list and gives
 * null without one.
 */
#include "game/content/text/PictureFontList.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/text/WidgetRecord.h"
#include "game/events/StageWorld.h"

#include <cstring>

namespace {
constexpr uint16_t FONT_LIST_RECORD_KIND = 1;
} // namespace

PictureFontList::PictureFontList(uint32_t recordId) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, FONT_LIST_RECORD_KIND);
    const WidgetRecord record(handle);
    for (int32_t i = 0, n = record.count(FontListFields::FONTS); i < n; ++i) {
        const int32_t font = record.script(FontListFields::FONTS, i);
        // A row without a font is skipped, so count() can be less than the number of rows.
        if (font != -1)
            fonts_.push_back(std::make_unique<PictureFont>(static_cast<uint32_t>(font)));
    }
}

PictureFont* PictureFontList::find(const char* name) const {
    if (name == nullptr || name[0] == 0)
        return nullptr;
    for (const auto& font : fonts_)
        if (std::strcmp(font->getName(), name) == 0)
            return font.get();
    return nullptr;
}

PictureFontList* PictureFontList::current() {
    return StageWorld::find(&StageWorld::fonts);
}

PictureFont* FindPictureFont(const char* name) {
    PictureFontList* list = PictureFontList::current();
    return list != nullptr ? list->find(name) : nullptr;
}
