// The registry's files: one .reg text hive per root key (HKCU.reg, HKLM.reg)
// in the settings folder. Every change re-reads the hive, applies itself and
// saves the whole hive (SaveWhole), all under an exclusive lock on the hive's
// lock file, so processes writing at once lose nothing and a crash leaves the
// old hive whole. A lock another program holds is waited for a few seconds,
// then the change fails with ERROR_SHARING_VIOLATION; once the program has
// begun to end (ProgramEnding) it waits no more, ERROR_OPERATION_ABORTED. A
// hive that is a symbolic link is written through it: the file at the end of
// the link is replaced in its own folder, beside its own lock file, and the
// link stays; the lock file itself is never followed through a link, nor is a link that
// another user owns in a folder others may write in (SaveTarget). A settings folder that
// other users could change is refused whole (refusal()). Reads take no lock:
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

    // What a failure's reason says, for a program that words it itself; the
    // failure's subject names the file or folder it is about.
    enum class Cause {
        Other,          // the system's reason, as it gives it
        OthersMayWrite, // other users may write in the folder
        AnotherUsers,   // the folder or file belongs to another user
        Held,           // another program holds the lock file
        NotAFile,       // a folder, a link, a pipe or a device is where the file should be
        Denied,         // no permission
        ReadOnly,       // a read-only file system
        NotPermitted,   // an immutable file or folder
        DiskFull,
    };
    // Why a change was not saved, or why the folder is refused: the system
    // error; the place (the hive; for a refusal, the folder or the file in it)
    // and the file at the end of the hive's links, where it is one; the reason
    // (standard error has "<where>: settings cannot be saved: <reason>"); and
    // what the reason says, with the file or folder it is about.
    struct Failure {
        DWORD error = ERROR_SUCCESS;
        std::string place;
        std::string linkedTo;
        std::string reason;
        Cause cause = Cause::Other;
        std::string subject;

        // The place, with "(a link to <file>)" after a hive that is a link.
        std::string where() const {
            return linkedTo.empty() ? place : place + " (a link to " + linkedTo + ")";
        }
    };

    // Why the folder may not hold settings at all: other users may write in it,
    // or it, or a hive or a hive's lock file in it, belongs to another user than
    // the user and root. Then nothing is read from it, and every change fails
    // naming this. Nothing when the folder may be used (or does not exist yet:
    // it is then made private to the user).
    std::optional<Failure> refusal() const;
    // That of the settings folder.
    static std::optional<Failure> settingsRefusal();

    bool hasKey(Hive hive, const std::string& path) const;
    std::optional<RegistryHive::Value> value(Hive hive, const std::string& path,
                                             const std::string& name) const;
    // A value only from a hive file (the end of its links) that the user or root owns: a
    // value that says where personal data goes (a server, a proxy) is never taken from a
    // file another user could have written.
    std::optional<RegistryHive::Value> ownedValue(Hive hive, const std::string& path,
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

    // Why this thread's last change was not saved; ERROR_SUCCESS and empty
    // texts once a change was saved.
    static Failure lastFailure();

    // What stopped a change of a hive: 0 or an errno, and whether it was the
    // hive's lock file that could not be taken.
    struct WriteError {
        int error = 0;
        bool atLock = false;
    };

  private:
    // What reading a hive file gave: 0 or the errno that stopped the read
    // (ENOENT: no hive yet), its bytes, the first line that did not parse
    // (0: every line did), and whether the user or root owns the file.
    struct HiveFile {
        int error = 0;
        std::string text;
        std::size_t badLine = 0;
        bool owned = false;
    };

    std::string hivePath(Hive hive) const;
    // A hive that cannot be read, or is refused, loads as empty; owned, when
    // given, says whether the file read is the user's or root's.
    RegistryHive load(Hive hive, bool* owned = nullptr) const;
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
