// Start-up and shut-down of the multimedia framework, once per process on the main
// thread: the row blitters, the folders resource files are looked for in (the program
// folder, then the content disc found by its volume label), every script, picture and
// sound file named in the string table, and the pulse-task managers.
#pragma once

#include "framework/uu/UUList.h"
#include "framework/uu/UUPath.h"

#include <cstdint>

// String groups naming the resource files, and the string holding the disc's label.
constexpr int32_t MM_SCRIPT_FILE_GROUP = 475;
constexpr int32_t MM_PICTURE_FILE_GROUP = 476;
constexpr int32_t MM_SOUND_FILE_GROUP = 477;
constexpr uint32_t MM_DISC_LABEL_STRING = 475;

// Opens every resource file; on failure the framework is stopped again, the error state
// tells why and the result is false.
bool MMStartFramework();
// Stops what was started, in reverse order; safe after a partial start-up.
void MMStopFramework();
// Finds the root of the mounted volume labelled as the string table says.
bool MMFindContentDisc();
// The folders resource files are looked for in, in order.
const UUList<UUPath*>& MMGetSearchFolders();
// The running pulse-task managers (0 or 1); null while the framework is stopped.
class AFPulseTaskManager;
AFPulseTaskManager* MMGetPulseTaskManager(int32_t which);
