// Product profiles: what differs between the products the wizard can
// register (code and names, required contact fields, the product's own
// survey questions, the web sites offered, own telephone numbers). The wizard
// registers the quiz game, CRegQuizProduct. Immutable once made; one current
// profile from first use to exit. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <array>
#include <vector>

class CRegProduct {
  public:
    static constexpr int questionSets = 3;
    static constexpr int questionsPerSet = 3;

    virtual ~CRegProduct() = default;

    virtual int GetQuestionCount() const { return questionCount_; }
    virtual int GetQuestionListId(int i) const { return questionListIds_.at(i); }
    virtual int GetQuestionLabelId(int i) const { return questionLabelIds_.at(i); }
    virtual bool AllowsFrenchMail() const { return true; }
    virtual int GetWebSiteCount() const { return webSiteCount_; }
    virtual int GetWebSiteBoxCount() const { return webSiteBoxCount_; }
    virtual bool IsWebSiteBoxShown(int i, int mode) const = 0;
    virtual int GetWebSiteBoxId(int i) const { return webSiteBoxIds_.at(i); }
    virtual int GetWebSiteTitleId(int i) const { return webSiteTitleIds_.at(i); }
    virtual int GetWebSiteAddressId(int i) const { return webSiteAddressIds_.at(i); }
    virtual bool IsPrefixRequired() const = 0;
    virtual bool IsFirstNameRequired() const = 0;
    virtual bool IsInitialRequired() const = 0;
    virtual bool IsLastNameRequired() const = 0;
    virtual bool IsSuffixRequired() const = 0;
    virtual bool IsAddressRequired() const = 0;
    virtual bool IsCityRequired() const = 0;
    virtual bool IsStateRequired() const = 0;
    virtual bool IsPostalCodeRequired() const = 0;
    virtual bool IsCountryRequired() const = 0;
    virtual bool IsPhoneRequired() const = 0;
    virtual bool ShowPrivacyButton() const { return true; }
    virtual bool HasOwnSurvey() const { return false; }
    // The product's own registration numbers, by country index: those of its
    // product-description file (it has none when the file gives none).
    virtual bool HasOwnPhoneNumbers() const;
    virtual CString GetOwnPhoneNumber(int country) const;

    CString GetCode() const { return code_; }
    CString GetRegistryName() const { return registryName_; }
    CString GetDisplayName() const { return displayName_; }
    // Question i of a set; set 3 is read as set 0.
    int GetQuestionPromptId(int i, int set) const;
    CString GetQuestionKey(int i, int set) const;
    CString GetQuestionSurveyId(int i, int set) const;

  protected:
    struct Question {
        int promptId = 0;
        CString key;
        CString surveyId;
    };
    const Question& question(int i, int set) const;

    int questionCount_ = 0;
    std::vector<int> questionListIds_, questionLabelIds_;
    int webSiteCount_ = 0;
    int webSiteBoxCount_ = 3;
    std::vector<int> webSiteBoxIds_, webSiteTitleIds_, webSiteAddressIds_;
    std::array<std::array<Question, questionSets>, questionsPerSet> questions_{}; // [question][set]
    CString code_;
    CString displayName_;
    CString registryName_ = "Demo";
};

// The quiz game.
class CRegQuizProduct : public CRegProduct {
  public:
    CRegQuizProduct();

    bool IsWebSiteBoxShown(int i, int mode) const override;
    bool IsPrefixRequired() const override { return true; }
    bool IsFirstNameRequired() const override { return true; }
    bool IsInitialRequired() const override { return false; }
    bool IsLastNameRequired() const override { return true; }
    bool IsSuffixRequired() const override { return false; }
    bool IsAddressRequired() const override { return true; }
    bool IsCityRequired() const override { return true; }
    bool IsStateRequired() const override { return true; }
    bool IsPostalCodeRequired() const override { return true; }
    bool IsCountryRequired() const override { return true; }
    bool IsPhoneRequired() const override { return false; }
    bool HasOwnSurvey() const override { return true; }
};

// The one product profile, made on first use.
CRegProduct* GetCurrentProduct();
void ReleaseCurrentProduct();
