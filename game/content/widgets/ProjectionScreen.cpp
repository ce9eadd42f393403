/*
 * Lowers a screen by animation and shows pictures and a caption on it once it is down. The class
 * steers by pauses: playSegment stores an event and starts a label, and animationPaused later
 * posts that event and moves state_ on. The pictures live in scene molecules, while sets_ keeps
 * parallel lists of their images, so switching sets swaps images without rebuilding anything.
 */
#include "game/content/widgets/ProjectionScreen.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventQueue.h"
#include "game/records/RecordFields.h"

namespace {

constexpr int32_t RESOURCE_MODE = 1;
using F = ProjectionScreenFields;

} // namespace

ProjectionScreen::ProjectionScreen(MMBaseScene* scene, uint32_t screenScriptId) {
    MMScriptHandle record;
    record.openWithKind(screenScriptId, KIND);
    animation_ = new PauseNotifyAnimation(
        scene, static_cast<uint32_t>(record.getFieldResource(F::ANIMATION, 0, 0)), this,
        RESOURCE_MODE);
    animation_->changeLayer(LAYER_SHIFT);
    lowerLabel_ = static_cast<int16_t>(record.getFieldU16(F::LOWER_LABEL, 0, 0));
    raiseLabel_ = static_cast<int16_t>(record.getFieldU16(F::RAISE_LABEL, 0, 0));
    // The row of pictures ends at the first index n the record lacks.
    for (int32_t n = 0;; ++n) {
        const int32_t row = record.findField(F::PICTURES, 0, n);
        if (row < 0)
            break;
        MMScriptHandle pictureRecord;
        pictureRecord.openWithKind(static_cast<uint32_t>(record.getScriptRef(row, 2)),
                                   PictureVisual::KIND);
        auto* visual = new PictureVisual(pictureRecord, 0);
        auto* molecule = new MMVisualMolecule(scene, visual);
        molecule->changeState(0);
        pictures_.push_back(molecule);
        sets_[0].push_back(visual->getPicture());
        for (uint16_t set = 1; set < SETS; ++set) {
            const int32_t alternative = record.findField(F::PICTURES + set, 0, n);
            // A missing alternative is filled with the picture's own image, so that the vectors in
            // sets_ keep the length of pictures_ and one index serves them all. Set 2, for
            // instance, reads the list F::PICTURES + 2.
            sets_[set].push_back(alternative >= 0
                                     ? MMPictureReference(record.getI32(alternative, 2))
                                     : visual->getPicture());
        }
    }
    if (const int32_t caption = record.findField(F::CAPTION, 0, 0); caption >= 0) {
        MMScriptHandle box;
        box.openWithKind(static_cast<uint32_t>(record.getScriptRef(caption, 2)),
                         TextBoxVisual::KIND);
        caption_ = new MMVisualMolecule(scene, new TextBoxVisual(box, 0));
        caption_->changeState(0);
    }
    animation_->play(1);
    state_ = STARTING;
}

ProjectionScreen::~ProjectionScreen() = default;

void ProjectionScreen::lower(const EMEvent& done) {
    playSegment(&done, lowerLabel_);
    state_ = LOWERING;
}

// Clearing pending_ first means a new segment discards an event not yet posted.
void ProjectionScreen::playSegment(const EMEvent* event, int16_t label) {
    pending_.reset();
    if (event != nullptr)
        pending_ = *event;
    animation_->play(label);
}

void ProjectionScreen::animationPaused(PauseNotifyAnimation*) {
    // Emptied after posting, so a further pause does not post the event again.
    if (pending_.has_value()) {
        EMEventQueue::postToCurrent(*pending_);
        pending_.reset();
    }
    if (state_ == STARTING) {
        state_ = UP;
        return;
    }
    state_ = DOWN;
    showPictures();
}

// pending_ goes first so that a pause during play or stop posts nothing; state and pictures are
// set last so that they hold whatever such a pause did.
void ProjectionScreen::reset() {
    pending_.reset();
    animation_->play(1);
    animation_->stop();
    state_ = UP;
    hidePictures();
}

void ProjectionScreen::selectPictureSet(int16_t set) {
    if (set < 0 || set >= SETS)
        return;
    // The cast relies on the constructor, which gives these molecules a PictureVisual each. Hidden
    // pictures are switched too, as their state is not touched.
    for (size_t i = 0; i < pictures_.size(); ++i)
        static_cast<PictureVisual*>(pictures_[i]->getVisual())->setPicture(sets_[size_t(set)][i]);
}

void ProjectionScreen::setCaption(const char* text) {
    if (caption_ != nullptr)
        static_cast<TextBoxVisual*>(caption_->getVisual())->setText(text);
}

void ProjectionScreen::showPictures() {
    for (MMVisualMolecule* picture : pictures_)
        picture->changeState(1);
    if (caption_ != nullptr)
        caption_->changeState(1);
}

void ProjectionScreen::hidePictures() {
    for (MMVisualMolecule* picture : pictures_)
        picture->changeState(0);
    if (caption_ != nullptr)
        caption_->changeState(0);
}
