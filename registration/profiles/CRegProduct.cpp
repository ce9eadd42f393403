/*
 * Holds the one current product and fills in the quiz game's codes, control ids and survey
 * questions in its constructor. The base class answers from those fields, while telephone numbers
 * are looked up in the product-description file at each call.
 */
#include "registration/profiles/CRegProduct.h"

#include "registration/app/RegResources.h"
#include "registration/profiles/CRegDataFile.h"

#include <memory>

namespace {
std::unique_ptr<CRegProduct> currentProduct;
}

// Set 3 shares the questions of set 0; other values outside 0 to 2 make at() throw.
const CRegProduct::Question& CRegProduct::question(int i, int set) const {
    return questions_.at(i).at(set == 3 ? 0 : set);
}

int CRegProduct::GetQuestionPromptId(int i, int set) const {
    return question(i, set).promptId;
}

CString CRegProduct::GetQuestionKey(int i, int set) const {
    return question(i, set).key;
}

CString CRegProduct::GetQuestionSurveyId(int i, int set) const {
    return question(i, set).surveyId;
}

bool CRegProduct::HasOwnPhoneNumbers() const {
    CRegDataFile* file = GetRegDataFile();
    return file != nullptr && file->HasOwnPhoneNumbers();
}

// Field 0 asks for the product's own number; an empty string means there is none.
CString CRegProduct::GetOwnPhoneNumber(int country) const {
    return GetRegPhoneNumber(0, country).value_or(CString());
}

CRegQuizProduct::CRegQuizProduct() {
    questionCount_ = 3;
    questionListIds_ = {IDC_QUESTION1, IDC_QUESTION2, IDC_QUESTION3};
    questionLabelIds_ = {IDC_QUESTION1_LABEL, IDC_QUESTION2_LABEL, IDC_QUESTION3_LABEL};
    webSiteCount_ = 3;
    webSiteBoxIds_ = {IDC_WEB_SITE1, IDC_WEB_SITE2, IDC_WEB_SITE3};
    webSiteTitleIds_ = {117, 119, 121};
    webSiteAddressIds_ = {118, 120, 122};
    const char* keys[] = {"q23", "q24", "q25"};
    const char* surveyIds[] = {"7523", "7524", "7525"};
    // Only set 2 is filled, with prompts 1600 to 1602; the other sets keep prompt 0 and empty
    // keys.
    for (int i = 0; i < questionsPerSet; ++i)
        questions_[i][2] = Question{1600 + i, keys[i], surveyIds[i]};
    code_ = "ZNV";
    displayName_ = "Zentrivo";
    registryName_ = "Zentrivo";
}

bool CRegQuizProduct::IsWebSiteBoxShown(int i, int mode) const {
    return !(i >= webSiteCount_ || (i == 4 && mode == 0));
}

CRegProduct* GetCurrentProduct() {
    if (!currentProduct)
        currentProduct = std::make_unique<CRegQuizProduct>();
    return currentProduct.get();
}

// Pointers from GetCurrentProduct go stale here; a later call makes a new profile.
void ReleaseCurrentProduct() {
    currentProduct.reset();
}
