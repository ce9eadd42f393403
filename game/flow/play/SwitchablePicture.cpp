/*
 * Builds one picture molecule from a record and gathers the picture ids it can show, which
 * showPicture then swaps into the molecule's visual by index. Without record data there is no
 * molecule and the list stays empty, so showPicture does nothing.
 */
#include "game/flow/play/SwitchablePicture.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/records/RecordFields.h"

SwitchablePicture::SwitchablePicture(MMBaseScene* scene, uint32_t recordId) {
    MMScriptHandle record(recordId);
    if (!record.hasData())
        return;
    if (const int32_t row = record.findField(SwitchablePictureFields::PICTURE_RECORD, 0, 0);
        row >= 0)
        molecule_.reset(ScreenLayout::createPicture(
            scene, static_cast<uint32_t>(record.getScriptRef(row, 2)), 0));
    // Added before the field's rows, so that the picture shown at first is index 0.
    if (MMPictureVisual* visual = getVisual())
        pictures_.push_back(visual->getPicture().getId());
    // Asks for occurrence 0, 1, 2 and so on until the row is negative.
    for (int32_t i = 0, row; (row = record.findField(SwitchablePictureFields::PICTURES, 0, i)) >= 0;
         ++i)
        pictures_.push_back(record.getI32(row, 2));
}

SwitchablePicture::~SwitchablePicture() {
    // Runs while the molecule still exists; the unique_ptr deletes it after this body.
    if (molecule_)
        molecule_->deactivate();
}

void SwitchablePicture::showPicture(int32_t index) {
    MMPictureVisual* visual = getVisual();
    if (visual != nullptr && index >= 0 && index < getCount())
        visual->setPicture(MMPictureReference(pictures_[size_t(index)]));
}

MMPictureVisual* SwitchablePicture::getVisual() const {
    return molecule_ ? static_cast<MMPictureVisual*>(molecule_->getVisual()) : nullptr;
}
