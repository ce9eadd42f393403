// The wizard's second page, IDD_SURVEY "Additional Information": the
// product's survey questions and the web-site offer. Submit saves the
// answers, makes the registration number once, builds the one registration
// query (record, system information, survey campaign, answers, a blank for
// every missing question), keeps the answers in the registry, opens the
// chosen sites, and sends the query (or, with connect=no, writes it to the
// console and fails as an unsent registration). Every failure is presented
// once; the page stays open with what the buyer chose. Escape does nothing
// here. User-interface thread only.
#pragma once

#include "registration/pages/BannerPage.h"
#include "registration/pages/SurveyQuestions.h"
#include "registration/posting/CWebSiteOffer.h"

#include <memory>

class CSurveyPage : public BannerPage, public WebSiteChoices {
  public:
    explicit CSurveyPage(CWnd* parent = nullptr);
    ~CSurveyPage() override;

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // The close box.
    void OnCancel() override;

    void SaveToRecord();
    void Persist();
    // Appends "&q<n>=%20" for every question 1 to 26 the query does not name.
    static void AddMissingQuestions(CString& query);

    // The presenter closes the page without the exit question.
    void CloseWithoutAsking();
    // The page that is open, or NULL.
    static CSurveyPage* Current();

  private:
    void OnSubmit();
    void Submit();
    void OnBack();
    // The side picture: the school's when the product has its own survey.
    void PaintPictures(HDC dc, const RECT& client) override;
    CString BuildRegistrationQuery();
    bool GetWebSiteChoice(int n) const override;
    void SetWebSiteChoice(int n, bool chosen) override;

    int closeWithoutAsking_ = 0;
    std::unique_ptr<CSurveyController> survey_;
    std::unique_ptr<CWebSiteOffer> offer_;
    CSurveyPage* previous_;
};
