// SIGINT and SIGTERM as a request to end the program: from the call on they are blocked in
// the calling thread and every thread it starts later, and a watcher thread of their own
// takes each one and runs the handler, which may post to other threads. Call it first in
// main, before any other thread starts; once per process.
#pragma once

#include <functional>

void HandleTerminationSignals(std::function<void()> handler);
