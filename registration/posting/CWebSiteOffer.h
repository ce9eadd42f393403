// The survey page's offer of the maker's web sites: check boxes named by
// the product profile, the choices kept in the registration record, and on
// Submit a bookmark of each chosen site on the buyer's desktop (Bookmarks.h).
// User-interface thread only.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <vector>

// Where the choices are kept (the registration record); choices 1 to 3.
class WebSiteChoices {
  public:
    virtual ~WebSiteChoices() = default;
    virtual bool GetWebSiteChoice(int n) const = 0;
    virtual void SetWebSiteChoice(int n, bool chosen) = 0;
};

class CWebSiteOffer {
  public:
    static constexpr int keptChoices = 3;

    CWebSiteOffer(HWND page, WebSiteChoices& choices, int mode)
        : page_(page), choices_(choices), mode_(mode) {}
    virtual ~CWebSiteOffer() = default;

    // Finds the check boxes among the page's controls, then shows or hides them.
    void Attach();
    void ShowBoxes(int mode);
    bool SetBoxTexts();
    void SaveChoices();
    // Writes the chosen sites' bookmarks; after the first failure the rest
    // are not tried and IDS_BOOKMARKS_FAILED is shown.
    void AddChosenBookmarks();

  private:
    HWND page_;
    WebSiteChoices& choices_;
    int mode_;
    std::vector<HWND> boxes_;
};
