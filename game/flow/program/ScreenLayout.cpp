#include "game/flow/program/ScreenLayout.h"

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"

#include <new>

bool isStageDisplayOpen() {
    TheApplication* application = TheApplication::get();
    Stage* stage = application != nullptr ? application->getStage() : nullptr;
    return stage != nullptr && stage->getTopEnclosure() != nullptr &&
           stage->getOffscreenSurface() != nullptr;
}

ScreenLayout::ScreenLayout(MMBaseScene* scene, uint32_t layoutScriptId) {
    MMScriptHandle script(layoutScriptId);
    if (!script.hasData())
        return;
    if (const int32_t row = script.findField(LAYER_BASE, 0, 0); row >= 0)
        layerBase_ = script.getI32(row, 2);
    for (int32_t n = 0;; ++n) {
        const int32_t row = script.findField(PICTURE, 0, n);
        if (row < 0)
            break;
        pictures_.push_back(
            createPicture(scene, static_cast<uint32_t>(script.getScriptRef(row, 2)), layerBase_));
    }
}

ScreenLayout::~ScreenLayout() = default;

void ScreenLayout::destroyMolecules() {
    if (isStageDisplayOpen()) {
        for (MMVisualMolecule* picture : pictures_) {
            if (picture != nullptr) {
                picture->deactivate();
                delete picture;
            }
        }
    }
    pictures_.clear();
}

MMVisualMolecule* ScreenLayout::getPicture(int32_t index) const {
    return index >= 0 && index < getPictureCount() ? pictures_[index] : nullptr;
}

MMVisualMolecule* ScreenLayout::createPicture(MMBaseScene* scene, uint32_t pictureScriptId,
                                              int32_t layerBase) {
    MMScriptHandle record(pictureScriptId);
    if (!record.hasData() || record.findField(0, 0, 0) < 0 || record.findField(1, 0, 0) < 0)
        return nullptr;
    UUPoint position;
    record.getFieldPoint(position, 1, 0, 0);
    const int32_t layer =
        layerBase + (record.findField(2, 0, 0) >= 0 ? record.getFieldInt(2, 0, 0) : 0);
    auto* visual = new (std::nothrow)
        MMPictureVisual(position, MMPictureReference(record.getFieldInt(0, 0, 0)), layer);
    if (visual == nullptr)
        return nullptr;
    auto* molecule = new (std::nothrow) MMVisualMolecule(scene, visual);
    if (molecule == nullptr)
        delete visual;
    return molecule;
}
