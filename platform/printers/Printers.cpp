/*
 * Chooses between the file sink and CUPS by reading the environment on each lookup, so a changed
 * setting counts from the next call. The name "File" belongs to the sink alone: without the
 * setting it is not found, and CUPS is not asked.
 */
#include "platform/printers/Printers.h"
#include "platform/printers/CupsQueue.h"

#include <cups/cups.h>

#include <cstdlib>

namespace {

const char* FILE_PRINTER = "File";

bool fileSink(Printer& out) {
    const char* path = std::getenv("ZENTRIVO_PRINT_FILE");
    // An empty path counts as unset.
    if (!path || !*path)
        return false;
    out.toFile = true;
    out.name = FILE_PRINTER;
    out.path = path;
    out.paper = fileSinkPaper();
    return true;
}

} // namespace

PaperGeometry PaperGeometry::turned() const {
    // A sheet of 7400 x 10500 becomes 10500 x 7400; the right margin moves to the top, the bottom
    // one to the right and the left one to the bottom.
    return PaperGeometry{length, width, top, right, bottom, left};
}

PaperGeometry fileSinkPaper() {
    const char* name = std::getenv("ZENTRIVO_PRINT_MEDIA");
    pwg_media_t* media = pwgMediaForPWG(name && *name ? name : "iso_a4_210x297mm");
    if (!media)
        media = pwgMediaForPWG("iso_a4_210x297mm");
    return PaperGeometry{media->width, media->length, 0, 0, 0, 0};
}

bool findDefaultPrinter(Printer& out) {
    if (fileSink(out))
        return true;
    return CupsQueue::findDefault(out);
}

bool findPrinter(const std::string& name, Printer& out) {
    if (name == FILE_PRINTER)
        return fileSink(out);
    return CupsQueue::find(name, out);
}
