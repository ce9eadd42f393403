/*
 * Starts a program with posix_spawnp from its own copies of the arguments and environment. The
 * constructor records the folder, signal handling and process group; connect and connectFile
 * append stream redirections, so they must be called before spawn. The child carries these actions
 * out in the order they were added, the change of folder first.
 */
#include "platform/kernel/Spawner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>

extern char** environ;

namespace {

std::string nameOf(const std::string& setting) {
    return setting.substr(0, setting.find('='));
}

// The caller's environment with the settings given in place of its own.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string name = nameOf(*entry);
        bool replaced = false;
        // With PATH=/a inherited and PATH=/b given, both names are PATH, so the inherited entry is
        // dropped and PATH=/b is appended below.
        for (const std::string& setting : settings)
            replaced = replaced || nameOf(setting) == name;
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// The pointers lead into the strings, so texts must stay alive and unchanged while they are used;
// the final null ends the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Spawner::Spawner(const ProgramStart& start)
    : arguments_(start.arguments), environment_(environmentWith(start.environment)) {
    posix_spawn_file_actions_init(&actions_);
    if (!start.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions_, start.folder.c_str());
    posix_spawnattr_init(&attributes_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Group 0 puts the child in a new process group whose id is its own process id.
    posix_spawnattr_setpgroup(&attributes_, 0);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP;
    // Without this set, signals the caller ignores stay ignored in the child.
    if (!start.keepIgnoredSignals) {
        posix_spawnattr_setsigdefault(&attributes_, &all);
        flags |= POSIX_SPAWN_SETSIGDEF;
    }
    posix_spawnattr_setflags(&attributes_, flags);
}

Spawner::~Spawner() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
}

void Spawner::connect(int stream, int descriptor) {
    posix_spawn_file_actions_adddup2(&actions_, descriptor, stream);
}

// A relative path is resolved in the start folder when one is given, since the child has changed
// to it by then.
void Spawner::connectFile(int stream, const std::string& path) {
    posix_spawn_file_actions_addopen(&actions_, stream, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
}

int Spawner::spawn(pid_t& processId) {
    if (arguments_.empty() || arguments_[0].empty())
        return ENOENT;
    std::vector<char*> argv = pointersTo(arguments_);
    std::vector<char*> envp = pointersTo(environment_);
    return posix_spawnp(&processId, argv[0], &actions_, &attributes_, argv.data(), envp.data());
}
