// The signals that ask a program to end, taken by a watcher thread of their own: from the
// call on they are blocked in the calling thread and every thread it starts later. Call one
// of these first in main, before any other thread starts; once per process.
#pragma once

#include "platform/kernel/Cancellation.h"

#include <functional>

// SIGINT and SIGTERM as a request to end the program: the handler runs for each one and
// may post to other threads; ProgramEnding is given once it has run.
void HandleTerminationSignals(std::function<void()> handler);
// The same, the handler told which signal came ("SIGINT" or "SIGTERM").
void HandleTerminationSignals(std::function<void(const char* signal)> handler);

// SIGINT, SIGTERM and SIGHUP end the program as they would have, once the cleanup has run
// on the watcher thread. A signal the program was started ignoring (nohup's SIGHUP) stays
// ignored.
void EndBySignalsAfter(std::function<void()> cleanup);

// Given as soon as one of those signals comes, after the handler (so that a program ending
// when it is given has said what the handler says) and before the cleanup: a wait that would
// hold up the program's end watches it and gives up.
const Cancellation& ProgramEnding();
