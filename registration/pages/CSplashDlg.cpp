/*
 * Shows the opening picture for a set delay and then opens the contact page from inside its own
 * timer handler. Initialisation also loads the record and settles the product list, so both are
 * ready before that page reads them. A key or mouse press ends the wait early by posting the same
 * timer message. waiting_ tells whether a timer message may still open the page, and skipPosted_
 * limits each wait to one posted skip.
 */
#include "registration/pages/CSplashDlg.h"

#include "platform/mfc/CWinApp.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegBitmaps.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/CContactPage.h"
#include "registration/pages/PageSupport.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/record/CRegRecord.h"

#include <cstdlib>

namespace {

bool isSkipInput(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
           message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

} // namespace

// Tries the sources in turn and stops at the first that gives a product count above zero:
// command-line parameters, for a "SUITE" data file only, then the data file itself, then a single
// placeholder product. An empty or non-numeric count reads as 0 through atoi and so moves on to
// the next source.
void PrepareProductList(const std::vector<CString>& parameters) {
    CSysInfoRecord* info = GetSysInfoRecord();
    CRegDataFile* file = GetRegDataFile();
    if (file != nullptr && file->GetProductType() == "SUITE") {
        info->SetProdName(file->GetProductName());
        info->ProductsFromCommandLine(parameters);
    }
    if (file != nullptr && std::atoi(info->GetNumOfProds()) == 0)
        info->ProductsFromDataFile(*file, GetCurrentLanguage()->GetId());
    if (std::atoi(info->GetNumOfProds()) == 0) {
        info->SetNumOfProds("1");
        info->SetValue("prod1", "KorvathDovNone");
        info->SetProdName("Unknown");
    }
}

CSplashDlg::CSplashDlg(CWnd* parent) : CDialog(IDD_SPLASH, parent) {}

BOOL CSplashDlg::OnInitDialog() {
    const BitmapSize size = GetBitmapSize(IDB_WIZARD);
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
    GetRegRecord()->LoadFromRegistryOnce();
    PrepareProductList(GetRegOptions().plainParameters);
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = m_hWnd;
    RealizeWizardPalette(m_hWnd);
    AddAboutCommand();
    SetPageTitle(*this);
    SetPageIcon(*this);
    StartWait();
    return TRUE;
}

void CSplashDlg::AddAboutCommand() {
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    CString about = LoadRegString(IDS_ABOUT);
    if (menu == nullptr || about.IsEmpty())
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, ABOUT_COMMAND, about);
}

void CSplashDlg::StartWait() {
    waiting_ = true;
    skipPosted_ = false;
    // The option is in seconds: "3" gives 3000 ms.
    SetTimer(SPLASH_TIMER, static_cast<UINT>(std::atoi(GetSplashDelayOption()) * 1000));
}

BOOL CSplashDlg::PreTranslateMessage(MSG* message) {
    if (!IsWindowVisible() || !isSkipInput(message->message))
        return FALSE;
    // Later presses in the same wait are still swallowed but post nothing more.
    if (waiting_ && !skipPosted_) {
        skipPosted_ = true;
        PostMessage(WM_TIMER, SPLASH_TIMER);
    }
    return TRUE;
}

BOOL CSplashDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
    case WM_PAINT:
        Paint();
        return TRUE;
    case WM_QUERYNEWPALETTE:
        return RealizeWizardPalette(m_hWnd);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of this value internally, so they are masked off before
        // comparing. Other system commands are left unhandled here.
        if ((wParam & ~WPARAM{0xF}) != ABOUT_COMMAND)
            return FALSE;
        {
            CDialog about(IDD_ABOUT, this);
            about.DoModal();
        }
        return TRUE;
    default:
        return CDialog::OnMessage(message, wParam, lParam);
    }
}

void CSplashDlg::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    DrawBitmap(dc, 0, 0, client.right, client.bottom, IDB_WIZARD, 0, 0);
    EndPaint(m_hWnd, &paint);
}

// Windows timers repeat, so this one is stopped first. waiting_ is cleared before the contact page
// starts its message loop, since a late timer message delivered there would otherwise open a
// second page.
void CSplashDlg::OnTimer(UINT_PTR id) {
    KillTimer(id);
    // A skip posted before the wait ended, or a second one, opens nothing.
    if (!waiting_)
        return;
    waiting_ = false;
    OnOK();
    CContactPage contact;
    contact.DoModal();
}

// The wait is stopped before asking, so the contact page cannot open behind the question. A buyer
// who stays gets the full delay again.
void CSplashDlg::OnCancel() {
    KillTimer(SPLASH_TIMER);
    waiting_ = false;
    if (PresentNow(IDS_EXIT_CONFIRMATION) == IDC_EXIT_LEAVE)
        CDialog::OnCancel();
    else
        StartWait();
}
