/*
 * Shows the current product's web site check boxes on a page, carries their state into the choices
 * object and creates bookmarks from it. Attach comes first, as the other box methods work on the
 * window handles it gathers. Bookmarks are made from the saved choices, not from the boxes, so
 * SaveChoices has to run before them.
 */
#include "registration/posting/CWebSiteOffer.h"

#include "platform/dialog/WinUser.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegPresenter.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/Bookmarks.h"
#include "registration/profiles/CRegProduct.h"

void CWebSiteOffer::Attach() {
    const CRegProduct* product = GetCurrentProduct();
    boxes_.clear();
    // A control missing from the page is kept as a null entry, so that an index into boxes_ stays
    // the profile's box number.
    for (int i = 0; i < product->GetWebSiteBoxCount(); ++i)
        boxes_.push_back(GetDlgItem(page_, product->GetWebSiteBoxId(i)));
    ShowBoxes(mode_);
}

void CWebSiteOffer::ShowBoxes(int mode) {
    mode_ = mode;
    const CRegProduct* product = GetCurrentProduct();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i] != nullptr)
            ShowWindow(boxes_[i], product->IsWebSiteBoxShown(static_cast<int>(i), mode)
                                      ? SW_SHOWNORMAL
                                      : SW_HIDE);
    }
}

bool CWebSiteOffer::SetBoxTexts() {
    const CRegProduct* product = GetCurrentProduct();
    for (int i = 0; i < product->GetWebSiteCount() && i < static_cast<int>(boxes_.size()); ++i) {
        if (boxes_[i] != nullptr)
            SetWindowTextA(boxes_[i], LoadRegString(product->GetWebSiteTitleId(i)));
    }
    return true;
}

void CWebSiteOffer::SaveChoices() {
    const CRegProduct* product = GetCurrentProduct();
    // Sites count from 0 and choices from 1: site 0 is choice 1, and a fourth site would have no
    // place to be kept.
    for (int i = 0; i < product->GetWebSiteCount() && i < keptChoices; ++i)
        choices_.SetWebSiteChoice(i + 1, IsDlgButtonChecked(page_, product->GetWebSiteBoxId(i)) ==
                                             BST_CHECKED);
}

void CWebSiteOffer::AddChosenBookmarks() {
    const CRegProduct* product = GetCurrentProduct();
    for (int i = 0; i < product->GetWebSiteCount() && i < keptChoices; ++i) {
        if (choices_.GetWebSiteChoice(i + 1) &&
            !AddBookmark(LoadRegString(product->GetWebSiteTitleId(i)),
                         LoadRegString(product->GetWebSiteAddressId(i)))) {
            CRegException failure(IDS_BOOKMARKS_FAILED);
            ReportRegException(&failure);
            return;
        }
    }
}
