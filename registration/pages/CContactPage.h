// The wizard's first page, IDD_CONTACT "Contact Information": the buyer's
// name, address and telephone through three field controllers, and the job
// title (or school name), company, e-mail and marketing permission. Next
// has the chosen country's profile check every field, routes each complaint
// to its field, and only when all pass writes the page into the record and
// runs the survey page inside its handler. A field is checked when the buyer
// leaves it. Escape does nothing here. User-interface thread only.
#pragma once

#include "registration/pages/BannerPage.h"
#include "registration/pages/ContactControllers.h"

#include <memory>

class CRegRecord;
class CRegLanguage;

class CContactPage : public BannerPage {
  public:
    explicit CContactPage(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // The close box.
    void OnCancel() override;

    void SaveToRecord();
    // 1 to check again and go on, 0 to stay on the page.
    int RouteMessage(int id, int answer, HWND control);

  private:
    void OnNext();
    void OnBack();
    void OnPrivacy();
    void OnCountryChanged() { address_->OnCountryChanged(); }
    // Runs a field check unless one is being shown already.
    void Leaving(void (CContactPage::*check)());
    void CheckFirstName() { name_->OnFirstNameKillFocus(); }
    void CheckInitial() { name_->OnInitialKillFocus(); }
    void CheckLastName() { name_->OnLastNameKillFocus(); }
    void CheckSecondLine() { address_->OnSecondLineKillFocus(); }
    void CheckStreet() { address_->OnStreetKillFocus(); }
    void CheckCity() { address_->OnCityKillFocus(); }
    void CheckPostalCode() { address_->OnPostalCodeKillFocus(); }
    void CheckPhone() { phone_->OnPhoneKillFocus(); }
    void CheckExtension() { phone_->OnExtensionKillFocus(); }
    void CheckJobTitle() { OnFieldKillFocus(jobTitleEdit_); }
    void CheckCompany() { OnFieldKillFocus(companyEdit_); }
    void CheckEmail();
    void OnFieldKillFocus(CWnd& edit);
    void CheckOwnFields();
    template <void (CContactPage::*check)()> void LeavingField() { Leaving(check); }

    CRegRecord* record_;
    std::unique_ptr<CContactNameCtrl> name_;
    std::unique_ptr<CContactAddressCtrl> address_;
    std::unique_ptr<CContactPhoneCtrl> phone_;
    CWnd jobTitleEdit_, companyEdit_, emailEdit_, permissionBox_;
    CString jobTitle_, email_, company_;
    int permission_ = 0;
    const CRegLanguage* language_;
    int skipEmail_ = 0;
    bool checking_ = false;
};
