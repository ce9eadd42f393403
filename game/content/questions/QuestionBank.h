// One user's index of one game pack's questions while the user plays: the
// pack held open, one record per question of every category, the categories'
// pictures and computer-opponent profiles, and the pick of the next question
// among those the user has not been asked in this cycle (the asked and
// enabled state lives in the user's UserPackInfo, so it outlives the bank).
// Stage thread; owns its records and categories, holds the pack open.
#pragma once

#include "game/content/questions/GameMode.h"
#include "game/content/questions/GamePackBase.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/QuestionCategory.h"
#include "game/content/questions/QuestionList.h"
#include "game/content/questions/QuestionRecord.h"

#include "framework/mm/pictures/MMPictureReference.h"

#include <memory>
#include <vector>

class User;
class UserPackInfo;

class QuestionBank {
  public:
    // Opens the pack and lists its questions; when the pack cannot be opened
    // the run ends with DISK_IO_ERROR and the bank stays empty.
    explicit QuestionBank(GamePackBase& pack);
    ~QuestionBank();

    // Lists the category record's questions (list 2) into records from first
    // on, numbered from first, and flags those its list 3 leaves out of
    // Challenge; returns the number of questions the record lists. Records
    // beyond the end of the array are not written.
    static int16_t fillRecords(uint32_t categoryRecordId, std::vector<QuestionRecord>& records,
                               int16_t first, int16_t category);

    // A new question for the user's current pack in the mode, its answers
    // shuffled. When nothing is eligible the cycle starts again, then every
    // category is enabled again; null when even then nothing is left (an
    // empty pack, a Challenge with every question left out) or the user has
    // no record of the pack. The pick does not mark the question asked.
    std::unique_ptr<Question> pickQuestion(User& user, int32_t mode);
    // count questions (Competition rules, so nothing is left out) that differ
    // while the eligible ones last; afterwards their ever-asked bits are set
    // and their asked-in-this-cycle bits clear. Fewer when nothing is left.
    std::unique_ptr<QuestionList> pickQuestionList(User& user, int32_t count);
    bool isEligible(const QuestionRecord& record, const UserPackInfo& info, int32_t mode) const;
    int32_t countEligible(const UserPackInfo& info, int32_t mode) const;

    // Empty for a category outside the pack.
    MMPictureReference getCategoryPicture(int32_t category) const;
    // Computer character 0 to 5 in the category; a profile of chance 0 for a
    // category outside the pack.
    const CategoryAIProfile& getAIProfile(int32_t character, int32_t category) const;

    GamePackBase& pack() const { return pack_; }
    int16_t categoryCount() const { return categoryCount_; }
    int16_t questionCount() const { return questionCount_; }
    int16_t extraQuestionCount() const { return extraQuestionCount_; }
    // Header field 5: the pack's category-button layout.
    int32_t categoryLayoutScript() const { return categoryLayoutScript_; }
    const std::vector<QuestionRecord>& records() const { return records_; }
    const std::vector<QuestionRecord>& extraRecords() const { return extraRecords_; }

    QuestionBank(const QuestionBank&) = delete;
    QuestionBank& operator=(const QuestionBank&) = delete;

  private:
    // The eligible record at place r among the eligible ones.
    QuestionRecord* eligibleAt(const UserPackInfo& info, int32_t mode, int32_t place);

    GamePackBase& pack_;
    bool open_ = false;
    int16_t categoryCount_ = 0;
    int16_t questionCount_ = 0;
    int16_t extraQuestionCount_ = 0;
    int32_t categoryLayoutScript_ = -1;
    std::vector<int32_t> categoryPictures_;
    std::vector<QuestionRecord> records_;
    std::vector<QuestionRecord> extraRecords_;
    std::vector<std::unique_ptr<QuestionCategory>> categories_;
};
