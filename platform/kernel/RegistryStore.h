// The registry's files: one .reg text hive per root key (HKCU.reg, HKLM.reg)
// in the settings folder. Every change re-reads the hive, applies itself and
// saves the whole hive (SaveWhole), all under an exclusive lock on the hive's
// lock file, so processes writing at once lose nothing and a crash leaves the
// old hive whole. A lock another program holds is waited for a few seconds,
// then the change fails with ERROR_SHARING_VIOLATION; once the program has
// begun to end (ProgramEnding) it waits no more, ERROR_OPERATION_ABORTED. A
// hive that is a symbolic link is written through it: the file at the end of
// the link is replaced in its own folder, beside its own lock file, and the
// link stays; the lock file itself is never followed through a link. Reads take no lock:
// they always see a whole hive. A hive file that is not a regular file, or has no write
// permission, is refused and left as it is.
// Before a change replaces a hive that did not parse whole, the file as it was
// is kept beside it as <hive>.damaged-N and standard error says so. A change
// that cannot be saved is reported on standard error, naming the hive, once
// until one is saved again. Any thread may use a store.
#pragma once

#include "platform/kernel/RegistryHive.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // A value and the path of its key (made when missing).
    struct Setting {
        std::string path;
        RegistryHive::Value value;
    };

    // Each returns ERROR_SUCCESS or the system error that stopped it.
    DWORD createKey(Hive hive, const std::string& path, bool& created);
    DWORD setValue(Hive hive, const std::string& path, RegistryHive::Value value);
    // Every value in one change: all of them are saved, or none.
    DWORD setValues(Hive hive, std::vector<Setting> settings);

    // Why this thread's last change was not saved: its error, the hive (with
    // "(a link to <file>)" when it is one) and the reason, which standard error
    // has as "<place>: settings cannot be saved: <reason>"; ERROR_SUCCESS and
    // empty texts once a change was saved.
    struct Failure {
        DWORD error = ERROR_SUCCESS;
        std::string place;
        std::string reason;
    };
    static Failure lastFailure();

    // What stopped a change of a hive: 0 or an errno, and whether it was the
    // hive's lock file that could not be taken.
    struct WriteError {
        int error = 0;
        bool atLock = false;
    };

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
    static HiveFile load(const std::string& file, RegistryHive& loaded);
    // Copies the damaged hive's bytes to a new <file>.damaged-N and says so
    // on standard error; 0 or the errno that stopped it.
    static int keepDamaged(const std::string& file, const HiveFile& loaded);
    // Runs change on the current hive under the lock; writes when it says so.
    DWORD update(Hive hive, const std::function<bool(RegistryHive&)>& change);
    // The same on the hive's file (the end of its links).
    WriteError write(Hive hive, const std::string& file,
                     const std::function<bool(RegistryHive&)>& change);

    std::string folder_;
    std::function<void()> beforeReplace_;
};
