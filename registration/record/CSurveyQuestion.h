// The survey's fixed answers, one answer list per question, and what every
// question shares: its prompt, query key and survey id, the current answer's
// text, code and value, their query pair and their registry copy (under the
// product's registry name, by query key), which preselects the answer on the
// next run. The lists are built once at start-up. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <utility>
#include <vector>

class CSurveyAnswer;
using CSurveyAnswerList = std::vector<const CSurveyAnswer*>;

class CSurveyAnswer {
  public:
    // Appends the answer to its list. Placement 0: ordinary; negative: pinned
    // near the end of the list; positive: never shown.
    CSurveyAnswer(CSurveyAnswerList& list, int textId, const char* code, const char* value,
                  int placement = 0);

    int GetTextId() const { return textId_; }
    CString GetText() const;
    const CString& GetCode() const { return code_; }
    const CString& GetValue() const { return value_; }
    int GetPlacement() const { return placement_; }

  private:
    int textId_;
    CString code_, value_;
    int placement_;
};

// The quiz product's three lists: where it was bought, why, and the age of
// its main user.
const CSurveyAnswerList& PurchasePlaceAnswers();
const CSurveyAnswerList& PurchaseReasonAnswers();
const CSurveyAnswerList& UserAgeAnswers();
// The answer list of a row of the product's question table.
const CSurveyAnswerList& SurveyAnswersOfRow(int row);

class CSurveyQuestion {
  public:
    CSurveyQuestion(int promptId, CString key, CString surveyId)
        : promptId_(promptId), key_(std::move(key)), surveyId_(std::move(surveyId)) {}
    virtual ~CSurveyQuestion() = default;

    virtual CString& GetText() { return text_; }
    virtual CString& GetCode() { return code_; }
    virtual CString& GetValue() { return value_; }

    const CString& GetKey() const { return key_; }
    const CString& GetSurveyId() const { return surveyId_; }
    // The answer given from outside (the record's, or the registry's).
    void SetCurrentText(CString text) { text_ = std::move(text); }

    // key=code, the code escaped ("q23=RETL").
    CString GetQueryPair();
    // The current text from the registry copy; empty when there is none.
    void LoadSaved();
    void Persist();

  protected:
    int promptId_;
    CString key_, surveyId_;
    CString text_, code_, value_;
};
