/*
 * Prints the registration as plain text pages. The print dialog yields a printer, the form's lines
 * are built, the layout is worked out from the device's measurements, and the pages go out one by
 * one. Meanwhile the abort dialog is polled from the device's abort procedure, and the owner
 * window is disabled until the job is over.
 */
#include "registration/pages/RegPrint.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/mfc/CPrinterDC.h"
#include "registration/app/RegStrings.h"
#include "registration/app/WizardDialogs.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/record/CRegFormLines.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int LANGUAGE_CZECH = 15;
constexpr int LANGUAGE_POLISH = 17;

struct PageLayout {
    int left, top, linesPerPage;
};

PageLayout LayoutOf(const CDC& dc, int lineHeight) {
    const int width = dc.GetDeviceCaps(PHYSICALWIDTH), height = dc.GetDeviceCaps(PHYSICALHEIGHT);
    const int widthMm = std::max(1, dc.GetDeviceCaps(HORZSIZE));
    const int heightMm = std::max(1, dc.GetDeviceCaps(VERTSIZE));
    const int across = static_cast<int>(static_cast<double>(width) / widthMm * 25.0);
    const int down = static_cast<int>(static_cast<double>(height) / heightMm * 25.0);
    PageLayout layout;
    layout.left = std::max(dc.GetDeviceCaps(PHYSICALOFFSETX), across * 3 / 2);
    layout.top = std::max(dc.GetDeviceCaps(PHYSICALOFFSETY), down);
    // A short page or a large font still carries one line a page.
    layout.linesPerPage = std::max(1, (height - 2 * layout.top) / std::max(1, lineHeight));
    return layout;
}

int PrintPages(CDC& dc, const std::vector<CString>& lines, const PageLayout& layout,
               int lineHeight) {
    CString name;
    name.LoadString(IDS_PRINT_JOB);
    if (dc.StartDoc(name) < 1 || dc.StartPage() < 1)
        return -2;
    std::size_t next = 0;
    while (next < lines.size()) {
        int y = layout.top;
        for (int n = 0; n < layout.linesPerPage && next < lines.size(); ++n, y += lineHeight)
            dc.TextOut(layout.left, y, lines[next++]);
        // A new page starts only while lines remain, so a last page that is exactly full is not
        // followed by a blank one. With no lines at all, one empty page is printed.
        if (next < lines.size() && (dc.EndPage() < 1 || dc.StartPage() < 1))
            return -2;
    }
    if (dc.EndPage() < 1)
        return -2;
    return dc.EndDoc() < 1 ? -2 : 0;
}

} // namespace

int PrintRegistration(CWnd* owner, PrintAbortDialog& abort) {
    CPrintDialog dialog(FALSE, 0, owner);
    Printer printer;
    // Leaving the dialog without OK counts as a cancel only if a default printer exists; otherwise
    // the result is -1.
    if (dialog.DoModal() != IDOK)
        return findDefaultPrinter(printer) ? PRINT_CANCELLED : -1;
    dialog.GetPrinter(printer);
    CDC dc(printer);
    const int language = GetCurrentLanguage()->GetId();
    dc.SelectFont("DejaVu Sans",
                  language == LANGUAGE_POLISH || language == LANGUAGE_CZECH ? 12 : 10);

    bool aborted = false;
    abort.Show();
    if (owner)
        owner->EnableWindow(false);
    // The procedure must return false to stop the job, hence the negation; the assignment keeps
    // the answer for the check after printing.
    dc.SetAbortProc([&] { return !(aborted = abort.PumpAndCheckAborted()); });

    const int lineHeight = dc.GetLineHeight();
    std::vector<CString> lines;
    CRegFormLines().BuildLines(lines);
    int result = PrintPages(dc, lines, LayoutOf(dc, lineHeight), lineHeight);
    // A stop by the buyer overrides whatever PrintPages returned, even 0.
    if (aborted) {
        dc.AbortDoc();
        result = -2;
    }
    abort.Destroy();
    if (owner) {
        owner->EnableWindow(true);
        owner->SetFocus();
    }
    return result;
}
