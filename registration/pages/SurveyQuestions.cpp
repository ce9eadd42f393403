/*
 * Shows the product's survey questions as combo boxes and carries the answers between the lists
 * and the record. The question objects are built once and outlive the page, so Exchange has to
 * bind them to the page's current controls, give them their text and only then fill them. After
 * that the getters read the list's selection, and saving, persisting and the query fragment work
 * on the same shared objects.
 */
#include "registration/pages/SurveyQuestions.h"

#include "registration/app/CRegException.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/record/CRegRecord.h"

#include <memory>

namespace {

constexpr int QUESTION_SET = 2;

} // namespace

CSurveyComboQuestion::CSurveyComboQuestion(int promptId, CString key, CString surveyId,
                                           const CSurveyAnswerList& answers, bool sorted)
    : CSurveyQuestion(promptId, std::move(key), std::move(surveyId)), answers_(answers),
      sorted_(sorted) {}

void CSurveyComboQuestion::Bind(HWND list, HWND label) {
    list_.m_hWnd = list;
    label_.m_hWnd = label;
}

// The item keeps a bare pointer to the answer, so the answer list must outlive the combo box's
// use.
void CSurveyComboQuestion::Attach(int at, const CSurveyAnswer* answer) {
    list_.SetItemData(at, reinterpret_cast<DWORD_PTR>(answer));
}

// Lists answers of placement 0 first, then those with a negative placement, counted from the end:
// -1 is last, -2 last but one. With A and B listed, X at -1 goes to index 2, and Y at -2 goes to 3
// - 2 + 1 = 2, giving A, B, Y, X. Answers with a positive placement are not listed.
void CSurveyComboQuestion::Fill() {
    label_.SetWindowText(LoadRegString(promptId_));
    list_.ResetContent();
    std::vector<const CSurveyAnswer*> pinned;
    for (const CSurveyAnswer* answer : answers_) {
        const int placement = answer->GetPlacement();
        if (placement == 0) {
            CString text = answer->GetText();
            // AddString lets a list with the sort style choose the position, while InsertString at
            // -1 appends. The returned index says where the entry landed, so the pointer goes to
            // the right item.
            Attach(sorted_ ? list_.AddString(text) : list_.InsertString(-1, text), answer);
        } else if (placement < 0) {
            const std::size_t at = static_cast<std::size_t>(-placement - 1);
            if (pinned.size() <= at)
                pinned.resize(at + 1);
            // Answers with the same negative placement share a slot, and the later one takes it.
            pinned[at] = answer;
        }
    }
    for (const CSurveyAnswer* answer : pinned) {
        if (answer != nullptr)
            Attach(list_.InsertString(list_.GetCount() + answer->GetPlacement() + 1,
                                      answer->GetText()),
                   answer);
    }
    // A choice saved in another language is found by its string.
    std::vector<int> ids;
    for (const CSurveyAnswer* answer : answers_)
        ids.push_back(answer->GetTextId());
    // Uses text_ directly: on a refill GetText would replace it with " ", as the list has no
    // selection after the reset. An empty or unmatched text leaves nothing chosen.
    if (text_.IsEmpty() || list_.SelectString(-1, TranslateSavedChoice(text_, ids)) < 0)
        list_.SetCurSel(-1);
    filled_ = true;
}

const CSurveyAnswer* CSurveyComboQuestion::Chosen() const {
    const int at = list_.GetCurSel();
    return at < 0 ? nullptr : reinterpret_cast<const CSurveyAnswer*>(list_.GetItemData(at));
}

// Before the first Fill this returns the text as it was set; afterwards each call refreshes it
// from the selection. The reference is to the member, so a later call can change what the caller
// sees.
CString& CSurveyComboQuestion::GetText() {
    if (filled_) {
        const CSurveyAnswer* answer = Chosen();
        text_ = answer ? answer->GetText() : CString(" ");
    }
    return text_;
}

CString& CSurveyComboQuestion::GetCode() {
    if (filled_) {
        const CSurveyAnswer* answer = Chosen();
        code_ = answer ? answer->GetCode() : CString(" ");
    }
    return code_;
}

CString& CSurveyComboQuestion::GetValue() {
    if (filled_) {
        const CSurveyAnswer* answer = Chosen();
        value_ = answer ? answer->GetValue() : CString();
    }
    return value_;
}

// The raw pointers stay valid because owned keeps the objects until exit. The product is read when
// the list is built, and its first two rows become sorted lists while later rows keep the order of
// their answers.
const std::vector<CSurveyComboQuestion*>& SurveyQuestions() {
    static std::vector<std::unique_ptr<CSurveyComboQuestion>> owned;
    static std::vector<CSurveyComboQuestion*> questions;
    if (owned.empty()) {
        const CRegProduct* product = GetCurrentProduct();
        for (int row = 0; row < product->GetQuestionCount(); ++row) {
            owned.push_back(std::make_unique<CSurveyComboQuestion>(
                product->GetQuestionPromptId(row, QUESTION_SET),
                product->GetQuestionKey(row, QUESTION_SET),
                product->GetQuestionSurveyId(row, QUESTION_SET), SurveyAnswersOfRow(row), row < 2));
            questions.push_back(owned.back().get());
        }
    }
    return questions;
}

void CThreeQuestionSurvey::Exchange(CDataExchange*) {
    const CRegProduct* product = GetCurrentProduct();
    const auto& questions = SurveyQuestions();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const int row = static_cast<int>(i);
        questions[i]->Bind(GetDlgItem(page_.m_hWnd, product->GetQuestionListId(row)),
                           GetDlgItem(page_.m_hWnd, product->GetQuestionLabelId(row)));
    }
    CRegRecord* record = GetRegRecord();
    for (CSurveyComboQuestion* question : questions) {
        CString answer = record->GetSurveyAnswer(question->GetKey());
        // The record's answer comes before the saved one. A " ", which GetText gives for no
        // choice, is not empty and so does not bring the saved answer back.
        if (answer.IsEmpty())
            question->LoadSaved();
        else
            question->SetCurrentText(answer);
    }
    for (CSurveyComboQuestion* question : questions)
        question->Fill();
}

void CThreeQuestionSurvey::SaveToRecord() {
    CRegRecord* record = GetRegRecord();
    for (CSurveyComboQuestion* question : SurveyQuestions()) {
        record->SetSurveyAnswer(question->GetKey(), question->GetText());
        record->SetFormAnswer(question->GetSurveyId(), question->GetValue());
    }
}

CString CThreeQuestionSurvey::GetQueryFragment() {
    CString fragment;
    for (CSurveyComboQuestion* question : SurveyQuestions())
        fragment += "&" + question->GetQueryPair();
    return fragment;
}

void CThreeQuestionSurvey::Persist() {
    for (CSurveyComboQuestion* question : SurveyQuestions())
        question->Persist();
}
