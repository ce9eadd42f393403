/*
 * Shows either one question with numbered answers, a category picture and an optional explanation,
 * or a list of numbered lines, each with a picture. Both kinds share the boxes in answers_ and the
 * pictures; mode_ and count_ say what is in use, and setState derives visibility from them. A show
 * call stops any reading, fills and stacks the boxes and leaves them unclickable until
 * enableAnswers; a number key or markAnswer then freezes them. The mice hold the click events,
 * sounds and speech, so reading aloud goes through them.
 */
#include "game/content/widgets/QuestionDisplayMolecule.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMBaseScene.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/text/PictureFont.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/text/WidgetRecord.h"
#include "game/content/widgets/WidgetServices.h"
#include "game/events/EMEventQueue.h"

QuestionDisplayMolecule::QuestionDisplayMolecule(MMBaseScene* scene, uint32_t recordId,
                                                 int16_t layerBase)
    : FocusableMolecule(scene), layout_(recordId, PictureFontList::current()), freezeTime_(now()) {
    MMScriptHandle handle;
    handle.openWithKind(recordId, KIND);
    using F = QuestionDisplayFields;
    const WidgetRecord record(handle);
    const auto layer = static_cast<int16_t>(layerBase + record.i32(F::LAYER));
    const UUPoint picturesAt = record.point(F::PICTURES_POINT);
    const MMRect area = layout_.area();
    const int32_t readDelay = record.u16(F::READ_DELAY);
    const int32_t lookTime = record.u16(F::LOOK_TIME);
    rightSound_ = record.i32(F::RIGHT_SOUND, -1);
    wrongSound_ = record.i32(F::WRONG_SOUND, -1);
    pickSound_ = record.i32(F::PICK_SOUND, -1);
    refusedSound_ = record.i32(F::REFUSED_SOUND, -1);
    const QuestionLayout::Fonts& fonts = layout_.fonts();
    MMStage* stage = getStage();
    MMGenericSoundChannel* speech = SpeechChannel();

    question_.box =
        std::make_unique<TextBoxVisual>(area, layer, "-", fonts.question, nullptr,
                                        fonts.questionReading, TextBoxVisual::LEFT, nullptr);
    question_.mouse = std::make_unique<TextBoxMouse>(stage, nullptr, -1, -1, readDelay, lookTime,
                                                     speech, question_.box.get(), this);
    // Question and explanation can be read aloud but not chosen, hence the null event here.
    question_.mouse->setClickable(false);
    addToEnclosure(question_.box.get());
    const EMEvent none{};
    for (Box& answer : answers_) {
        answer.box = std::make_unique<TextBoxVisual>(
            layout_.answerBox(), layer, "-", fonts.answer, fonts.answerChosen, fonts.answerReading,
            TextBoxVisual::HANGING, layout_.indentSample().c_str());
        answer.mouse = std::make_unique<TextBoxMouse>(stage, &none, refusedSound_, -1, readDelay,
                                                      lookTime, speech, answer.box.get(), this);
        answer.box->setMouseInterpreter(answer.mouse.get());
        addToEnclosure(answer.box.get());
    }
    for (auto& picture : pictures_) {
        picture = std::make_unique<MMPictureVisual>(picturesAt, layer);
        addToEnclosure(picture.get());
    }
    explanation_.box =
        std::make_unique<TextBoxVisual>(area, layer, "-", fonts.explanation, nullptr,
                                        fonts.explanationReading, TextBoxVisual::LEFT, nullptr);
    explanation_.mouse = std::make_unique<TextBoxMouse>(stage, nullptr, -1, -1, readDelay,
                                                        record.u16(F::EXPLANATION_LOOK_TIME),
                                                        speech, explanation_.box.get(), this);
    explanation_.mouse->setClickable(false);
    addToEnclosure(explanation_.box.get());
    question_.box->setMouseInterpreter(question_.mouse.get());
    explanation_.box->setMouseInterpreter(explanation_.mouse.get());
}

// The enclosure was given raw pointers, so the visuals are taken out here before their unique_ptr
// members free them; mouse captures are released before the mice go.
QuestionDisplayMolecule::~QuestionDisplayMolecule() {
    MMTopEnclosure* enclosure = getTopEnclosure();
    auto remove = [&](Box& box) {
        box.mouse->releaseCapture();
        box.mouse.reset();
        enclosure->removeVisual(box.box.get());
    };
    remove(question_);
    for (Box& answer : answers_)
        remove(answer);
    remove(explanation_);
    for (auto& picture : pictures_)
        enclosure->removeVisual(picture.get());
}

uint32_t QuestionDisplayMolecule::now() const {
    return getStage()->now();
}

void QuestionDisplayMolecule::addToEnclosure(MMVisual* visual) {
    getTopEnclosure()->addVisual(visual);
}

// Back to the home rectangle first, because an earlier stack call may have shrunk the box to its
// former text.
void QuestionDisplayMolecule::reset(Box& box, const char* text, int32_t soundId) {
    box.box->setRectangle(box.box->getHomeRect());
    box.box->setText(text);
    box.mouse->setSpeechId(soundId);
}

// Shrinks the box to its text and places it at y, keeping the text's left and right. A text 40
// high at y 100 fills 100 to 140 and returns 140, where the next item may begin.
int32_t QuestionDisplayMolecule::stack(Box& box, int32_t y) {
    const MMRect extent = box.box->getTextExtent();
    box.box->setRectangle({extent.left, y, extent.right, y + extent.height()});
    return y + extent.height();
}

bool QuestionDisplayMolecule::showQuestion(const DisplayedQuestion& question,
                                           const MMPictureReference& categoryPicture) {
    const auto answers = static_cast<int16_t>(question.answers.size());
    // A rejected question returns before anything changes, so what was shown stays.
    if (answers < 1 || answers > MAX_ANSWERS || question.rightAnswer < 0 ||
        question.rightAnswer >= answers)
        return false;
    // Must come before mode_ and hasExplanation_ change, as stopReading uses their old values to
    // pick the mice to stop.
    stopReading();
    mode_ = QUESTION;
    reset(question_, question.question.text.c_str(), question.question.soundId);
    count_ = answers;
    for (int16_t i = 0; i < count_; ++i) {
        Box& answer = answers_[size_t(i)];
        const bool right = i == question.rightAnswer;
        reset(answer, QuestionLayout::numbered(i + 1, question.answers[size_t(i)].text).c_str(),
              question.answers[size_t(i)].soundId);
        // The type of the click event also records which answer is right; revealRightAnswer
        // searches for it later.
        const EMEvent click{right ? RIGHT_ANSWER : WRONG_ANSWER, i, 0, 0};
        answer.mouse->setClickEvent(&click);
        answer.mouse->setClickable(false);
        answer.mouse->setClickSound(right ? rightSound_ : wrongSound_, getStage());
    }
    hasExplanation_ = question.explanation.has_value();
    if (hasExplanation_)
        reset(explanation_, question.explanation->text.c_str(), question.explanation->soundId);
    // Heights are measured after the texts are set and before a box is moved, since the layout
    // needs them together to work out the tops.
    std::vector<int32_t> answerHeights;
    for (int16_t i = 0; i < count_; ++i)
        answerHeights.push_back(height(answers_[size_t(i)]));
    const QuestionLayout::Stack tops = layout_.stack(
        height(question_), answerHeights,
        hasExplanation_ ? std::optional<int32_t>(height(explanation_)) : std::nullopt);
    stack(question_, tops.question);
    for (int16_t i = 0; i < count_; ++i)
        stack(answers_[size_t(i)], tops.answers[size_t(i)]);
    if (hasExplanation_)
        stack(explanation_, tops.explanation);
    pictures_[0]->setPicture(categoryPicture);
    pictures_[0]->setMouseInterpreter(question_.mouse.get());
    // Cleared before setState, which would otherwise show the new explanation at once if the
    // previous question had revealed its own.
    explanationShown_ = false;
    setState(1);
    clearHighlights();
    return true;
}

void QuestionDisplayMolecule::showQuestionSet(const std::vector<DisplayedText>& questions,
                                              const std::vector<MMPictureReference>& pictures) {
    stopReading();
    mode_ = QUESTION_SET;
    // The shortest of questions, pictures and slots decides; surplus entries are left out.
    count_ =
        static_cast<int16_t>(std::min<size_t>({questions.size(), pictures.size(), size_t(SLOTS)}));
    for (int16_t i = 0; i < count_; ++i) {
        Box& line = answers_[size_t(i)];
        reset(line, QuestionLayout::numbered(i + 1, questions[size_t(i)].text).c_str(),
              questions[size_t(i)].soundId);
        const EMEvent click{LINE_PICKED, i, 0, 0};
        line.mouse->setClickEvent(&click);
        line.mouse->setClickable(false);
        line.mouse->setClickSound(pickSound_, getStage());
    }
    question_.box->setRectangle(question_.box->getHomeRect());
    // Lines are stacked until one no longer fits. With top 100, limit 200, gap 10, texts 30 high
    // and pictures 45 high, the first ends at 145, the second runs from 155 to 200 and stays, and
    // the third would reach 255, so count_ becomes 2.
    const int32_t limit = question_.box->getHomeRect().bottom;
    int32_t y = question_.box->getHomeRect().top;
    for (int16_t i = 0; i < count_; ++i) {
        Box& line = answers_[size_t(i)];
        const int32_t textBottom = stack(line, y);
        MMPictureVisual& picture = *pictures_[size_t(i)];
        picture.setPicture(pictures[size_t(i)]);
        picture.moveTo({picture.getPosition().x, y});
        picture.setMouseInterpreter(line.mouse.get());
        const int32_t pictureHeight = PictureSize(pictures[size_t(i)]).y;
        // The taller of text and picture sets the line's bottom.
        y = textBottom - y > pictureHeight ? textBottom : y + pictureHeight;
        if (y > limit) {
            // The line that did not fit is already filled but stays hidden, since setState gives
            // slots from count_ on state 0.
            count_ = i;
            break;
        }
        y += layout_.answerGap();
    }
    hasExplanation_ = false;
    explanationShown_ = false;
    setState(1);
    clearHighlights();
}

void QuestionDisplayMolecule::enableAnswers() {
    for (int16_t i = 0; i < count_; ++i)
        answers_[size_t(i)].mouse->setClickable(true);
    clearHighlights();
}

void QuestionDisplayMolecule::disableAnswers() {
    for (int16_t i = 0; i < count_; ++i)
        answers_[size_t(i)].mouse->setClickable(false);
}

void QuestionDisplayMolecule::clearHighlights() {
    if (mode_ == QUESTION)
        question_.box->setPressedLook(false);
    for (int16_t i = 0; i < count_; ++i)
        answers_[size_t(i)].box->setPressedLook(false);
    explanation_.box->setPressedLook(false);
}

void QuestionDisplayMolecule::freezeAnswers() {
    disableAnswers();
    stopReading();
    freezeTime_ = now();
}

void QuestionDisplayMolecule::markAnswer(int16_t index) {
    if (index < 0 || index >= count_)
        return;
    answers_[size_t(index)].mouse->markPressed();
    freezeAnswers();
}

void QuestionDisplayMolecule::post(const EMEvent* after) {
    if (after != nullptr)
        EMEventQueue::postToCurrent(*after);
}

// The result says who takes care of the event. True: it was posted at once, as no right answer is
// shown, or handed to the reading. False: the answer was merely marked as pressed and the event
// neither posted nor passed on, so the caller still has to act on it.
bool QuestionDisplayMolecule::revealRightAnswer(const EMEvent* after) {
    freezeTime_ = now();
    TextBoxMouse* right = nullptr;
    for (int16_t i = 0; mode_ == QUESTION && i < count_ && right == nullptr; ++i) {
        const auto& click = answers_[size_t(i)].mouse->getClickEvent();
        if (click && click->type == RIGHT_ANSWER)
            right = answers_[size_t(i)].mouse.get();
    }
    if (right == nullptr) {
        post(after);
        return true;
    }
    if (IsSpeechWanted() && right->canReadAloud()) {
        right->readAloud(after);
        return true;
    }
    right->markPressed();
    return false;
}

// Returns as revealRightAnswer does: false means the event has not been used.
bool QuestionDisplayMolecule::showExplanation(const EMEvent* after) {
    if (!hasExplanation_) {
        post(after);
        return true;
    }
    // Set before setState, which reads it. The display may be at state 1 already; the call still
    // matters because setState updates the visuals before it compares states.
    explanationShown_ = true;
    setState(1);
    if (IsSpeechWanted() && explanation_.mouse->canReadAloud()) {
        explanation_.mouse->readAloud(after);
        return true;
    }
    explanation_.mouse->markPressed();
    return false;
}

bool QuestionDisplayMolecule::isReading() const {
    if (mode_ == NONE)
        return false;
    for (int16_t i = 0; i < count_; ++i)
        if (answers_[size_t(i)].mouse->isReading())
            return true;
    return mode_ == QUESTION &&
           (question_.mouse->isReading() || (hasExplanation_ && explanation_.mouse->isReading()));
}

void QuestionDisplayMolecule::stopReading() {
    if (mode_ == NONE)
        return;
    if (mode_ == QUESTION) {
        question_.mouse->stopReading();
        if (hasExplanation_)
            explanation_.mouse->stopReading();
    }
    // Goes over the whole array rather than count_, so a slot no longer in use is silenced too.
    for (Box& answer : answers_)
        answer.mouse->stopReading();
}

void QuestionDisplayMolecule::readQuestionAloud() {
    if (mode_ == QUESTION && question_.mouse->canReadAloud())
        question_.mouse->readAloud(nullptr);
}

// Works out visibility afresh from mode_, count_ and the explanation flags. In QUESTION mode
// picture 0 alone can show, as the category picture; in a set, picture i goes with line i. The
// base class is told just of a real change.
void QuestionDisplayMolecule::setState(int32_t state) {
    if (state == 0)
        stopReading();
    question_.box->setState(mode_ == QUESTION ? state : 0);
    for (int16_t i = 0; i < SLOTS; ++i) {
        const bool used = i < count_;
        answers_[size_t(i)].box->setState(used ? state : 0);
        pictures_[size_t(i)]->setState(used && (mode_ != QUESTION || i == 0) ? state : 0);
    }
    explanation_.box->setState(mode_ == QUESTION && hasExplanation_ && explanationShown_ ? state
                                                                                         : 0);
    if (state != getState())
        MMMolecule::setState(state);
}

bool QuestionDisplayMolecule::handleKey(const MMStageKey& key) {
    if (getState() != 1 || key.keyCode != 0)
        return MMMolecule::handleKey(key);
    // '3' gives 2, the third line. A character above 127 turns negative through the cast and goes
    // to the base class.
    const int32_t n = static_cast<int8_t>(key.character) - '1';
    if (n < 0 || n >= count_)
        return MMMolecule::handleKey(key);
    TextBoxMouse& chosen = *answers_[size_t(n)].mouse;
    if (!chosen.isClickable()) {
        // The answer mice were built with the same refused sound, so the first one can play it for
        // whichever line was asked for.
        answers_[0].mouse->playRefusedSound();
        return false;
    }
    for (int16_t i = 0; i < count_; ++i)
        if (i != n)
            answers_[size_t(i)].box->setPressedLook(false);
    // The click comes before the freeze, which makes the answers unclickable.
    chosen.click();
    freezeAnswers();
    return true;
}
