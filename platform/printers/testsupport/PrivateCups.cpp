/*
 * Runs a cupsd of its own in a temporary folder and sets up its queue with the usual command line
 * tools. The constructor starts the server, points CUPS_SERVER at its socket and only then runs
 * the tools, which find the server through that variable. A step that fails leaves its reason in
 * failure_, and the destructor cleans up in either case. The spool folder and the job list then
 * show what a test has printed.
 */
#include "platform/printers/testsupport/PrivateCups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>

namespace {

const char* PDF_PRINTER_PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

void write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mode is set.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0644);
}

} // namespace

std::string PrivateCups::run(std::vector<std::string> arguments) {
    return TestProgram::outputOf(std::move(arguments));
}

PrivateCups::PrivateCups() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupstestXXXXXX").string();
    root_ = mkdtemp(pattern.data());
    // mkdtemp makes the folder for its owner only; this lets processes under other accounts reach
    // the files in it.
    chmod(root_.c_str(), 0755);
    if (!start())
        return;
    setenv("CUPS_SERVER", (root_ + "/cups.sock").c_str(), 1);
    // Without -E lpadmin leaves a new queue stopped. cupsaccept then lets it take jobs, which wait
    // in the spool instead of being printed.
    run({"lpadmin", "-p", "PDF", "-v", "cups-pdf:/", "-P", PDF_PRINTER_PPD});
    run({"cupsaccept", "PDF"});
    run({"lpadmin", "-d", "PDF"});
    // The tools' own results are not looked at; this one question shows whether the queue exists
    // and is the default.
    if (run({"lpstat", "-d"}).find("PDF") == std::string::npos)
        failure_ = "the queue of the PDF printer could not be made";
}

bool PrivateCups::start() {
    // Checked first, so that no server is started when its queue could not be made.
    if (!std::filesystem::exists(PDF_PRINTER_PPD)) {
        failure_ = "the PDF printer (printer-driver-cups-pdf) is not installed";
        return false;
    }
    for (const char* folder : {"etc", "cache", "state", "spool", "tmp", "log"})
        std::filesystem::create_directories(root_ + "/" + folder);
    // Writable for everyone, with the sticky bit so that users cannot delete each other's files.
    chmod((root_ + "/tmp").c_str(), 01777);
    write(root_ + "/etc/cupsd.conf", "Listen " + root_ +
                                         "/cups.sock\nLogLevel warn\nBrowsing No\n"
                                         "DefaultAuthType None\nWebInterface No\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n"
                                         "</Location>\n<Policy default>\n  <Limit All>\n"
                                         "    Order allow,deny\n    Allow all\n  </Limit>\n"
                                         "</Policy>\n");
    std::string files;
    // Each pair becomes a line such as "CacheDir <root>/cache", which keeps the server out of the
    // system's folders. RequestRoot must stay "spool", where spoolFile looks.
    for (auto [name, folder] : {std::pair{"ServerRoot", "etc"},
                                {"CacheDir", "cache"},
                                {"StateDir", "state"},
                                {"RequestRoot", "spool"},
                                {"TempDir", "tmp"},
                                {"ErrorLog", "log/error_log"},
                                {"AccessLog", "log/access_log"},
                                {"PageLog", "log/page_log"}})
        files += std::string(name) + " " + root_ + "/" + folder + "\n";
    write(root_ + "/etc/cups-files.conf", files);

    ProgramStart start;
    // -f keeps cupsd in the foreground, so the process started here is the one the destructor
    // signals.
    start.arguments = {
        "cupsd", "-f", "-c", root_ + "/etc/cupsd.conf", "-s", root_ + "/etc/cups-files.conf"};
    ProgramStreams streams;
    streams.output.kind = streams.errors.kind = ProgramSink::Inherited;
    cupsd_.emplace(start, streams);
    if (cupsd_->error() != 0) {
        // Emptied so that the destructor does not signal a process that never started.
        cupsd_.reset();
        failure_ = "cupsd is not installed";
        return false;
    }
    const std::string socket = root_ + "/cups.sock";
    // The socket appears once cupsd listens. If it does not within five seconds, cupsd_ stays set
    // and the destructor ends the process.
    if (cupsd_->waitUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(5)))
        return true;
    failure_ = "cupsd did not start listening";
    return false;
}

PrivateCups::~PrivateCups() {
    unsetenv("CUPS_SERVER");
    // Ended as asked, so that it tidies up; killed when it takes too long.
    if (cupsd_) {
        cupsd_->signal(SIGTERM);
        cupsd_->finish(std::chrono::seconds(5));
    }
    // Comes last, as a running server could still write into the folder.
    std::filesystem::remove_all(root_);
}

std::string PrivateCups::spoolFile(int job) const {
    char name[32];
    // Job 1 gives /spool/d00001-001: the number padded to five digits, then the job's first
    // document.
    std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
    return root_ + name;
}

std::vector<PrivateCups::Job> PrivateCups::jobs(const char* queue) const {
    cupsSetServer(nullptr);
    cups_job_t* list = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished and cancelled
    // ones, which a test of an abort needs.
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> jobs;
    for (int i = 0; i < count; ++i)
        jobs.push_back(Job{list[i].id, list[i].title, list[i].state});
    cupsFreeJobs(count, list);
    // CUPS numbers jobs upwards, so sorting by id puts the oldest first.
    std::sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return a.id < b.id; });
    return jobs;
}
