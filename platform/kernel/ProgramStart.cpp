/*
 * Starts the program through a temporary Spawner, setting processId only when that succeeds.
 */
#include "platform/kernel/ProgramStart.h"

#include "platform/kernel/Spawner.h"

int StartProgram(const ProgramStart& start, int& processId) {
    pid_t started = 0;
    int error = Spawner(start).spawn(started);
    if (error == 0)
        processId = started;
    return error;
}
