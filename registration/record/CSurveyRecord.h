// The survey campaign's fixed pairs (campaign, service, method, survey id,
// number of questions) and their fragment of the registration query, in the
// map's walk order. One per process (GetSurveyRecord); user-interface
// thread only.
#pragma once

#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"

class CSurveyRecord {
  public:
    void SetCampaign(CString text) { pairs_.SetAt("campaign", text); }
    void SetService(CString text) { pairs_.SetAt("service", text); }
    void SetMethod(CString text) { pairs_.SetAt("method", text); }
    void SetSurveyId(CString text) { pairs_.SetAt("surveyId", text); }
    void SetNumOfQuestions(CString text) { pairs_.SetAt("numOfQuestions", text); }

    // "key=value" pairs joined by "&", values escaped (empty as a blank).
    CString GetQueryFragment();

  private:
    CString fragment_;
    CMapStringToString pairs_;
};

CSurveyRecord* GetSurveyRecord();
void ReleaseSurveyRecord();
