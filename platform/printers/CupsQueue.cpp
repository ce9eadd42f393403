/*
 * Looks up CUPS destinations and carries one document to a queue as one job. The static lookups
 * fetch the server's list, copy what they need into a Printer and free the list again. An object
 * keeps its list and destination details in a Connection, since the later CUPS calls use pointers
 * to them. createJob comes first, then sendDocument or cancelJob; job_ is positive only while
 * there is a job that can still be cancelled.
 */
#include "platform/printers/CupsQueue.h"

#include <cups/cups.h>

namespace {

// The server that CUPS_SERVER names now, not the one the process first asked.
int askServer(cups_dest_t** list) {
    // Null makes CUPS forget the server name it has cached, so this must come before the call that
    // connects.
    cupsSetServer(nullptr);
    return cupsGetDests2(CUPS_HTTP_DEFAULT, list);
}

// The destinations the server knows, freed with the object.
struct Destinations {
    cups_dest_t* list = nullptr;
    // Must stay below list: members are initialised in order, and in the other order the null
    // would overwrite the pointer that askServer stored.
    int count = askServer(&list);
    ~Destinations() { cupsFreeDests(count, list); }
    // A null name finds the default destination. The result points into list and is valid only as
    // long as this object.
    cups_dest_t* find(const char* name) { return cupsGetDest(name, nullptr, count, list); }
};

PaperGeometry mediaOf(cups_dest_t* destination) {
    // A4 without margins, in hundredths of a millimetre, stays in place when the server gives no
    // details or no default media.
    PaperGeometry paper{21000, 29700, 0, 0, 0, 0};
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination);
    cups_size_t size;
    if (info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, destination, info, 0, &size))
        paper =
            PaperGeometry{size.width, size.length, size.left, size.top, size.right, size.bottom};
    cupsFreeDestInfo(info);
    return paper;
}

// Leaves out untouched when there is no destination. The path is cleared because the caller's
// Printer may have described the file sink before.
bool describe(cups_dest_t* destination, Printer& out) {
    if (!destination)
        return false;
    out.toFile = false;
    out.name = destination->name;
    out.path.clear();
    out.paper = mediaOf(destination);
    return true;
}

} // namespace

struct CupsQueue::Connection {
    Destinations destinations;
    cups_dest_t* destination = nullptr;
    http_t* http = CUPS_HTTP_DEFAULT; // the server's connection of this thread
    cups_dinfo_t* info = nullptr;

    // Runs before the members are destroyed, so the details go before the destination list.
    ~Connection() { cupsFreeDestInfo(info); }
};

bool CupsQueue::findDefault(Printer& out) {
    Destinations destinations;
    return describe(destinations.find(nullptr), out);
}

bool CupsQueue::find(const std::string& name, Printer& out) {
    Destinations destinations;
    return describe(destinations.find(name.c_str()), out);
}

CupsQueue::CupsQueue(const std::string& destination) : connection_(new Connection) {
    Connection& c = *connection_;
    c.destination = c.destinations.find(destination.c_str());
    // With an unknown name info stays null; createJob then returns false and job_ stays 0, which
    // stops the other calls.
    if (!c.destination)
        return;
    c.info = cupsCopyDestInfo(c.http, c.destination);
}

// Defined here, where Connection is complete, because unique_ptr needs that to delete it.
CupsQueue::~CupsQueue() = default;

bool CupsQueue::createJob(const std::string& title) {
    Connection& c = *connection_;
    if (!c.info)
        return false;
    return cupsCreateDestJob(c.http, c.destination, c.info, &job_, title.c_str(), 0, nullptr) ==
               IPP_STATUS_OK &&
           job_ > 0;
}

bool CupsQueue::sendDocument(const std::string& title, const std::string& pdf) {
    Connection& c = *connection_;
    if (job_ <= 0)
        return false;
    // The 1 marks the last document, so the job waits for no more. HTTP_STATUS_CONTINUE means that
    // the server is ready for the data.
    if (cupsStartDestDocument(c.http, c.destination, c.info, job_, title.c_str(), CUPS_FORMAT_PDF,
                              0, nullptr, 1) != HTTP_STATUS_CONTINUE)
        return false;
    bool written = cupsWriteRequestData(c.http, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    // Finishes even after a failed write, to end the request on the connection that later calls
    // share.
    bool finished = cupsFinishDestDocument(c.http, c.destination, c.info) == IPP_STATUS_OK;
    if (written && finished)
        job_ = 0; // spooled: no longer ours to cancel
    return written && finished;
}

void CupsQueue::cancelJob() {
    Connection& c = *connection_;
    if (job_ > 0)
        cupsCancelDestJob(c.http, c.destination, job_);
    // Reset whatever the server answers, so a second call does nothing.
    job_ = 0;
}
