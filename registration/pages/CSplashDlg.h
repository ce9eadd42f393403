// The splash dialog, the wizard's main window: it shows its picture (IDB_WIZARD),
// prepares the saved record and the product list (once per run), and after
// splashdelay seconds, or at once on a key press or mouse click, hides and
// runs the contact page inside its own run. Closing it asks whether to exit;
// No starts the full wait again. The About command (ABOUT_COMMAND) of its system
// menu opens the about box. One wait opens at most one contact page. User-interface thread only.
#pragma once

#include "platform/mfc/CDialog.h"

#include <vector>

class CSplashDlg : public CDialog {
  public:
    static constexpr UINT_PTR SPLASH_TIMER = 1;
    static constexpr WPARAM ABOUT_COMMAND = 16;

    explicit CSplashDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // The close box.
    void OnCancel() override;

  private:
    void AddAboutCommand();
    void StartWait();
    void OnTimer(UINT_PTR id);
    void Paint();

    bool waiting_ = false;
    bool skipPosted_ = false;
};

// Prepares the product list of the system-information record from the
// product-description file or the plain parameters.
void PrepareProductList(const std::vector<CString>& parameters);
