/*
 * Runs a panel that switches between a closed and an open look, with ten text boxes laid over it.
 * The mouse interpreter opens it from track and closes it from endTracking; open and close change
 * the state of the lines, the picture, the position and the sound together. No open flag is kept:
 * isOpen compares the picture on the panel with the open one. showHighScores ranks the users it is
 * given and writes one of them to each line.
 */
#include "game/content/widgets/TextPopUpMolecule.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"

#include <cstdio>

namespace {

constexpr int32_t HOT_SPOT_CURSOR = 4;

// A record without the field gives a null channel, which play() and the destructor both pass over.
std::unique_ptr<MMArcadeSoundChannel> sound(MMStage* stage, const WidgetRecord& record,
                                            uint16_t field) {
    if (!record.has(field))
        return nullptr;
    return std::make_unique<MMArcadeSoundChannel>(*stage->getSoundManager(),
                                                  MMSoundReference(record.i32(field)));
}

void play(MMArcadeSoundChannel* channel) {
    if (channel == nullptr)
        return;
    channel->stop();
    channel->play(false);
}

} // namespace

TextPopUpMouse::TextPopUpMouse(MMStage* stage, TextPopUpMolecule* molecule)
    : MMModalInterpreter(stage), molecule_(molecule) {}

void TextPopUpMouse::mouseEntered() {
    setCursor(getStage()->getCursor(HOT_SPOT_CURSOR));
}

void TextPopUpMouse::mouseLeft() {
    setCursor(getStage()->getCursor(MMStage::CURSOR_DEFAULT));
    MMModalInterpreter::mouseLeft();
}

bool TextPopUpMouse::track(const MMStageEvent& event) {
    // track may be called repeatedly during one hold; the test keeps open() from replaying the
    // sound each time. The point is checked after opening, so it is measured against the panel in
    // its open position.
    if (!molecule_->isOpen())
        molecule_->open();
    return molecule_->getPanel()->containsPoint(event.x, event.y);
}

void TextPopUpMouse::endTracking() {
    molecule_->close();
}

TextPopUpMolecule::TextPopUpMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase)
    : MMMolecule(scene) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, KIND);
    const WidgetRecord record(handle);
    MMScriptHandle closedLook, openLook;
    closedLook.openWithKind(static_cast<uint32_t>(record.script(PopUpFields::CLOSED_LOOK)),
                            PictureVisual::KIND);
    openLook.openWithKind(static_cast<uint32_t>(record.script(PopUpFields::OPEN_LOOK)),
                          PictureVisual::KIND);
    closedPicture_ = MMPictureReference(WidgetRecord(closedLook).i32(PictureFields::PICTURE, -1));
    openPicture_ = MMPictureReference(WidgetRecord(openLook).i32(PictureFields::PICTURE, -1));
    closedAt_ = WidgetRecord(closedLook).point(PictureFields::POINT);
    openAt_ = WidgetRecord(openLook).point(PictureFields::POINT);
    // The panel is built from the closed look, so it starts out closed without a call to close()
    // and without its sound.
    panel_ = std::make_unique<PictureVisual>(closedLook, layerBase);
    getTopEnclosure()->addVisual(panel_.get());
    PictureFont* font = FindPictureFont(record.text(PopUpFields::FONT));
    const MMRect area = record.rect(PopUpFields::TEXT_RECT);
    // Whole-number division gives all lines the same height and leaves any remainder unused at the
    // bottom: an area 125 high gives ten lines of 12 and 5 spare.
    const int32_t step = area.height() / LINES;
    for (int32_t i = 0; i < LINES; ++i) {
        lines_[size_t(i)] = std::make_unique<TextBoxVisual>(
            MMRect(area.left, area.top + i * step, area.right, area.top + (i + 1) * step),
            static_cast<int16_t>(panel_->getLayer() + 1), "", font, nullptr, nullptr,
            TextBoxVisual::LEFT, nullptr);
        getTopEnclosure()->addVisual(lines_[size_t(i)].get());
    }
    openSound_ = sound(getStage(), record, 1);
    closeSound_ = sound(getStage(), record, 2);
    mouse_ = std::make_unique<TextPopUpMouse>(getStage(), this);
    panel_->setMouseInterpreter(mouse_.get());
}

TextPopUpMolecule::~TextPopUpMolecule() {
    // The enclosure has plain pointers to the lines and the panel, so all are withdrawn before the
    // members free them.
    for (auto& line : lines_)
        getTopEnclosure()->removeVisual(line.get());
    getTopEnclosure()->removeVisual(panel_.get());
    for (MMArcadeSoundChannel* channel : {openSound_.get(), closeSound_.get()})
        if (channel != nullptr)
            channel->stop();
    mouse_->releaseCapture();
}

bool TextPopUpMolecule::isOpen() const {
    const MMPictureReference& shown = panel_->getPicture();
    // The collection and the index must both match, and an empty picture never counts as open.
    return !shown.isEmpty() && shown.collection() == openPicture_.collection() &&
           shown.index() == openPicture_.index();
}

void TextPopUpMolecule::open() {
    for (auto& line : lines_)
        line->setState(1);
    panel_->setPicture(openPicture_);
    panel_->moveTo(openAt_);
    play(openSound_.get());
}

void TextPopUpMolecule::close() {
    for (auto& line : lines_)
        line->setState(0);
    panel_->setPicture(closedPicture_);
    panel_->moveTo(closedAt_);
    play(closeSound_.get());
}

void TextPopUpMolecule::showHighScores(const std::vector<HighScore>& users) {
    // Holds pointers into users, which stay valid because the list is not changed during the call.
    // Unfilled places are null and always lie after the filled ones.
    std::array<const HighScore*, LINES> places{};
    for (const HighScore& user : users) {
        int32_t j = 0;
        // Stops at the first place that is free or whose score is not higher, which puts a later
        // equal score in front. Scores 30, 50, 30 in list order end as 50, the second 30, the
        // first 30.
        while (j < LINES && places[size_t(j)] != nullptr && places[size_t(j)]->score > user.score)
            ++j;
        if (j == LINES)
            continue;
        // Shifts from the end upwards so that no pointer is overwritten before it is copied; when
        // the table is full, the last place drops out.
        for (int32_t k = LINES - 1; k > j; --k)
            places[size_t(k)] = places[size_t(k - 1)];
        places[size_t(j)] = &user;
    }
    for (int32_t i = 0; i < LINES; ++i) {
        std::string text;
        if (const HighScore* place = places[size_t(i)]) {
            char buffer[512];
            // snprintf cuts a long name so that the line fits the buffer with its end mark.
            std::snprintf(buffer, sizeof buffer, "%d %s\n", place->score, place->name.c_str());
            text = buffer;
        }
        // An unfilled place passes an empty string, which clears what an earlier table left in
        // that line.
        lines_[size_t(i)]->setText(text.c_str());
    }
    // setState may have given the lines another state while the panel was closed; close() puts
    // them back to 0. It also plays the close sound.
    if (!isOpen())
        close();
}

void TextPopUpMolecule::setState(int32_t state) {
    for (auto& line : lines_)
        line->setState(state);
    panel_->setState(state);
    MMMolecule::setState(state);
}
