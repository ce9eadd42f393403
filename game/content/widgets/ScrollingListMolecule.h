// A list of rows shown in a fixed number of slots, downwards or side by side, with a next
// and a previous arrow that scroll it by one row (repeating while held). A row is a text
// (drawn with the list's fonts on an optional plate picture) or a picture with an optional
// progress gauge. Clicking a row selects it and posts the list's event with the row's value;
// a row held down chooses again only at the arrows' repeat interval. Built from a list record
// (kind 14). Stage thread only; owns its arrows and rows.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMMolecule.h"
#include "framework/mm/stage/MMMouseInterpreter.h"
#include "game/content/widgets/BoxVisual.h"
#include "game/content/widgets/ButtonHelp.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/content/widgets/ClickCallback.h"
#include "game/content/widgets/RadioButtonGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PictureFont;

// Where a list of packs reads each pack's progress for a user.
class PackProgressSource {
  public:
    virtual ~PackProgressSource() = default;
    // The seen and total counts of the pack; false when the user has no record of it.
    virtual bool seenCount(uint32_t packId, int32_t& done, int32_t& total) const = 0;
};

class ScrollingListVisual : public BoxVisual {
  public:
    // A text row.
    ScrollingListVisual(int16_t layer, MMRect box, const char* text, PictureFont* normalFont,
                        PictureFont* selectedFont, const MMPictureReference& plate,
                        const MMPictureReference& selectedPlate);
    // A picture row with a gauge of picture 3 in the progress rectangle (relative to the
    // picture's origin).
    ScrollingListVisual(int16_t layer, MMRect box, const MMPictureReference& picture1,
                        const MMPictureReference& picture2, const MMPictureReference& picture3,
                        const MMRect& progressRect);
    void draw(MMSurface* surface) override;
    // Keeps the box's size, moves its top-left to the point.
    void placeAt(UUPoint point);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const char* getText() const { return text_ ? text_->c_str() : nullptr; }
    void setProgress(int32_t done, int32_t total) {
        done_ = done;
        total_ = total;
    }

  private:
    void drawText(MMSurface* surface, UUPoint topLeft);
    void drawPictureRow(MMSurface* surface, UUPoint topLeft);

    bool selected_ = false;
    std::optional<std::string> text_;
    PictureFont* normalFont_ = nullptr;
    PictureFont* selectedFont_ = nullptr;
    MMPictureReference picture1_, picture2_, picture3_;
    MMRect progressRect_;
    int32_t done_ = 0;
    int32_t total_ = 1;
    UUPoint contentNormal_, contentSelected_, plateNormal_, plateSelected_;
};

class ScrollingListMouse : public MMMouseInterpreter {
  public:
    ScrollingListMouse(MMStage* stage, int32_t value, ClickCallback* callback, int32_t clickSound,
                       int32_t helpSound, uint16_t helpDelaySeconds, int32_t repeatDelay,
                       int32_t repeatInterval);
    ~ScrollingListMouse() override;
    void mouseEntered() override;
    bool handleEvent(const MMStageEvent& event) override;
    void mouseLeft() override;
    int32_t getValue() const { return value_; }

  private:
    std::unique_ptr<MMArcadeSoundChannel> clickSound_;
    ClickCallback* callback_;
    int32_t value_;
    std::unique_ptr<ButtonHelp> help_;
    int32_t repeatDelay_;
    int32_t repeatInterval_;
    uint32_t nextRepeat_ = 0;
};

class ScrollingListMolecule : public MMMolecule, public ClickCallback {
  public:
    static constexpr uint16_t KIND = 14;
    static constexpr int32_t NEXT = -2;
    static constexpr int32_t PREVIOUS = -1;

    ScrollingListMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~ScrollingListMolecule() override;
    void setState(int32_t state) override;
    void clicked(int32_t value) override;

    void addTextRow(const char* text, int32_t value);
    void addPictureRow(const MMPictureReference& picture1, const MMPictureReference& picture2,
                       int32_t value, const MMPictureReference& picture3,
                       const MMRect& progressRect);
    void removeAllRows();
    void selectRow(int16_t row);
    void selectValue(int32_t value);
    // -1 while no row is selected.
    int32_t getSelectedValue() const;
    // Null while no text row is selected.
    const char* getSelectedText() const;
    // -1 when the window starts outside the rows.
    int16_t getFirstVisibleRow() const;
    void showPackProgress(const PackProgressSource* user);
    void scrollBy(int16_t rows);

    int16_t getEventCode() const { return eventCode_; }
    int16_t rowCount() const { return static_cast<int16_t>(rows_.size()); }
    // Null for a row outside the list.
    ScrollingListVisual* getRowVisual(int16_t row) const;
    ScrollingListMouse* getRowMouse(int16_t row) const;
    ButtonVisual* getArrow(int32_t index) const { return arrows_[size_t(index)].visual.get(); }

  private:
    struct Arrow {
        std::unique_ptr<ButtonVisual> visual;
        std::unique_ptr<ListBoxButtonMouse> mouse;
    };
    struct Row {
        std::unique_ptr<ScrollingListVisual> visual;
        std::unique_ptr<ScrollingListMouse> mouse;
    };
    void addRow(std::unique_ptr<ScrollingListVisual> visual, int32_t value);
    int16_t rowOf(int32_t value) const;
    bool isRow(int32_t row) const { return row >= 0 && row < rowCount(); }

    Arrow arrows_[2];
    std::vector<Row> rows_;
    int16_t firstVisible_ = -1;
    int16_t selected_ = -1;
    MMRect rowRect_;
    UUPoint step_;
    int16_t visibleRows_ = 0;
    int32_t clickSound_ = -1;
    int32_t helpSound_ = -1;
    uint16_t helpDelay_ = 0;
    int16_t eventCode_ = 0;
    int16_t rowLayer_ = 0;
    PictureFont* normalFont_ = nullptr;
    PictureFont* selectedFont_ = nullptr;
    MMPictureReference plate_, selectedPlate_;
    UUPoint repeat_;
};
