// A CUPS destination and the one job a document makes on it: created when
// the document starts, given the finished PDF at its end, cancelled when the
// document is aborted. The server is CUPS's own choice (CUPS_SERVER, the
// client configuration). One thread at a time.
#pragma once

#include "platform/printers/Printers.h"

#include <memory>
#include <string>

class CupsQueue {
  public:
    // The default destination, with its default media and margins.
    static bool findDefault(Printer& out);
    static bool find(const std::string& name, Printer& out);

    explicit CupsQueue(const std::string& destination);
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // A new job titled with the document's name; false when the server
    // refuses.
    bool createJob(const std::string& title);
    // Sends the PDF as the job's only document; a job that failed is still
    // there to cancel.
    bool sendDocument(const std::string& title, const std::string& pdf);
    void cancelJob();

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    int job_ = 0;
};
