/*
 * Carries a print job from the dialog to its result code and works out where a source rectangle
 * lands on the page. print asks the user, then calls printDocument, which starts the job, prints
 * the pages and finishes it. The progress dialog's handler meets that path through cancelled_,
 * which it sets and printDocument reads last.
 */
#include "framework/af/AFPrintSession.h"

#include <cstdint>

namespace {

// Moves the nearer edge in so that both margins become the larger one.
void centreSpan(LONG& low, LONG& high, int32_t paper, int32_t offset) {
    // With paper 2100, offset 100 and a span from 0 to 1940, far is 60: high drops by 40 to 1900
    // and both margins are 100.
    int64_t far = int64_t{paper} - (high - low) - offset;
    if (offset > far)
        high -= static_cast<LONG>(offset - far);
    else if (far > offset)
        low += static_cast<LONG>(far - offset);
}

} // namespace

RECT AFFitToPage(const RECT& source, const RECT& page, UUPoint paperSize, UUPoint pageOffset) {
    RECT area = page;
    centreSpan(area.left, area.right, paperSize.x, pageOffset.x);
    centreSpan(area.top, area.bottom, paperSize.y, pageOffset.y);
    int64_t w = source.right - source.left;
    int64_t h = source.bottom - source.top;
    int64_t areaWidth = area.right - area.left;
    int64_t areaHeight = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return RECT{area.left, area.top, area.left, area.top};
    // Compares proportions without dividing. Area 1000 by 1500 and source 400 by 300 give 300000
    // <= 600000: the width limits, so height is 750 and top moves down 375.
    if (areaWidth * h <= areaHeight * w) {
        auto height = static_cast<LONG>(areaWidth * h / w);
        LONG top = area.top + static_cast<LONG>((areaHeight - height) / 2);
        return RECT{area.left, top, area.right, top + height};
    }
    auto width = static_cast<LONG>(areaHeight * w / h);
    LONG left = area.left + static_cast<LONG>((areaWidth - width) / 2);
    return RECT{left, area.top, left + width, area.bottom};
}

int32_t AFPrintSession::print(const char* documentName) {
    if (!runPrintDialog())
        return AF_PRINT_DIALOG_CANCELLED;
    return printDocument(documentName);
}

int32_t AFPrintSession::printDocument(const char* documentName) {
    // Without a printer nothing starts; the caller reports it.
    if (!printerDC_)
        return AF_PRINT_NO_PRINTER;
    int32_t result =
        startPrinting(documentName) ? printPages(documentName) : AF_PRINT_SPOOLER_FAILED;
    finishPrinting();
    // A cancel outranks every other result, a failed start included.
    return cancelled_ ? AF_PRINT_CANCELLED : result;
}

bool AFPrintSession::handleProgressDialogMessage(HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_COMMAND)
        return false;
    cancelled_ = 1;
    return true;
}

RECT AFPrintSession::fitToPage(const RECT& source, const RECT& page) const {
    return AFFitToPage(source, page, getPaperSize(), getPrintableOffset());
}
