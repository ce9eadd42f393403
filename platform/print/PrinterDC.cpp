// Printer device contexts: pages drawn with cairo, documents spooled to CUPS
// or written to the file sink.
#include "platform/print/WinPrint.h"
#include "platform/printers/CupsQueue.h"
#include "platform/printers/Printers.h"

#include "platform/window/WinGdi.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

// Converts hundredths of a millimetre to device dots, rounded down: A4's width of 21000 gives
// 21000 * 300 / 2540 = 2480. The product is taken as long long so that a large size can't overflow
// int.
int dots(int hundredthsOfMm) {
    return static_cast<int>(static_cast<long long>(hundredthsOfMm) * PRINTER_DPI / 2540);
}

// The state behind a printer's HDC. surface is set while a document is open, inPage between
// StartPage and EndPage, and queue only for a document that goes to CUPS. printer and abort
// outlast the document, so one context can print several in turn.
struct PrinterDC {
    Printer printer;
    ABORTPROC abort = nullptr;
    std::string title;
    std::unique_ptr<CupsQueue> queue;
    std::string pdf;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    bool inPage = false;
    int pagesEnded = 0;

    bool png() const {
        const std::string& path = printer.path;
        if (!printer.toFile || path.size() < 4)
            return false;
        std::string ending = path.substr(path.size() - 4);
        for (char& c : ending)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return ending == ".png";
    }
    // Points per dot on a PDF page; the PNG page is in dots.
    double unit() const { return png() ? 1.0 : 72.0 / PRINTER_DPI; }

    // Nulling the pointers marks the document as closed for the checks in StartDocA, StartPage and
    // EndDoc. An unfinished PDF surface is finished as it is destroyed and still writes into pdf,
    // which has to be alive at that point.
    void dropDocument() {
        if (cairo)
            cairo_destroy(cairo);
        if (surface)
            cairo_surface_destroy(surface);
        cairo = nullptr;
        surface = nullptr;
        inPage = false;
    }
    ~PrinterDC() {
        if (queue)
            queue->cancelJob();
        dropDocument();
    }
};

// Guards the set, not the contexts in it. contextOf locks it, so it must not be called with this
// mutex held.
std::mutex contextsMutex;
std::set<PrinterDC*> contexts;

PrinterDC* contextOf(HDC dc) {
    std::lock_guard held(contextsMutex);
    auto* context = reinterpret_cast<PrinterDC*>(dc);
    // The pointer is looked up without being read, so a handle that isn't in the set gives null
    // even if it points at freed memory.
    return contexts.count(context) ? context : nullptr;
}

bool printerCaps(HDC dc, int index, int* value) {
    PrinterDC* context = contextOf(dc);
    if (!context)
        return false;
    const PaperGeometry& paper = context->printer.paper;
    switch (index) {
    case HORZRES:
        *value = dots(paper.width - paper.left - paper.right);
        break;
    case VERTRES:
        *value = dots(paper.length - paper.top - paper.bottom);
        break;
    case PHYSICALWIDTH:
        *value = dots(paper.width);
        break;
    case PHYSICALHEIGHT:
        *value = dots(paper.length);
        break;
    case PHYSICALOFFSETX:
        *value = dots(paper.left);
        break;
    case PHYSICALOFFSETY:
        *value = dots(paper.top);
        break;
    case LOGPIXELSX:
    case LOGPIXELSY:
        *value = PRINTER_DPI;
        break;
    case BITSPIXEL:
        *value = 24;
        break;
    case PLANES:
        *value = 1;
        break;
    default:
        *value = 0;
    }
    return true;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool startSurface(PrinterDC& context) {
    const PaperGeometry& paper = context.printer.paper;
    if (context.png()) {
        context.surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, dots(paper.width), dots(paper.length));
    } else {
        // Points per hundredth of a millimetre: A4's width of 21000 gives about 595.3 points,
        // while the PNG above is sized in dots.
        double points = 72.0 / 2540;
        context.surface = cairo_pdf_surface_create_for_stream(
            appendTo, &context.pdf, paper.width * points, paper.length * points);
        cairo_pdf_surface_set_metadata(context.surface, CAIRO_PDF_METADATA_TITLE,
                                       context.title.c_str());
        cairo_pdf_surface_set_metadata(context.surface, CAIRO_PDF_METADATA_CREATOR, "Zentrivo");
    }
    context.cairo = cairo_create(context.surface);
    // A failed surface puts its cairo context into an error state too, so this one check covers
    // both. On false the surface stays set, for the caller to drop.
    return cairo_status(context.cairo) == CAIRO_STATUS_SUCCESS;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file could not be opened, the write does nothing and the flush still reports the
    // failure.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

bool finishDocument(PrinterDC& context) {
    if (context.png()) {
        cairo_surface_flush(context.surface);
        return cairo_surface_write_to_png(context.surface, context.printer.path.c_str()) ==
               CAIRO_STATUS_SUCCESS;
    }
    // The end of the PDF is written only here, so pdf is complete, and can be stored or sent, only
    // after this call.
    cairo_surface_finish(context.surface);
    if (cairo_surface_status(context.surface) != CAIRO_STATUS_SUCCESS)
        return false;
    if (context.printer.toFile)
        return writeFile(context.printer.path, context.pdf);
    return context.queue->sendDocument(context.title, context.pdf);
}

// The source rectangle of the bitmap as an image cairo can draw; null when the
// bitmap or the rectangle is not one StretchDIBits takes.
cairo_surface_t* sourceImage(const BITMAPINFO* info, const void* bits, int sourceX, int sourceY,
                             int width, int height) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int depth = header.biBitCount;
    if (header.biCompression != BI_RGB || (depth != 8 && depth != 24 && depth != 32) ||
        header.biWidth <= 0 || header.biHeight == 0)
        return nullptr;
    long long rows =
        header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    if (sourceX < 0 || sourceY < 0 || sourceX + static_cast<long long>(width) > header.biWidth ||
        sourceY + static_cast<long long>(height) > rows)
        return nullptr;
    // Rows take whole 4-byte words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 7 after
    // rounding down would be too few only past 256 bits, but here gives 8 words, 32 bytes.
    std::size_t stride = (static_cast<std::size_t>(header.biWidth) * depth + 31) / 32 * 4;
    bool bottomUp = header.biHeight > 0;
    int colours = header.biClrUsed ? static_cast<int>(header.biClrUsed) : 256;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    auto* out = cairo_image_surface_get_data(image);
    int outStride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < height; ++row) {
        long long memoryRow = bottomUp ? rows - 1 - (sourceY + row) : sourceY + row;
        auto* in = static_cast<const unsigned char*>(bits) + memoryRow * stride;
        auto* pixel =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(row) * outStride);
        for (int column = 0; column < width; ++column) {
            const unsigned char* p = in + static_cast<std::size_t>(sourceX + column) * (depth / 8);
            unsigned char blue, green, red;
            if (depth == 8) {
                // An index past the colour table takes entry 0, which keeps the read inside the
                // table.
                const RGBQUAD& entry = info->bmiColors[*p < colours ? *p : 0];
                blue = entry.rgbBlue;
                green = entry.rgbGreen;
                red = entry.rgbRed;
            } else {
                blue = p[0];
                green = p[1];
                red = p[2];
            }
            // cairo's RGB24 pixel is a 32-bit value in native byte order with red in bits 16 to
            // 23. The source bytes run blue, green, red, and the fourth byte of a 32-bit pixel is
            // ignored.
            pixel[column] = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

} // namespace

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA* settings) {
    InstallDeviceCapsProvider(printerCaps);
    auto context = std::make_unique<PrinterDC>();
    if (!device || !findPrinter(device, context->printer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (settings && (settings->dmFields & DM_ORIENTATION) &&
        settings->dmOrientation == DMORIENT_LANDSCAPE)
        context->printer.paper = context->printer.paper.turned();
    std::lock_guard held(contextsMutex);
    PrinterDC* made = context.release();
    contexts.insert(made);
    return reinterpret_cast<HDC>(made);
}

BOOL DeleteDC(HDC dc) {
    PrinterDC* context = contextOf(dc);
    if (!context)
        return FALSE;
    {
        // The context leaves the set before it is freed, so contextOf refuses the handle from here
        // on. The destructor then cancels a document that is still open.
        std::lock_guard held(contextsMutex);
        contexts.erase(context);
    }
    delete context;
    return TRUE;
}

int SetAbortProc(HDC dc, ABORTPROC procedure) {
    PrinterDC* context = contextOf(dc);
    if (!context)
        return SP_ERROR;
    context->abort = procedure;
    return 1;
}

int StartDocA(HDC dc, const DOCINFOA* document) {
    PrinterDC* context = contextOf(dc);
    if (!context || !document || context->surface)
        return SP_ERROR;
    context->title = document->lpszDocName ? document->lpszDocName : "";
    context->pdf.clear();
    context->pagesEnded = 0;
    if (!context->printer.toFile) {
        // The job is created before the surface, so a queue that refuses it leaves the context
        // without an open document.
        context->queue = std::make_unique<CupsQueue>(context->printer.name);
        if (!context->queue->createJob(context->title)) {
            context->queue.reset();
            return SP_ERROR;
        }
    }
    if (!startSurface(*context)) {
        // Drops the half-made surface and cancels the job; otherwise the context would count as
        // having a document open.
        AbortDoc(dc);
        return SP_ERROR;
    }
    return 1;
}

int StartPage(HDC dc) {
    PrinterDC* context = contextOf(dc);
    if (!context || !context->surface || context->inPage)
        return SP_ERROR;
    context->inPage = true;
    if (context->png() && context->pagesEnded > 0)
        return 1; // the file holds the first page only
    cairo_save(context->cairo);
    // A new RGB24 image starts out black, so the page is painted white first.
    cairo_set_source_rgb(context->cairo, 1, 1, 1);
    cairo_paint(context->cairo);
    cairo_restore(context->cairo);
    return 1;
}

int EndPage(HDC dc) {
    PrinterDC* context = contextOf(dc);
    if (!context || !context->inPage)
        return SP_ERROR;
    context->inPage = false;
    if (!context->png())
        cairo_show_page(context->cairo);
    ++context->pagesEnded;
    // The procedure is asked once the page is closed and counted. AbortDoc leaves cairo null, so
    // this branch has to return before the status check below.
    if (context->abort && !context->abort(dc, 0)) {
        AbortDoc(dc);
        return SP_APPABORT;
    }
    return cairo_status(context->cairo) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC dc) {
    PrinterDC* context = contextOf(dc);
    if (!context || !context->surface || context->inPage)
        return SP_ERROR;
    bool done = finishDocument(*context);
    if (!done && context->queue)
        context->queue->cancelJob();
    context->dropDocument();
    // Dropped after a success too: a queue left here would make the destructor cancel the job just
    // sent.
    context->queue.reset();
    return done ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterDC* context = contextOf(dc);
    if (!context)
        return SP_ERROR;
    if (context->queue)
        context->queue->cancelJob();
    context->queue.reset();
    context->dropDocument();
    return 1;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    PrinterDC* context = contextOf(dc);
    if (!context || !context->inPage || !bits || !info || usage != DIB_RGB_COLORS ||
        rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    // The PNG keeps only its first page, so drawing on later ones is reported as done without
    // looking at the bitmap.
    if (context->png() && context->pagesEnded > 0)
        return sourceHeight;
    cairo_surface_t* image = sourceImage(info, bits, sourceX, sourceY, sourceWidth, sourceHeight);
    if (!image)
        return 0;
    cairo_t* cairo = context->cairo;
    const PaperGeometry& paper = context->printer.paper;
    cairo_save(cairo);
    // From here on coordinates are dots, 0.24 points each in a PDF, and x and y count from the
    // corner of the printable area: x = 10 with a left margin of 500 lands at 59 + 10 = 69 dots.
    cairo_scale(cairo, context->unit(), context->unit());
    cairo_translate(cairo, dots(paper.left) + x, dots(paper.top) + y);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_clip(cairo);
    // Comes after the clip, whose rectangle is in dots; 100 source pixels over a width of 400 give
    // a factor of 4.
    cairo_scale(cairo, static_cast<double>(width) / sourceWidth,
                static_cast<double>(height) / sourceHeight);
    cairo_set_source_surface(cairo, image, 0, 0);
    // Keeps the edges of enlarged pixels sharp. The filter belongs to the source pattern, so it
    // must be set after cairo_set_source_surface.
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(image);
    // A cairo error sticks to the context, so after one failure the document's later drawing calls
    // report 0 too.
    return cairo_status(cairo) == CAIRO_STATUS_SUCCESS ? sourceHeight : 0;
}
