// The wizard's dialogs as the start-up and the presenter reach them: the
// splash, the small dialogs, printing for mail-in and the survey page's
// close and Submit. The program installs one for its run; while it is
// installed the record and the printed form read the system-information
// record. User-interface thread only.
#pragma once

#include "registration/app/WizardDialogs.h"

class WizardPages : public WizardDialogs {
  public:
    WizardPages();
    ~WizardPages() override;

    void RunSplash() override;
    int RunExitConfirmation() override;
    int RunPhoneForm() override;
    int RunPhoneExit() override;
    int RunThankYou() override;
    int RunConnectError(const CString& text) override;
    ConnectionChoice GetConnectionChoice() override;
    int PrintRegistration() override;
    void CloseSurveyPage() override;
    void SubmitAgain() override;
    int RunConnectionType() override;

  private:
    WizardDialogs* previous_;
};
