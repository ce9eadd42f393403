/*
 * Indexes one pack's questions at construction and then picks from that index. The constructor
 * walks the categories in the pack's header and has fillRecords write one light record per
 * question; a full Question is loaded only when picked. pickQuestion counts the eligible records,
 * draws a place among them and loads the record found there, while pickQuestionList calls it
 * repeatedly and itself marks the results in the user's pack info. Extra questions sit in an array
 * of their own that the picks do not read.
 */
#include "game/content/questions/QuestionBank.h"

#include "game/content/questions/GameWide.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserPackInfo.h"
#include "game/events/StageWorld.h"
#include "game/records/RecordFields.h"

#include "framework/af/AFErrorState.h"
#include "framework/al/ALClock.h"
#include "framework/mm/resources/MMScriptHandle.h"

QuestionBank::QuestionBank(GamePackBase& pack) : pack_(pack) {
    open_ = pack_.open();
    // The early return leaves the counts at 0 and the vectors empty, so lookups on the bank find
    // nothing, and open_ keeps the destructor from closing a pack that did not open.
    if (!open_) {
        GameQuitWithError(DISK_IO_ERROR);
        return;
    }
    MMScriptHandle header(pack_.packId());
    categoryLayoutScript_ = header.getFieldResource(PackHeaderFields::CATEGORY_LAYOUT, 0, 0);
    categoryCount_ = pack_.categoryCount();
    questionCount_ = pack_.questionCount();
    extraQuestionCount_ = pack_.extraQuestionCount();
    categoryPictures_.assign(static_cast<size_t>(categoryCount_), -1);
    records_.assign(static_cast<size_t>(questionCount_), QuestionRecord());
    extraRecords_.assign(static_cast<size_t>(extraQuestionCount_), QuestionRecord());
    // number runs on across the categories: with 3 and 2 questions, the first fills records 0 to 2
    // and the second 3 to 4.
    int16_t number = 0;
    for (int16_t k = 0; k < categoryCount_; ++k) {
        uint32_t record =
            static_cast<uint32_t>(header.getFieldResource(PackHeaderFields::CATEGORIES, 0, k));
        categories_.push_back(std::make_unique<QuestionCategory>(record, pack_.packId(), k));
        categoryPictures_[k] = MMScriptHandle(record).getFieldInt(CategoryFields::PICTURE, 0, 0);
        number = static_cast<int16_t>(number + fillRecords(record, records_, number, k));
    }
    fillRecords(
        static_cast<uint32_t>(header.getFieldResource(PackHeaderFields::EXTRA_CATEGORY, 0, 0)),
        extraRecords_, 0, 0);
}

QuestionBank::~QuestionBank() {
    categories_.clear();
    if (open_)
        pack_.close();
}

int16_t QuestionBank::fillRecords(uint32_t categoryRecordId, std::vector<QuestionRecord>& records,
                                  int16_t first, int16_t category) {
    MMScriptHandle record(categoryRecordId);
    int32_t n = record.countRows(0, 0, CategoryFields::QUESTIONS);
    auto inArray = [&](int32_t k) {
        return first + k >= 0 && static_cast<size_t>(first + k) < records.size();
    };
    for (int32_t k = 0; k < n && inArray(k); ++k) {
        QuestionRecord& r = records[static_cast<size_t>(first + k)];
        r.scriptId =
            static_cast<uint32_t>(record.getFieldResource(CategoryFields::QUESTIONS, 0, k));
        r.questionNumber = static_cast<int16_t>(first + k);
        r.category = category;
    }
    int32_t leftOut = record.countRows(0, 0, CategoryFields::LEFT_OUT);
    for (int32_t row = 0; row < leftOut; ++row) {
        // The row holds a position inside the category, not a running number: with first at 10, a
        // value of 2 flags record 12.
        int32_t v = record.getFieldU16(CategoryFields::LEFT_OUT, 0, row);
        if (v < n && inArray(v))
            records[static_cast<size_t>(first + v)].excludedFromChallenge = 1;
    }
    return static_cast<int16_t>(n);
}

bool QuestionBank::isEligible(const QuestionRecord& record, const UserPackInfo& info,
                              int32_t mode) const {
    return !record.unreadable && !info.isAsked(record.questionNumber) &&
           info.isCategoryEnabled(record.category) &&
           !(mode == GAME_MODE_CHALLENGE && record.excludedFromChallenge);
}

int32_t QuestionBank::countEligible(const UserPackInfo& info, int32_t mode) const {
    int32_t n = 0;
    for (const QuestionRecord& record : records_)
        n += isEligible(record, info, mode) ? 1 : 0;
    return n;
}

QuestionRecord* QuestionBank::eligibleAt(const UserPackInfo& info, int32_t mode, int32_t place) {
    for (QuestionRecord& record : records_)
        if (isEligible(record, info, mode) && place-- == 0)
            return &record;
    return nullptr;
}

std::unique_ptr<Question> QuestionBank::pickQuestion(User& user, int32_t mode) {
    UserPackInfo* info = user.getCurrentPackInfo();
    if (!info)
        return nullptr;
    int32_t n = countEligible(*info, mode);
    if (n < 1) {
        info->clearAllAsked();
        n = countEligible(*info, mode);
    }
    // Restarting the cycle is tried before the category choice is touched, so the user's selection
    // is overridden only when it yields nothing even after the asked marks are cleared.
    if (n < 1) {
        for (int16_t k = 0; k < categoryCount_; ++k)
            info->setCategoryEnabled(k, 1);
        n = countEligible(*info, mode);
    }
    // A record that does not read as a question is never offered again.
    for (; n >= 1; --n) {
        GameRandom().seed(static_cast<int32_t>(ALGetMilliseconds()));
        QuestionRecord* record = eligibleAt(*info, mode, GameRandom().range(0, n - 1));
        if (std::unique_ptr<Question> question =
                Question::fromRecord(*record, pack_.hasSoundFile())) {
            question->shuffleAnswers(GameRandom());
            return question;
        }
        record->unreadable = 1;
    }
    return nullptr;
}

std::unique_ptr<QuestionList> QuestionBank::pickQuestionList(User& user, int32_t count) {
    auto list = std::make_unique<QuestionList>();
    UserPackInfo* info = user.getCurrentPackInfo();
    for (int32_t i = 0; info && i < count; ++i) {
        std::unique_ptr<Question> question = pickQuestion(user, GAME_MODE_COMPETITION);
        if (!question)
            break;
        list->insert(i, 1, question);
        // The picks so far are all marked again, not just the newest, because pickQuestion may
        // have cleared the marks to restart the cycle. If the fourth pick did so, the first three
        // are marked anew before the fifth is drawn.
        for (int32_t j = 0; j <= i; ++j)
            info->markAsked(list->at(j)->questionNumber);
    }
    for (int32_t j = 0; info && j < list->count(); ++j)
        info->clearAsked(list->at(j)->questionNumber);
    return list;
}

MMPictureReference QuestionBank::getCategoryPicture(int32_t category) const {
    if (category < 0 || category >= static_cast<int32_t>(categoryPictures_.size()))
        return MMPictureReference();
    return MMPictureReference(categoryPictures_[static_cast<size_t>(category)]);
}

const CategoryAIProfile& QuestionBank::getAIProfile(int32_t character, int32_t category) const {
    // Static, so the reference returned stays valid after the call.
    static const CategoryAIProfile none;
    if (category < 0 || category >= static_cast<int32_t>(categories_.size()))
        return none;
    return categories_[static_cast<size_t>(category)]->profile(character);
}
