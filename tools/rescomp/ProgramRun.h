// Runs the programs the content compiler needs (espeak-ng, the content's own sound
// programs) through the platform's RunProgram: without a shell, each in a process group
// of its own and for at most a time limit, so nothing it started outlives it; they write
// to rescomp's own output and errors unless the output is kept. Temporary files the runs
// write into are kept in a register, so that a signal ending rescomp first ends every run
// in flight and removes their files. Any thread.
#pragma once

#include <string>
#include <vector>

class ProgramRun {
  public:
    enum class Outcome { Succeeded, Failed, TimedOut, NotStarted };

    // The time limit of a program that the source gives none.
    static constexpr int kDefaultSeconds = 180;

    // Runs args[0] with its arguments: a name holding a slash is that very file, a bare
    // name is looked up on the PATH. Its standard output goes to output when given. For
    // NotStarted, error says why (an errno value).
    static Outcome run(const std::vector<std::string>& args, int seconds,
                       std::string* output = nullptr, int* error = nullptr);

    // A new empty file "<TMPDIR>/<prefix>XXXXXX", removed when this goes or a signal
    // ends rescomp. path() is empty when it could not be made (errno says why).
    class TemporaryFile {
      public:
        explicit TemporaryFile(const std::string& folder, const char* prefix);
        ~TemporaryFile();
        const std::string& path() const { return path_; }
        TemporaryFile(const TemporaryFile&) = delete;
        TemporaryFile& operator=(const TemporaryFile&) = delete;

      private:
        std::string path_;
    };

    // Makes SIGINT, SIGTERM and SIGHUP end every run in flight and remove the temporary
    // files before rescomp ends by the signal; one that rescomp was started ignoring stays
    // ignored. Called once by main, before any thread starts.
    static void endRunsOnSignals();
};
