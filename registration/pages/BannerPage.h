// What the wizard's two pages share: they become the application's main window with the
// wizard's palette, title and icon, draw the banner along their bottom edge, swallow the
// Escape key while shown, and leave by Exit only when the buyer confirms. User-interface
// thread only.
#pragma once

#include "platform/mfc/CDialog.h"

class BannerPage : public CDialog {
  public:
    BOOL OnInitDialog() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;

  protected:
    BannerPage(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

    // Exit: the exit question; leaving ends the page with the cancel result.
    void OnExit();
    // Draws what the page shows above the banner; nothing here.
    virtual void PaintPictures(HDC, const RECT&) {}

  private:
    void Paint();
};
