/*
 * Adds shared set-up, painting and exit handling to CDialog. A derived page calls this
 * OnInitDialog before its own work and supplies its pictures through PaintPictures, which Paint
 * calls after the banner, while the device context is still open.
 */
#include "registration/pages/BannerPage.h"

#include "platform/mfc/CWinApp.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/PageSupport.h"

namespace {

constexpr int BANNER_HEIGHT = 44;

} // namespace

BOOL BannerPage::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = m_hWnd;
    RealizeWizardPalette(m_hWnd);
    SetPageTitle(*this);
    SetPageIcon(*this);
    return TRUE;
}

BOOL BannerPage::PreTranslateMessage(MSG* message) {
    return IsWindowVisible() && IsEscapeKey(*message);
}

BOOL BannerPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        Paint();
        return TRUE;
    }
    if (message == WM_QUERYNEWPALETTE)
        return RealizeWizardPalette(m_hWnd);
    return CDialog::OnMessage(message, wParam, lParam);
}

void BannerPage::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The banner's top is measured from the bottom edge: a client area 300 high puts it at 256.
    DrawKeyedBitmap(dc, 0, client.bottom - BANNER_HEIGHT, IDB_BANNER);
    PaintPictures(dc, client);
    EndPaint(m_hWnd, &paint);
}

void BannerPage::OnExit() {
    if (PresentNow(IDS_EXIT_CONFIRMATION) == IDC_EXIT_LEAVE)
        EndDialog(IDCANCEL);
}
