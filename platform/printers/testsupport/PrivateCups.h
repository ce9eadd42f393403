// A CUPS server of the test's own, listening only on a socket in a fresh
// folder, with one paused queue "PDF" of the PDF printer as its default:
// jobs stay in its spool folder for the test to read. CUPS_SERVER points at
// it while it lives.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <cups/cups.h>

#include <optional>
#include <string>
#include <vector>

class PrivateCups {
  public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when the server runs, else why it could not be started.
    const std::string& failure() const { return failure_; }
    // A spooled document of a job (jobs count from 1).
    std::string spoolFile(int job) const;
    struct Job {
        int id;
        std::string title;
        ipp_jstate_t state;
    };
    // Every job of the queue, oldest first.
    std::vector<Job> jobs(const char* queue) const;
    // What the program printed, run with CUPS_SERVER set.
    static std::string run(std::vector<std::string> arguments);

  private:
    bool start();

    std::string root_;
    std::string failure_;
    std::optional<TestProgram> cupsd_;
};
