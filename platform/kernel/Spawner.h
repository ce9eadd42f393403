// posix_spawn of a ProgramStart, in a process group of its own, with its
// standard streams connected as the caller asks (by default the caller's).
// Used inside platform/kernel. One object per start; any thread.
#pragma once

#include "platform/kernel/ProgramStart.h"

#include <spawn.h>
#include <string>
#include <vector>

class Spawner {
  public:
    explicit Spawner(const ProgramStart& start);
    ~Spawner();
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    // The program's stream (0, 1 or 2) is this descriptor of the caller's.
    void connect(int stream, int descriptor);
    // Its output stream (1 or 2) goes to the file, made (owner only) or
    // emptied.
    void connectFile(int stream, const std::string& path);
    // Starts it: 0 with its process id, else the errno value.
    int spawn(pid_t& processId);

  private:
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};
