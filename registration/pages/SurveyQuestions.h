// The survey page's questions as drop-down lists, and the controller that
// loads, shows, saves, persists and sends the quiz product's three answers
// (q23, q24, q25). The questions are made once, from the product's question
// table, and live until exit. User-interface thread only.
#pragma once

#include "platform/mfc/CDialog.h"
#include "registration/record/CSurveyQuestion.h"

#include <vector>

class CSurveyComboQuestion : public CSurveyQuestion {
  public:
    CSurveyComboQuestion(int promptId, CString key, CString surveyId,
                         const CSurveyAnswerList& answers, bool sorted);

    // The page's list and label of this question.
    void Bind(HWND list, HWND label);
    // Shows the prompt and the answers, the current text's answer chosen.
    void Fill();

    // Once filled, the chosen answer's text and code (" " when none is
    // chosen) and value (empty when none).
    CString& GetText() override;
    CString& GetCode() override;
    CString& GetValue() override;

  private:
    // The chosen answer, or NULL; unfilled questions have none.
    const CSurveyAnswer* Chosen() const;
    void Attach(int at, const CSurveyAnswer* answer);

    CComboBox list_;
    CWnd label_;
    const CSurveyAnswerList& answers_;
    bool sorted_;
    bool filled_ = false;
};

class CSurveyController {
  public:
    virtual ~CSurveyController() = default;
    virtual void Exchange(CDataExchange* exchange) = 0;
    virtual void SaveToRecord() = 0;
    virtual CString GetQueryFragment() = 0;
    virtual void Persist() = 0;
    virtual void Restore() = 0;
};

class CThreeQuestionSurvey : public CSurveyController {
  public:
    explicit CThreeQuestionSurvey(CWnd& page) : page_(page) {}
    void Exchange(CDataExchange* exchange) override;
    void SaveToRecord() override;
    // "&" and each question's pair, in order.
    CString GetQueryFragment() override;
    void Persist() override;
    void Restore() override {}

  private:
    CWnd& page_;
};

// The product's questions of set 2, made on first use.
const std::vector<CSurveyComboQuestion*>& SurveyQuestions();
