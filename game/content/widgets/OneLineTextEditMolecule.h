// A one-line edit field: a short text typed from the keyboard (the printable characters of
// the code page, up to a maximum length), shown with a picture font and scrolled to keep the
// caret in view, optionally masked (each character shown as one mask character), with a
// blinking caret and a focus frame while the field has the keyboard focus. Keys and clicks
// that cannot act (a full field, a character the code page lacks) play the refusal sound and
// blink the focus frame, so that a refusal shows with the sound off too; a character the code
// page lacks also shows the field's refusal line, if it has one, for a few seconds. Built
// from an edit record (kind 12). Stage thread only; owns its visuals, its mouse, its sound,
// its texts, the frame's blinking and the line's timer.
#pragma once

#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMMouseInterpreter.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/content/widgets/BoxVisual.h"
#include "game/content/widgets/FocusableMolecule.h"
#include "game/events/EMEvent.h"
#include "game/events/Timer.h"
#include "game/events/TimerCallback.h"

#include <memory>
#include <optional>
#include <string>

class MMScriptHandle;
class OneLineTextEditMolecule;
class PictureFont;
class PictureVisual;
class TextBoxVisual;

// The text cursor: shown while on, toggled every blink interval by its own thread, and
// shown at once after each move.
class CaretVisual : public MMPictureVisual, public MMLightweightThread {
  public:
    CaretVisual(const MMPictureReference& picture, int16_t layer, MMStage* stage,
                uint16_t blinkInterval);
    ~CaretVisual() override;
    void draw(MMSurface* surface) override;
    bool runBody() override;
    // Centres the picture on x, its top at y, and turns it on.
    void placeAt(int32_t x, int32_t y);
    bool isOn() const { return on_; }

  private:
    uint16_t blinkInterval_;
    bool on_ = true;
};

class OneLineTextEditVisual : public BoxVisual {
  public:
    OneLineTextEditVisual(const MMScriptHandle& record, OneLineTextEditMolecule* molecule,
                          CaretVisual* caret, int16_t layerBase);
    void draw(MMSurface* surface) override;

    // Where the caret stands before the character at the index (clamped to the text).
    UUPoint caretPoint(int16_t index) const;
    // The character boundary nearest to x; y plays no part.
    int16_t indexAtPoint(int32_t x, int32_t y) const;
    // Scrolls the text when the caret's neighbours leave the text area, places the caret.
    void updateCaret();
    const char* getDisplayText() const;
    const MMRect& getTextArea() const { return area_; }
    UUPoint getTextOrigin() const { return origin_; }
    PictureFont* getFont() const { return font_; }

  private:
    OneLineTextEditMolecule* molecule_;
    PictureFont* font_;
    CaretVisual* caret_;
    UUPoint origin_;
    UUPoint caretAt_;
    MMRect area_;
};

class OneLineTextEditMouse : public MMMouseInterpreter {
  public:
    OneLineTextEditMouse(MMStage* stage, OneLineTextEditMolecule* molecule);
    void mouseEntered() override;
    bool handleEvent(const MMStageEvent& event) override;
    void mouseLeft() override;

  private:
    OneLineTextEditMolecule* molecule_;
    bool pressed_ = false;
};

// Blinks the focus frame of a field that refused a key: off, on, off, on, then as the field
// wants it.
class RefusalBlink : public MMLightweightThread {
  public:
    static constexpr int32_t PHASE_MS = 100;
    static constexpr int32_t PHASES = 4;

    RefusalBlink(OneLineTextEditMolecule* field, MMVisual* frame);
    ~RefusalBlink() override;
    // From the first phase again.
    void blink();
    bool runBody() override;

  private:
    OneLineTextEditMolecule* field_;
    MMVisual* frame_;
    int32_t phase_ = PHASES;
};

class OneLineTextEditMolecule : public FocusableMolecule, public TimerCallback {
  public:
    static constexpr uint16_t KIND = 12;
    // How long the refusal line shows.
    static constexpr int32_t REFUSAL_LINE_MS = 3000;

    OneLineTextEditMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~OneLineTextEditMolecule() override;

    bool handleKey(const MMStageKey& key) override;
    void markActive() override;
    void markInactive() override;
    void setState(int32_t state) override;

    // Replaces the text, character by character (what does not fit is refused).
    void setText(const char* text);
    const char* getText() const { return text_.c_str(); }
    // The text as shown: the text, or one mask character per character.
    const char* getDisplayText();
    void insertCharacter(char character);
    void deleteCharacter(int16_t position);
    void refuse();
    // A character the code page lacks: refused, and the refusal line shown a while.
    void refuseUnheldCharacter();
    void clickAt(int32_t x, int32_t y);
    // The refusal line's time is over.
    void timerFired(uint32_t) override;

    int32_t getIdentifier() const { return identifier_; }
    int16_t getCaretPosition() const { return caret_; }
    int16_t getMaximumLength() const { return maximumLength_; }
    OneLineTextEditVisual* getTextVisual() const { return textVisual_.get(); }
    CaretVisual* getCaret() const { return caretVisual_.get(); }
    PictureVisual* getFocusFrame() const { return focusFrame_.get(); }
    const MMArcadeSoundChannel* getRefusalSound() const { return refusal_.get(); }
    // Null when the record gives none.
    TextBoxVisual* getRefusalLine() const { return refusalLine_.get(); }

  private:
    int16_t length() const { return static_cast<int16_t>(text_.size()); }
    void moveCaret(int16_t position);
    void hideRefusalLine();

    int32_t identifier_;
    std::string text_;
    std::optional<std::string> masked_;
    int16_t maximumLength_;
    int16_t caret_ = 0;
    std::unique_ptr<CaretVisual> caretVisual_;
    std::unique_ptr<OneLineTextEditVisual> textVisual_;
    std::unique_ptr<PictureVisual> focusFrame_;
    std::unique_ptr<RefusalBlink> refusalBlink_;
    std::unique_ptr<PictureVisual> background_;
    std::unique_ptr<TextBoxVisual> refusalLine_;
    std::unique_ptr<Timer> refusalLineTimer_;
    std::unique_ptr<OneLineTextEditMouse> mouse_;
    std::optional<EMEvent> clickEvent_;
    std::unique_ptr<MMArcadeSoundChannel> refusal_;
    char maskCharacter_ = 0;
};
