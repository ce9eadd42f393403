// Installs the game from the installer's own folder (the build's program
// folder, or the disc) into an installation folder: copies every file there
// but the launcher's and the installer's own, then writes the install key
// that the launcher reads. One thread at a time; progress is reported on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Installation {
  public:
    // Bytes of the game's files copied so far, and in all.
    using Progress = std::function<void(std::uintmax_t copied, std::uintmax_t total)>;

    Installation(std::filesystem::path source, std::filesystem::path target);

    // Installs; false, with the reason in failure(), when it cannot.
    bool install(const Progress& progress = {});
    // The installation folder: as given until install() has resolved it to
    // an absolute path without links.
    const std::filesystem::path& target() const { return target_; }
    const std::string& failure() const { return failure_; }

  private:
    struct Entry {
        std::filesystem::path from, to;
        std::uintmax_t size;
    };

    bool fail(std::string reason);
    bool checkGame();
    bool makeTarget();
    bool listEntries(std::vector<Entry>& entries, std::uintmax_t& total);
    bool copyEntries(const std::vector<Entry>& entries, std::uintmax_t total,
                     const Progress& progress);
    bool writeKey();

    std::filesystem::path source_, target_;
    std::string failure_;
};

// ${XDG_DATA_HOME:-~/.local/share}/zentrivo/game
std::filesystem::path DefaultInstallFolder();
