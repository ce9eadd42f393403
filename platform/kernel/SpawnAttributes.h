// posix_spawn attributes under which a child starts with default signal
// handling and no signal blocked, whatever its parent has set up for itself:
// a program that leaves SIGINT and SIGTERM to a watcher thread
// (HandleTerminationSignals) blocks them in every thread, and a child keeps
// the signals its parent blocked: a program started without these could not
// be ended by them, nor could what it starts in turn (a shell clears its
// mask, most programs do not). One object per spawn; any thread.
#pragma once

#include <spawn.h>

class SpawnAttributes {
  public:
    SpawnAttributes();
    ~SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};
