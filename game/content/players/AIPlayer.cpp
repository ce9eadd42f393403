/*
 * Turns the requests made of a computer opponent into posted events, some at once and others after
 * a delay. The delayed steps share one timer: startTimer sets it with a code, and timerFired runs
 * the step that code names. A presented question leads through the optional reader to readingDone,
 * then to the thinking delay and answerQuestion. Picks and answers go through performThenPost,
 * which leaves the posting to the character's performance if there is a character. endTurn breaks
 * this chain at whichever stage it has reached.
 */
#include "game/content/players/AIPlayer.h"

#include "framework/uu/UURandom.h"
#include "framework/uu/UUStrings.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/players/PlayerSet.h"
#include "game/content/questions/QuestionBank.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMEventType.h"
#include "game/events/StageWorld.h"

#include <algorithm>
#include <vector>

namespace {

// Shared by every computer player of the game.
std::array<uint16_t, AIPlayer::CHARACTERS> gCharactersInUse{};

User* firstSignedInUser() {
    const UserList* users = UserList::current();
    return users != nullptr ? users->getFirstSignedInUser() : nullptr;
}

// Takes the lowest free index and marks it at once, so the next player made gets another. With 1
// and 4 chosen, the first player gets 1, the second 4 and a third none.
std::optional<int16_t> takeFreeCharacter() {
    const ComputerOpponentChoice& choice = ComputerOpponentChoice::get();
    for (int16_t i = 0; i < AIPlayer::CHARACTERS; ++i)
        if (choice.isChosen(i) && !gCharactersInUse[size_t(i)]) {
            gCharactersInUse[size_t(i)] = 1;
            return i;
        }
    return std::nullopt;
}

} // namespace

AIPlayer::AIPlayer(MMStage* taskOwner, int32_t playerIndex, uint8_t singleTry, PlayerSet& set)
    : LocalPlayer(taskOwner, playerIndex, singleTry), set_(set),
      timer_(std::make_unique<Timer>(taskOwner)), characterIndex_(takeFreeCharacter()) {
    // characterIndex_ is already set by the initializer list, so the character can be looked up
    // here to supply the name.
    const Character* character = getCharacter();
    const UserList* users = UserList::current();
    const char* name = character ? character->getName() : users ? users->defaultPlayerName() : "";
    UUCopyString(name, name_.data(), NAME_SIZE);
    user_ = std::make_unique<User>(name_.data());
    if (User* first = firstSignedInUser())
        user_->setCurrentPack(first->getCurrentPack());
    user_->openQuestionBank();
    timer_->setPriority(timer_->getPriority() + TIMER_PRIORITY_RAISE);
}

// The character stays marked as in use; only releaseAllCharacters frees it.
AIPlayer::~AIPlayer() {
    user_.reset();
    timer_.reset();
    reader_.reset();
}

void AIPlayer::releaseAllCharacters() {
    gCharactersInUse.fill(0);
}

void AIPlayer::requestQuestion() {
    setQuestion(user_->takeQuestion());
    post(EVENT_QUESTION_READY);
}

void AIPlayer::requestQuestionList() {
    startTimer(LIST_DELAY, TAKE_LIST);
}

MMPictureReference AIPlayer::getCategoryPicture(int32_t category) {
    return user_->getCategoryPicture(category);
}

// The pick is made when the timer fires, so forPlayer must still exist then.
void AIPlayer::chooseCategory(Player* forPlayer) {
    chooseFor_ = forPlayer;
    startTimer(CHOICE_DELAY, ANNOUNCE_CHOICE);
}

// Without a signed-in user or with speech off there is nothing to wait for, and thinking starts
// directly. The reader is made at the first question that needs it and then armed again for each
// later one.
void AIPlayer::questionPresented() {
    const User* first = firstSignedInUser();
    if (!first || !first->speech) {
        readingDone();
        return;
    }
    if (!reader_) {
        reader_ = std::make_unique<ReaderThread>(getTaskOwner(), set_, *this);
        reader_->setPriority(reader_->getPriority() + READER_PRIORITY_RAISE);
    }
    reader_->arm(getQuestionSerial());
}

void AIPlayer::endTurn() {
    timer_->stop();
    if (reader_)
        reader_->disarm();
    // Stops the character only while it is still giving the performance this player started, so
    // that another performance is left alone.
    Character* character = getCharacter();
    if (performing_ != 0 && character && character->getCurrentPerformance() == performing_ &&
        character->getPerformerInUse() != Character::NO_PERFORMER)
        character->stopPerformance();
    performing_ = 0;
}

void AIPlayer::timerFired(uint32_t code) {
    switch (code) {
    case TAKE_LIST:
        takeQuestionList();
        break;
    case ANNOUNCE_CHOICE:
        announceCategory();
        break;
    case ANSWER:
        answerQuestion();
        break;
    default:
        break;
    }
}

void AIPlayer::readingDone() {
    if (reader_)
        reader_->disarm();
    startThinking();
}

void AIPlayer::takeQuestionList() {
    setQuestionList(user_->takeQuestions(LIST_SIZE));
    post(EVENT_QUESTION_LIST_READY);
}

void AIPlayer::announceCategory() {
    performThenPost(CHOICE_PERFORMANCE, EVENT_CATEGORY_CHOSEN, pickWeakestCategory());
}

void AIPlayer::startThinking() {
    startTimer(GameRandom().range(0, MAX_THINKING), ANSWER);
}

// The result is recorded before the performance starts, so an endTurn that cancels the performance
// does not take it back.
void AIPlayer::answerQuestion() {
    const Question* question = getQuestion();
    if (!question)
        return;
    followCurrentQuestion();
    const QuestionBank* bank = user_->questionBank();
    const int32_t odds = bank && characterIndex_
                             ? bank->getAIProfile(*characterIndex_, question->category).chance
                             : 0;
    // Collects the wrong answers not yet given to this question. With four answers, 2 being right
    // and 0 already tried, these are 1 and 3. Once none are left, the right answer is given
    // whatever the random number.
    std::vector<int32_t> untried;
    for (int32_t i = 0; i < question->answerCount && i < int32_t(tried_.size()); ++i)
        if (i != question->rightAnswer && !tried_[size_t(i)])
            untried.push_back(i);
    const int32_t r = GameRandom().range(0, 100);
    const bool right = r <= odds || untried.empty();
    int32_t answer = question->rightAnswer;
    if (right) {
        tried_.fill(0);
    } else {
        tried_[size_t(question->rightAnswer)] = 1;
        answer = untried[size_t(GameRandom().range(0, int32_t(untried.size()) - 1))];
        tried_[size_t(answer)] = 1;
    }
    if (UserPackInfo* info = user_->getCurrentPackInfo())
        info->recordAnswer(question->questionNumber, question->category, right);
    performThenPost(ANSWER_PERFORMANCE, right ? EVENT_ANSWERED_RIGHT : EVENT_ANSWERED_WRONG,
                    answer);
}

// Returns a position in the chooser's list, not a category number, and 0 if there is no list. Only
// entries on display are considered, and a category without recorded questions counts as 0.
int32_t AIPlayer::pickWeakestCategory() const {
    const QuestionList* list = chooseFor_ ? chooseFor_->getQuestionList() : nullptr;
    const User* stats = getStatsUser();
    const UserPackInfo* info = stats ? stats->getCurrentPackInfo() : nullptr;
    if (!list)
        return 0;
    const int32_t shown = std::min<int32_t>(list->count(), set_.getQuestionDisplayCount());
    int32_t best = 0;
    double bestValue = 9999.0;
    for (int32_t i = 0; i < shown; ++i) {
        const Question* question = list->at(i);
        if (!question)
            continue;
        const int32_t k = question->category;
        int32_t value = 0;
        if (info && k >= 0 && k < UserPackInfo::kCategories && info->score(k).asked > 0)
            value = info->score(k).right / info->score(k).asked;
        // The strict comparison keeps the earlier entry when values are equal.
        if (value < bestValue) {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

// An empty index does not equal 0, so a player without a character reads its own user.
User* AIPlayer::getStatsUser() const {
    return characterIndex_ == 0 ? firstSignedInUser() : user_.get();
}

void AIPlayer::performThenPost(int32_t performance, int32_t type, int32_t a) {
    const EMEvent event{type, a, 0, 0};
    Character* character = getCharacter();
    if (!character) {
        post(type, a);
        return;
    }
    // Noted before the performance begins, so that endTurn can recognise it.
    performing_ = performance;
    character->perform(performance, &event);
}

// Stopping first drops a step still pending, so at most one is ever waiting.
void AIPlayer::startTimer(int32_t delay, TimerCode code) {
    timer_->stop();
    timer_->start(delay, nullptr, this, code);
}

Character* AIPlayer::getCharacter() const {
    return characterIndex_ ? CharacterManager::currentCharacter(*characterIndex_) : nullptr;
}

// The flags outlast a wrong answer while the serial stays the same, so a further try at the
// question avoids answers already given.
void AIPlayer::followCurrentQuestion() {
    if (triedSerial_ != getQuestionSerial())
        tried_.fill(0);
    triedSerial_ = getQuestionSerial();
}
