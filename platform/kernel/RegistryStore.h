// The registry's files: one .reg text hive per root key (HKCU.reg, HKLM.reg)
// in the settings folder. Every change re-reads the hive, applies itself and
// writes the whole hive to a temporary file that is renamed over the old one,
// all under an exclusive lock on the hive's lock file, so processes writing at
// once lose nothing and a crash leaves the old hive whole. Reads take no lock:
// they always see a whole hive. A hive file that is not a regular file is
// refused. Before a change replaces a hive that did not parse whole, the file
// as it was is kept beside it as <hive>.damaged-N and standard error says so.
// Any thread may use a store.
#pragma once

#include "platform/kernel/RegistryHive.h"

#include <functional>
#include <optional>
#include <string>

class RegistryStore {
  public:
    enum class Hive { CurrentUser, LocalMachine };

    // $ZENTRIVO_CONFIG when set, else $XDG_CONFIG_HOME/zentrivo, else
    // $HOME/.config/zentrivo.
    static std::string settingsFolder();

    // beforeReplace runs after the new hive is written and before it replaces
    // the old one (tests use it to stop there).
    explicit RegistryStore(std::string folder, std::function<void()> beforeReplace = {});

    bool hasKey(Hive hive, const std::string& path) const;
    std::optional<RegistryHive::Value> value(Hive hive, const std::string& path,
                                             const std::string& name) const;

    // Each returns ERROR_SUCCESS or the system error that stopped it.
    DWORD createKey(Hive hive, const std::string& path, bool& created);
    DWORD setValue(Hive hive, const std::string& path, RegistryHive::Value value);

  private:
    // What reading a hive file gave: 0 or the errno that stopped the read
    // (ENOENT: no hive yet), its bytes, and the first line that did not parse
    // (0: every line did).
    struct HiveFile {
        int error = 0;
        std::string text;
        std::size_t badLine = 0;
    };

    std::string hivePath(Hive hive) const;
    // A hive that cannot be read loads as empty.
    RegistryHive load(Hive hive) const;
    HiveFile load(Hive hive, RegistryHive& loaded) const;
    // Copies the damaged hive's bytes to a new <hive>.damaged-N and says so
    // on standard error; 0 or the errno that stopped it.
    int keepDamaged(Hive hive, const HiveFile& file) const;
    // Runs change on the current hive under the lock; writes when it says so.
    DWORD update(Hive hive, const std::function<bool(RegistryHive&)>& change);
    DWORD replace(Hive hive, const std::string& text);

    std::string folder_;
    std::function<void()> beforeReplace_;
};
