// The question area of a game screen: a question with its numbered answers (one to four),
// an optional explanation and the category picture; or, in Competition, up to five
// questions as numbered lines to pick from, each with its picture. Clicking an answer or
// typing its number plays the right- or wrong-answer sound, marks it and posts
// EVENT_RIGHT_ANSWER_CLICKED or EVENT_WRONG_ANSWER_CLICKED with its index; picking a line posts
// EVENT_ITEM_PICKED. Every text can be read aloud on the stage's speech channel, by resting on it
// or on request. Its boxes are stacked as QuestionLayout says. Stage thread only; owns its
// boxes, mice and pictures.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "game/content/text/QuestionLayout.h"
#include "game/content/widgets/FocusableMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QuestionDisplayMolecule : public FocusableMolecule {
  public:
    static constexpr uint16_t KIND = QuestionLayout::KIND;
    static constexpr int16_t SLOTS = 5;
    static constexpr int16_t MAX_ANSWERS = 4;
    enum Mode : int32_t { NONE = 0, QUESTION = 1, QUESTION_SET = 2 };
    enum Event : int32_t { LINE_PICKED = 31, RIGHT_ANSWER = 32, WRONG_ANSWER = 33 };

    QuestionDisplayMolecule(MMBaseScene* scene, uint32_t recordId, int16_t layerBase);
    ~QuestionDisplayMolecule() override;

    bool handleKey(const MMStageKey& key) override;
    void setState(int32_t state) override;

    // Refused (false, nothing changes) for a question outside 1 to 4 answers or whose right
    // answer is not one of them.
    bool showQuestion(const DisplayedQuestion& question, const MMPictureReference& categoryPicture);
    // Up to five questions, each with its picture; lines that would end below the question
    // area are left out.
    void showQuestionSet(const std::vector<DisplayedText>& questions,
                         const std::vector<MMPictureReference>& pictures);
    void enableAnswers();
    void disableAnswers();
    void clearHighlights();
    void freezeAnswers();
    void markAnswer(int16_t index);
    // Each reads its text aloud when speech is wanted and the text has a sound, and posts
    // after once the reading ends (at once when there is no right answer or no explanation);
    // true when after is to come, false when the caller's own time must move the game on.
    bool revealRightAnswer(const EMEvent* after);
    bool showExplanation(const EMEvent* after);
    bool isReading() const;
    void stopReading();
    void readQuestionAloud();

    int32_t getMode() const { return mode_; }
    int16_t getCount() const { return count_; }
    uint32_t getFreezeTime() const { return freezeTime_; }
    TextBoxVisual* getQuestionBox() const { return question_.box.get(); }
    TextBoxVisual* getAnswerBox(int16_t i) const { return answers_[size_t(i)].box.get(); }
    TextBoxMouse* getAnswerMouse(int16_t i) const { return answers_[size_t(i)].mouse.get(); }
    TextBoxVisual* getExplanationBox() const { return explanation_.box.get(); }
    MMPictureVisual* getPicture(int16_t i) const { return pictures_[size_t(i)].get(); }

  private:
    struct Box {
        std::unique_ptr<TextBoxVisual> box;
        std::unique_ptr<TextBoxMouse> mouse;
    };
    // Back to its home rectangle with the text.
    static void reset(Box& box, const char* text, int32_t soundId);
    // Cut to its text extent with its top at y; returns its bottom.
    static int32_t stack(Box& box, int32_t y);
    // Its text extent's height.
    static int32_t height(const Box& box) { return box.box->getTextExtent().height(); }
    void addToEnclosure(MMVisual* visual);
    void post(const EMEvent* after);
    uint32_t now() const;

    QuestionLayout layout_;
    std::array<std::unique_ptr<MMPictureVisual>, SLOTS> pictures_;
    Box question_;
    int16_t count_ = 0;
    std::array<Box, SLOTS> answers_;
    int32_t mode_ = QUESTION;
    bool hasExplanation_ = false;
    bool explanationShown_ = false;
    Box explanation_;
    int32_t refusedSound_ = -1;
    int32_t pickSound_ = -1;
    int32_t rightSound_ = -1;
    int32_t wrongSound_ = -1;
    uint32_t freezeTime_ = 0;
};
